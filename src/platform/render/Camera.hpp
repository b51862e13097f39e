#pragma once
// The orthographic camera: what part of the world the screen shows.
#include "platform/core/Component.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

/// An orthographic camera positioned by its transform; orthographicSize is half the view height.
class Camera : public Component {
public:
    /// Half the height of the view in world units.
    float orthographicSize = 5.0f;
    /// Colour the view is filled with before drawing.
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    /// Whether the view is filled with backgroundColor first.
    bool clearBackground = true;
    /// Cameras draw in increasing depth.
    int depth = 0;
    /// Part of the screen drawn into, in fractions of its size (x, y from the top-left).
    RectF viewport{0, 0, 1, 1};
    /// Offset of the view from the transform's position (screen shake), world units; it moves
    /// only the picture, never the camera's object.
    Vector2 shake;

    /// The camera's screen area in pixels.
    RectF PixelRect() const;
    /// Width ÷ height of the view.
    float aspect() const;
    /// World units (y up) to screen pixels (y down).
    Affine2 WorldToScreen() const;
    /// The world rectangle the camera shows.
    RectF ViewWorldRect() const;
    /// A world point on the screen, in pixels from the top-left.
    Vector2 WorldToScreenPoint(Vector2 world) const;
    /// A screen point (pixels from the top-left) in the world.
    Vector2 ScreenToWorldPoint(Vector2 screen) const;

    /// The main camera of the current engine, or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
