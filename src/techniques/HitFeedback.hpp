#pragma once
// How blows feel in the arena: sparks and sounds by kind of hit, screen shake scaled to the damage,
// a short hit-stop on heavy hits, dust and charge particles. Presentation only: nothing here
// changes a rule, a timing, a body's motion or what is sent.
#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {
class Camera;
class ParticleField;
}  // namespace engine

namespace arena {

/// What landed.
enum class HitKind { Melee, Ball, Beam };

/// The arena's hit feedback, on the camera object (one per arena engine).
class HitFeedback : public engine::Component {
public:
    /// The feedback of this thread's arena (set while it stands).
    static inline thread_local HitFeedback* instance = nullptr;

    /// The camera shaken (set by the scene).
    engine::Camera* camera = nullptr;
    /// The pool the sparks and dust come from (set by the scene).
    engine::ParticleField* particles = nullptr;

    /// Damage (life fraction) from which a hit freezes the picture for a moment.
    static constexpr float kHeavyDamage = 0.08f;
    /// Length of that freeze, seconds.
    static constexpr float kHitStop = 0.07f;

    /// Sparks of `kind` in `colour` where a blow or a technique landed, flying along `direction`
    /// (x sign), grown with `strength` (about 1 for a light blow), and the kind's sound.
    void Impact(HitKind kind, engine::Vector2 at, engine::Color colour, float strength, float direction);
    /// A fighter lost `damage` of its life: shake scaled to it, and a hit-stop when it is heavy.
    void Hurt(float damage);
    /// Shakes the camera by up to `amount` world units, easing out over a quarter second.
    void Shake(float amount);
    /// Freezes the picture's motion (fighters' poses, particles) for `seconds`.
    void HitStop(float seconds);
    /// True while a hit-stop holds.
    bool Frozen() const { return stop_ > 0.0f; }
    /// Dust at the feet (`at`), kicked towards `direction` (0: both ways).
    void Dust(engine::Vector2 at, float strength, float direction);
    /// Energy gathering towards `at` in `colour`; more and bigger with `energy` (0..1).
    void Charge(engine::Vector2 at, engine::Color colour, float energy);
    /// Sparks trailing a technique at `at` moving with `velocity` (world units per second).
    void Trail(engine::Vector2 at, engine::Vector2 velocity, engine::Color colour, float size, int family);
    /// A burst of a technique family's particles (embers, flakes, grit, ...) flung out from `at`.
    void FamilyBurst(engine::Vector2 at, engine::Color colour, float size, int family);
    /// A burst where a technique starts.
    void Launch(engine::Vector2 at, engine::Color colour, float size, float direction);

    /// The shake offset applied now.
    engine::Vector2 ShakeOffset() const { return offset_; }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    float shake_ = 0.0f;      // amplitude now
    float shakeTime_ = 0.0f;  // seconds since it started
    float stop_ = 0.0f;       // hit-stop left, seconds
    engine::Vector2 offset_;
    uint32_t seed_ = 0x2545f491u;
};

/// The family of a technique id ("ember.orb" → ember), for its particle style.
enum TechniqueFamily : int { kFamilyEnergy, kFamilyEmber, kFamilyFrost, kFamilyStone, kFamilyMagma,
                             kFamilyShade, kFamilyGale, kFamilyVolt };
int TechniqueFamilyOf(std::string_view id);

}  // namespace arena
