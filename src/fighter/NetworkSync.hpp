#pragma once
// The fighter's state synchronisation: the owner streams its state, replicas glide towards it.
#include "network/INetworkBehaviour.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "techniques/IEasyUpdate.hpp"

namespace arena {

class BasePlayerInstance;
class OpponentController;

/// Streams the owner's state (position, velocity, animation name, life) and moves replicas towards
/// it. The owner writes while this component exists (the local fighter removes it 0.4 s after
/// dying); a replica reads each state, shows animation and life changes, and in its per-frame
/// update (the arena's list) glides towards the extrapolated target at a capped catch-up speed.
class NetworkSync : public engine::Component, public IEasyUpdate, public INetworkBehaviour {
public:
    /// The fighter's transform (the root's, set when it wakes).
    engine::Transform* myTransform = nullptr;
    arena::BasePlayerInstance* _instance = nullptr;
    /// The replica controller (replicas only).
    arena::OpponentController* _opponent = nullptr;
    /// Catch-up speed when far from the target.
    float maxSpeed = 4.6f;
    /// Not used.
    float maxDistance = 10.0f;
    /// Below this distance the catch-up speed falls off.
    float arrivalDistance = 1.0f;
    /// Last catch-up velocity.
    engine::Vector2 velocity{};
    /// Speed per unit of remaining distance near the target (maxSpeed / arrivalDistance).
    float arrivalSpeed = 4.6f;
    engine::Vector2 targetDir{};
    /// Distance still to cover; 0 means at rest.
    float targetDistance = 0.0f;
    /// The next received state is the first.
    bool firstState = true;
    /// Measured per-frame displacement (replicas only; stays zero on the owner).
    engine::Vector2 currentVelocity{};
    engine::Vector2 prevPosition{};
    /// Last received position and velocity.
    engine::Vector2 pos{};
    engine::Vector2 vel{};
    /// Extrapolated target position.
    engine::Vector2 target{};
    engine::Vector2 offset{};
    float speed = 0.0f;
    /// Age of the last received state, in seconds.
    float deltaTime = 0.0f;
    /// Time stamp of the last teleport.
    double tpTime = 0.0;

    /// Longest message age used for extrapolation, in seconds (older stamps are clock trouble).
    static constexpr float kMaxStateAge = 1.0f;
    /// Most bytes of an animation name taken from the stream.
    static constexpr size_t kMaxAnimationBytes = 16;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// The owner's state values: position, velocity, animation name, displayed life.
    const engine::net::Values& Serialize();
    /// Applies a received state (checked: two vectors, a short string and a finite float).
    void OnNetworkState(const engine::net::Values& values, double senderTime) override;
    /// A replica's per-frame catch-up movement.
    void EasyUpdate() override;
    /// Places the fighter at `position` at once and stores the time stamp.
    void Teleport(engine::Vector2 position, double timeStamp);
    /// Stores the time stamp of a teleport.
    void TeleportRPC(double timestamp) { tpTime = timestamp; }

private:
    bool IsReplica() const;
    void ApplyAnimation(const std::string& animation);

    double sendClock_ = 0.0;
    bool inArenaList_ = false;

private:
    engine::net::Values stateBuffer_;  // reused by every send: no allocation per state
};

}  // namespace arena
