#pragma once
// The rectangle of a user-interface object: anchors in its parent, pivot, position and size.
#include <cstddef>

#include "platform/core/Component.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

class Canvas;

/// Where a control sits inside its parent's rectangle, in canvas units with y up.
/// The anchors (fractions of the parent) give a box; the rectangle is that box grown by sizeDelta,
/// and its pivot point sits at the anchors' pivot point plus anchoredPosition.
class UIRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};

    /// Fills the parent, inset by the margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// Anchors at one point of the parent (both anchors equal) with this size and position.
    void Place(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivotPoint = {0.5f, 0.5f});

    /// This rectangle inside a parent rectangle.
    RectF RectIn(const RectF& parent) const;
    /// The rectangle in canvas units, ignoring scaling (layout space).
    RectF LayoutRect() const;
    /// The parent's layout rectangle (the canvas area for a top-level control).
    RectF ParentLayoutRect() const;
    /// Width and height in canvas units.
    Vector2 size() const;
    /// Changes sizeDelta so that the rectangle gets this size under the current anchors.
    void SetSize(Vector2 size);
    /// The nearest canvas at or above this object, or null.
    Canvas* canvas() const;

    /// Moves the object to position `index` among its siblings (drawing and layout order).
    void SetSiblingIndex(size_t index);
    /// Its position among its siblings.
    size_t GetSiblingIndex() const;
};

}  // namespace engine
