#pragma once
// Base of everything the user interface draws (images, text, meshes) and hits with the pointer.
#include <optional>

#include "platform/core/Component.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

class RenderBackend;
class Canvas;

/// What a graphic draws into: its rectangle on the screen and the accumulated alpha.
struct UIDrawContext {
    RenderBackend& backend;
    RectF screenRect;           ///< the graphic's rectangle in screen pixels
    float alpha = 1.0f;         ///< product of the canvas groups above
    float pixelsPerUnit = 1;    ///< screen pixels per canvas unit here (tween scales included)
    std::optional<RectI> clip;  ///< the clip in force (a graphic that clips must restore it)
};

/// A drawn control part. Its colour (times the tint its control gives it) is what is drawn.
class Graphic : public Component {
public:
    /// Colour and transparency.
    Color color = Color::White();
    /// Whether the pointer can hit it.
    bool raycastTarget = true;

    /// Draws the graphic.
    virtual void DrawGraphic(UIDrawContext& ctx) = 0;
    /// True when the pointer at `canvasPoint` (inside the rectangle) hits it (default: yes).
    virtual bool HitsPoint(Vector2 /*canvasPoint*/) const { return true; }

    /// The colour a control state multiplies in (pressed, disabled, ...).
    void SetTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    /// color × tint.
    Color DrawColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }

private:
    Color tint_ = Color::White();
};

}  // namespace engine
