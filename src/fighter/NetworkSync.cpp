/*
 * Sends the local fighter's state at a limited rate and moves replicas towards the states they
 * receive. On the owner, LateUpdate packs position, velocity, animation and life through Serialize
 * and hands them to the session. On a replica, OnNetworkState checks those four values, applies
 * animation and life, and projects a target from the message's age; EasyUpdate, called through the
 * arena's update list, then glides there. targetDistance links the two: receiving sets it and zero
 * stops the movement.
 */
#include "fighter/NetworkSync.hpp"

#include "fighter/OpponentController.hpp"

#include <cmath>

#include "core/SceneRegistries.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/CatchUp.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/net/Protocol.hpp"
#include "techniques/ControllerUpdate.hpp"

namespace arena {
namespace {
using engine::net::Value;
using engine::net::ValueType;

bool Finite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
engine::Vector2 Flat(engine::net::Vec3 v) { return {v.x, v.y}; }
// States are written at the server's tick rate.
constexpr double kSendInterval = engine::net::kTickMs / 1000.0;
}  // namespace

void NetworkSync::Awake() {
    if (!myTransform) myTransform = &transform();
    // Makes the near speed meet maxSpeed at arrivalDistance: 4.6 over 1.0 gives 4.6 per unit left.
    // A distance of zero or less would break the division, so maxSpeed is used as it is.
    arrivalSpeed = arrivalDistance > 0.0f ? maxSpeed / arrivalDistance : maxSpeed;
}

bool NetworkSync::IsReplica() const { return _instance && !_instance->isNetworkClient; }

void NetworkSync::Start() {
    prevPosition = myTransform->position();
    RPCS* rpcs = _instance ? _instance->NetworkPlayer() : nullptr;
    // The owner stays out of the list, so EasyUpdate never pulls the locally driven fighter
    // through it.
    if (rpcs && rpcs->viewId != 0 && IsReplica()) {
        if (ArenaComponents* arena = ArenaComponents::instance; arena && arena->Update) {
            arena->Update->InsertUpdate(this);
            inArenaList_ = true;
        }
    }
}

void NetworkSync::OnDestroy() {
    // The list holds a pointer to this component, so it has to be removed before destruction, and
    // only if Start inserted it.
    if (inArenaList_)
        if (ArenaComponents* arena = ArenaComponents::instance; arena && arena->Update) arena->Update->RemoveUpdate(this);
    inArenaList_ = false;
    // Cleared only while it still points here, so a replacement component keeps its link.
    if (_instance && _instance->_networkSync == this) _instance->_networkSync = nullptr;
}

const engine::net::Values& NetworkSync::Serialize() {
    const engine::Vector2 p = myTransform->position();
    static const std::string kNoAnimation;
    const std::string& animation =
        _instance && _instance->Animation() ? _instance->Animation()->LastAnimation() : kNoAnimation;
    const float life = _instance && _instance->Health() ? _instance->Health()->HealthReference() : 0.0f;
    // Order and types must match the check in OnNetworkState. The returned reference is to this
    // reused buffer, and the next call overwrites it.
    stateBuffer_.clear();
    stateBuffer_.emplace_back(engine::net::Vec3{p.x, p.y, 0.0f});
    stateBuffer_.emplace_back(engine::net::Vec3{currentVelocity.x, currentVelocity.y, 0.0f});
    stateBuffer_.emplace_back(animation);
    stateBuffer_.emplace_back(life);
    return stateBuffer_;
}

void NetworkSync::LateUpdate() {
    if (!_instance || !_instance->isNetworkClient) return;
    RPCS* rpcs = _instance->NetworkPlayer();
    if (!rpcs || rpcs->viewId == 0) return;
    INetworkSession* session = rpcs->Session();
    if (!session || !session->IsConnected()) return;
    // Unscaled time keeps the send rate independent of the game's time scale.
    const double now = engine().time().unscaledTime;
    // A clock of 0 means nothing was sent yet, so the first state goes out at once.
    if (sendClock_ > 0.0 && now - sendClock_ < kSendInterval) return;
    sendClock_ = now;
    session->SendState(rpcs->viewId, Serialize());
}

void NetworkSync::ApplyAnimation(const std::string& animation) {
    // The replica controller reacts to the code (melee box, aura, death layer); the animation front
    // records and fires it.
    if (_opponent)
        _opponent->OnChange(animation);
    else if (_instance && _instance->Animation())
        _instance->Animation()->UpdateAnimation(animation);
}

void NetworkSync::OnNetworkState(const engine::net::Values& values, double senderTime) {
    if (!IsReplica()) return;
    // Everything is checked before any member changes, so a rejected state leaves the replica on
    // its previous target.
    if (values.size() != 4 || !values[0].Is(ValueType::Vec3) || !values[1].Is(ValueType::Vec3) ||
        !values[2].Is(ValueType::String) || !values[3].Is(ValueType::Float)) {
        engine::Debug::LogWarning("fighter state dropped: expected position, velocity, animation and life");
        return;
    }
    const engine::Vector2 p = Flat(values[0].AsVec3());
    const engine::Vector2 v = Flat(values[1].AsVec3());
    const std::string& animation = values[2].AsString();
    const float life = values[3].AsFloat();
    if (!Finite(p) || !Finite(v) || !std::isfinite(life) || animation.size() > kMaxAnimationBytes) {
        engine::Debug::LogWarning("fighter state dropped: values out of range");
        return;
    }
    pos = p;
    vel = v;
    // States keep coming while nothing changes; comparing first keeps a running animation from
    // being triggered again by each one.
    if (_instance->Animation() && animation != _instance->Animation()->LastAnimation()) ApplyAnimation(animation);
    if (ControllerHealth* health = _instance->Health(); health && life != health->HealthReference())
        health->UpdateOpponentHealth(life);

    RPCS* rpcs = _instance->NetworkPlayer();
    INetworkSession* session = rpcs ? rpcs->Session() : nullptr;
    double age = session ? session->NetworkTime() - senderTime : 0.0;
    // A stamp ahead of the network clock, or one that is not finite, counts as fresh and gives no
    // extrapolation.
    if (!std::isfinite(age) || age < 0.0) age = 0.0;
    deltaTime = static_cast<float>(std::min<double>(age, kMaxStateAge));
    // For example, a state 0.15 s old at x 3 with velocity 2 aims at x 3.3.
    target = {pos.x + vel.x * deltaTime, pos.y + vel.y * deltaTime};
    // The first state places the replica directly, since it has no earlier streamed position to
    // glide from. Setting prevPosition too keeps the jump out of the measured displacement.
    if (firstState) {
        firstState = false;
        targetDistance = 0.0f;
        myTransform->SetPosition(target);
        prevPosition = target;
        return;
    }
    catchup::Aim(myTransform->position(), target, offset, targetDistance, targetDir);
}

void NetworkSync::EasyUpdate() {
    const engine::Vector2 here = myTransform->position();
    // Measured before this frame's glide, so it covers the movement since the previous update.
    currentVelocity = {here.x - prevPosition.x, here.y - prevPosition.y};
    prevPosition = here;
    if (targetDistance == 0.0f) return;
    myTransform->SetPosition(catchup::Glide(here, engine().time().deltaTime, maxSpeed, arrivalDistance, arrivalSpeed,
                                            targetDir, targetDistance, speed, velocity));
}

void NetworkSync::Teleport(engine::Vector2 position, double timeStamp) {
    myTransform->SetPosition(position);
    prevPosition = position;
    // Drops any glide in progress, which would otherwise carry the fighter away from the new
    // position towards the old target.
    targetDistance = 0.0f;
    tpTime = timeStamp;
}

}  // namespace arena
