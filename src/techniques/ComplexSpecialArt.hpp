#pragma once
// The beam look of a technique object.
#include "techniques/BaseSpecialArt.hpp"
#include "techniques/DelayTimer.hpp"

namespace engine {
class SpriteRenderer;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace arena {

class TechniqueComponent;

/// A beam: a body image at the root, a head image and a trail drawn behind the moving head.
class ComplexSpecialArt : public BaseSpecialArt {
public:
    /// The object's pool handle (set by the template).
    TechniqueComponent* _components = nullptr;
    /// The head's image (set by the template).
    engine::SpriteRenderer* headSpriteRenderer = nullptr;
    /// The trail behind the head (set by the template).
    engine::TrailRenderer* trailRenderer = nullptr;
    /// The head's transform (set by the template; the look places the configuration's head).
    engine::Transform* headTransform = nullptr;

    /// Drawing order of the trail.
    static constexpr int kTrailOrder = 7;
    /// Seconds the trail keeps no points after a configuration, so the jump to the new place is not drawn.
    static constexpr float kTrailResetSeconds = 0.05f;
    /// Point lifetime of the trail once it draws again.
    static constexpr float kTrailPointSeconds = 5.0f;

    /// Body, head and trail looks from the entry; trail widths from the design's beam settings; the
    /// head back at the beam's start; then the trail is cleared and restarted after a short moment.
    /// `layer` is not used by this look.
    void Configure(const TechniqueProperty& property, int layer, int alternative) override;
    /// True while the trail is being cleared.
    bool ResettingTrail() const { return resetTrail_.Running(); }

    void Update() override;
    void OnDisable() override { resetTrail_.Stop(); }

private:
    DelayTimer resetTrail_;
};

}  // namespace arena
