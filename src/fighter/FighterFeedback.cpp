#include "fighter/FighterFeedback.hpp"

#include <algorithm>
#include <cmath>

#include "arena/ArenaConfig.hpp"
#include "arena/Map.hpp"
#include "catalogue/Character.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "techniques/HitFeedback.hpp"
#include "techniques/NamedSound.hpp"

namespace arena {
namespace {

bool Airborne(const std::string& a) {
    return a == "J1" || a == anim::kAir || a == "P1" || a == "P2" || a == anim::kFly;
}

// The body's pose state entered while a fighter in the air drops, and the air state it replaces.
constexpr const char* kFallState = "fall";
constexpr const char* kAirState = "air";
// Falling faster than this (units per second) shows the falling pose.
constexpr float kFallShown = 0.6f;

}  // namespace

engine::Color FighterFeedback::AuraColour() const {
    if (_instance)
        if (ControllerRenderer* r = _instance->Renderer())
            if (const CharacterSkin* skin = r->Skin()) {
                engine::Color c = skin->auraSettings.auraColor;
                c.a = 1.0f;
                return c;
            }
    return {0.45f, 0.8f, 1.0f, 1.0f};
}

void FighterFeedback::Restart() {
    started_ = true;
    const ControllerHealth* health = _instance ? _instance->Health() : nullptr;
    lastLife_ = health ? health->HealthReference() : 1.0f;
    lastPosition_ = transform().position();
    hurt_ = 0.0f;
    fallSpeed_ = 0.0f;
}

void FighterFeedback::LateUpdate() {
    if (!_instance || !body) return;
    if (!started_) Restart();
    const float dt = engine::Time::deltaTime();
    HitFeedback* feel = HitFeedback::instance;
    const ControllerAnimation* animation = _instance->Animation();
    const std::string none;
    const std::string& state = animation ? animation->LastAnimation() : none;
    const unsigned triggers = animation ? animation->TriggerCount() : 0;
    const bool newTrigger = triggers != lastTriggerCount_;
    lastTriggerCount_ = triggers;
    const engine::Vector2 position = transform().position();
    const float facing = body->transform().lossyScale().x < 0 ? -1.0f : 1.0f;
    const engine::Vector2 feet = position;
    const engine::Vector2 centre = position + engine::Vector2{0.0f, 0.35f};

    // Hurt: a life that went down flashes the body white and knocks it back for a moment.
    if (const ControllerHealth* health = _instance->Health()) {
        const float life = health->HealthReference();
        const float lost = lastLife_ - life;
        if (lost > 0.001f) {
            hurt_ = 1.0f;
            if (feel) feel->Hurt(lost);
        }
        lastLife_ = life;
    }
    const bool frozen = feel && feel->Frozen();
    if (bodyAnimator) bodyAnimator->speed = frozen ? 0.0f : 1.0f;
    if (!frozen) hurt_ = std::max(0.0f, hurt_ - dt / kHurtTime);
    const float k = hurt_ * hurt_;
    body->flash = hurt_ > 0.5f ? 0.85f : hurt_ * 1.2f;
    // The map's light falls on the fighter too (a share of the tint its ground and platforms take).
    if (const ArenaConfig* arena = FighterServices::Arena(); arena && arena->map) {
        const engine::Color light = arena->map->mapColor;
        constexpr float kShare = 0.4f;
        body->color = {1.0f + (light.r - 1.0f) * kShare, 1.0f + (light.g - 1.0f) * kShare,
                       1.0f + (light.b - 1.0f) * kShare, body->color.a};
    }
    body->offset = restOffset + engine::Vector2{-0.05f * k, 0.0f};
    body->tilt = 9.0f * k;

    // Falling: the rising air pose gives way to the falling one while the fighter drops.
    const float vy = dt > 0.0f ? (position.y - lastPosition_.y) / dt : 0.0f;
    lastPosition_ = position;
    if (bodyAnimator && Airborne(state) && state != anim::kFly) {
        const std::string& now = bodyAnimator->currentState();
        if (now == kAirState && vy < -kFallShown) bodyAnimator->Play(kFallState);
    }

    // Landing and dashing kick up dust.
    const bool air = Airborne(state);
    if (air) fallSpeed_ = std::min(fallSpeed_, vy);
    if (airborne_ && !air && state != anim::kDeath && feel)
        feel->Dust(feet, std::clamp(0.5f - fallSpeed_ * 0.08f, 0.5f, 1.4f), 0.0f);
    if (!air) fallSpeed_ = 0.0f;
    airborne_ = air;
    const bool running = state == anim::kRun;
    if (running && !wasRunning_ && newTrigger && feel) feel->Dust(feet, 0.6f, facing);
    wasRunning_ = running;

    // Charging draws motes in, more and bigger with the energy gathered (a replica, whose energy
    // is not streamed, by how long it has charged).
    if (state == anim::kCharge) {
        chargeTime_ += dt;
        float energy = std::min(1.0f, chargeTime_ / 1.5f);
        if (const auto* local = dynamic_cast<const PlayerInstance*>(_instance); local && local->isNetworkClient)
            energy = std::clamp(local->ChargeEnergy / ControllerCharging::kEnergyLimit, 0.0f, 1.0f);
        if (feel && !frozen) feel->Charge(centre, AuraColour(), energy);
    } else {
        chargeTime_ = 0.0f;
    }

    // A death bursts into the aura's colour.
    const bool dead = state == anim::kDeath;
    if (dead && !wasDead_ && feel) {
        feel->Impact(HitKind::Ball, centre, AuraColour(), 2.0f, facing);
        feel->Shake(0.08f);
    }
    wasDead_ = dead;

    // The guard rises while blocking and falls when the block ends.
    if (guard) {
        const bool blocking = state == anim::kBlock;
        if (blocking && guardAlpha_ == 0.0f) PlayNamedSound("sound:fighter/guard");
        guardAlpha_ = std::clamp(guardAlpha_ + (blocking ? dt : -dt) / kGuardFade, 0.0f, 1.0f);
        engine::GameObject& g = guard->gameObject();
        if ((guardAlpha_ > 0.0f) != g.activeSelf()) g.SetActive(guardAlpha_ > 0.0f);
        engine::Color c = AuraColour();
        c.a = guardAlpha_ * 0.85f;
        guard->color = c;
    }
}

}  // namespace arena
