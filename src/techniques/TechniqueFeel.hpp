#pragma once
// A technique object's particles: a burst where it starts, a trail of its family's kind while it
// flies (embers, flakes, grit, drips, wisps, streaks, sparks) and, through TechniqueImpact, sparks
// where it ends. Their colour is the technique's own and their size grows with its damage and the
// caster's power. Presentation only.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace arena {

class TechniqueComponent;
class TechniqueProperty;

/// The glowing colour of a technique picture (its "glow" or "body" part, else its first part).
engine::Color TechniqueColour(const engine::SpriteRenderer* renderer);
/// Size factor of a technique's particles: about 1 for a light ball, up to about 2.5 for the
/// heaviest beams cast with a high power.
float TechniqueSize(const TechniqueProperty& property, float casterPower);
/// How much bigger a technique is drawn for the caster's power at cast time (1 without power, at
/// most 1.6). Only the picture grows: its hit circle stays as authored.
float TechniquePowerScale(float casterPower);
/// Sparks and sound where a technique ended, by its type (ball or beam).
void TechniqueImpact(const TechniqueProperty& property, const TechniqueComponent& components, engine::Vector2 at);

/// The particles of one pooled technique object (set by the template).
class TechniqueFeel : public engine::Component {
public:
    TechniqueComponent* components = nullptr;
    /// Where the technique's head is.
    engine::Transform* head = nullptr;
    /// Seconds between two trail particles.
    static constexpr float kTrailEvery = 1.0f / 45.0f;

    void LateUpdate() override;
    void OnDisable() override { wasOn_ = false; }

private:
    bool wasOn_ = false;
    engine::Vector2 last_;
    float sinceTrail_ = 0.0f;
};

}  // namespace arena
