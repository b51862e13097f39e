#pragma once
// The root of a screen-space user interface: its units, scaling with the screen and drawing order.
#include "platform/core/Component.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

/// A screen-space canvas. Its controls are laid out in canvas units; the canvas scales them to the
/// screen so that the reference resolution fits (blending width and height by matchWidthOrHeight).
class Canvas : public Component {
public:
    /// The screen size the interface was designed for.
    Vector2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales with the screen width, 1 with its height, between blends the two.
    float matchWidthOrHeight = 0.5f;
    /// With false, constantScale is used instead of scaling with the screen.
    bool scaleWithScreen = true;
    float constantScale = 1.0f;
    /// Canvases draw in increasing order (and the highest receives the pointer first).
    int sortingOrder = 0;

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The whole canvas in canvas units: (0, 0) at the bottom-left corner of the screen.
    RectF CanvasRect() const;
    /// A screen point (pixels from the top-left) in canvas units.
    Vector2 ScreenToCanvas(Vector2 screen) const;
    /// A canvas point in screen pixels.
    Vector2 CanvasToScreen(Vector2 canvas) const;
    /// A canvas rectangle in screen pixels.
    RectF CanvasToScreen(const RectF& r) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
