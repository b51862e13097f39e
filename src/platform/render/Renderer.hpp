#pragma once
// Base of everything drawn in the world (sprites, trails, world text), with its drawing order.
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

class RenderBackend;
class ArtLibrary;

/// What a world renderer draws with: the target and the mapping from world units to its pixels.
struct WorldDrawContext {
    RenderBackend& backend;
    Affine2 worldToScreen;    ///< world units (y up) to target pixels (y down)
    float pixelsPerUnit = 1;  ///< target pixels per world unit
    RectF visibleWorld;       ///< the part of the world the camera shows
    const ArtLibrary& art;
};

/// A component drawn by every camera, ordered by sorting layer, then sorting order, then depth.
class Renderer : public Component {
public:
    /// Coarse drawing group (larger draws later, on top).
    int sortingLayer = 0;
    /// Drawing order within the layer (larger draws later, on top).
    int sortingOrder = 0;

    /// Draws the renderer; called only while it is enabled on an active object.
    virtual void Draw(WorldDrawContext& ctx) = 0;
    /// World bounds for skipping what the camera cannot see; false when unknown (always drawn).
    virtual bool WorldBounds(RectF& /*out*/) const { return false; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    /// Called when the renderer starts taking part in drawing (after it registered).
    virtual void OnRendererEnable() {}
    /// Called when it stops.
    virtual void OnRendererDisable() {}

private:
    friend class RenderWorld;
    size_t worldSlot_ = static_cast<size_t>(-1);
};

}  // namespace engine
