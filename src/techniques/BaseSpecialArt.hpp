#pragma once
// The look of a technique object: the base of the ball and beam looks.
#include "platform/core/Component.hpp"

namespace engine {
class SpriteRenderer;
}

namespace arena {

class TechniqueProperty;
struct TechniqueArtProperty;

/// Shows a technique design's visual alternative on a technique object.
class BaseSpecialArt : public engine::Component {
public:
    /// The image renderer of the body (set by the template).
    engine::SpriteRenderer* baseRenderer = nullptr;

    /// The body's image renderer.
    engine::SpriteRenderer* BaseRenderer() const { return baseRenderer; }

    /// Shows alternative `alternative` of `property`, the body drawn at order `layer`.
    virtual void Configure(const TechniqueProperty& property, int layer, int alternative) = 0;

protected:
    /// Entry `alternative` of the design's art; the first entry (logged) when there is no such entry,
    /// null when the design has no art at all.
    static const TechniqueArtProperty* ArtEntry(const TechniqueProperty& property, int alternative);
};

}  // namespace arena
