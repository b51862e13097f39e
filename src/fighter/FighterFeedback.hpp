#pragma once
// The fighter's body language on top of its animation states: the hurt flash and recoil, the
// falling pose, the guard barrier, dust on landing and on dashes, charge motes and the hit-stop
// freeze. It only reads the fighter (its animation name, shown life and position) and changes
// how the body is drawn, never its rules, timings or body.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace arena {

class BasePlayerInstance;

/// Feedback of one fighter, local or replica (its references are set by the fighter template).
class FighterFeedback : public engine::Component {
public:
    arena::BasePlayerInstance* _instance = nullptr;
    /// The body's picture and animator.
    engine::SpriteRenderer* body = nullptr;
    engine::Animator* bodyAnimator = nullptr;
    /// The guard barrier shown while blocking (its object is shown and hidden here).
    engine::SpriteRenderer* guard = nullptr;
    /// Where the body's picture rests (its renderer's offset without recoil).
    engine::Vector2 restOffset;

    /// Seconds the hurt flash and recoil last.
    static constexpr float kHurtTime = 0.22f;
    /// Seconds the guard takes to rise or fall.
    static constexpr float kGuardFade = 0.08f;

    /// The hurt reaction now (1 just hit, 0 over).
    float Hurt() const { return hurt_; }
    /// The guard's opacity now.
    float GuardShown() const { return guardAlpha_; }

    void LateUpdate() override;

private:
    void Restart();
    engine::Color AuraColour() const;

    bool started_ = false;
    float lastLife_ = 1.0f;
    float hurt_ = 0.0f;
    float guardAlpha_ = 0.0f;
    engine::Vector2 lastPosition_;
    float fallSpeed_ = 0.0f;
    bool airborne_ = false;
    bool wasRunning_ = false;
    bool wasDead_ = false;
    float chargeTime_ = 0.0f;
    unsigned lastTriggerCount_ = 0;
};

}  // namespace arena
