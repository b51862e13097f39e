#pragma once
// Drawing a procedural sprite: each part's shape placed by its rest transform and its pose.
#include <vector>

#include "platform/render/ArtTypes.hpp"
#include "platform/render/RenderBackend.hpp"

namespace engine {

class Animator;

/// Which controller part animates each sprite part, plus the whole-sprite track ("*").
struct PartBinding {
    const SpriteDescriptor* sprite = nullptr;
    const AnimatorController* controller = nullptr;
    std::vector<int> controllerPart;  ///< per sprite part, -1 when not animated
    int root = -1;                    ///< controller part of "*", or -1
    /// Rebuilds the binding when the sprite or the controller changed.
    void Refresh(const SpriteDescriptor* s, const AnimatorController* c);
};

/// Draws `sprite` through `map` (sprite units to target pixels) tinted by `tint`, with the poses
/// of `animator` when given (and bound by `binding`); `flash` (0..1) brightens every colour
/// towards white (a hit flash).
void DrawSprite(RenderBackend& backend, const SpriteDescriptor& sprite, const Affine2& map, Color tint,
                const Animator* animator = nullptr, const PartBinding* binding = nullptr, float flash = 0.0f);

/// The map from a sprite's bounds to a pixel rectangle (y down); with `preserveAspect` the sprite
/// keeps its proportions and is centred.
Affine2 FitSpriteToRect(const SpriteDescriptor& sprite, const RectF& pixels, bool preserveAspect);

}  // namespace engine
