#pragma once
// Base of the layout groups: arranges the active child controls of its object.
#include "platform/core/Component.hpp"
#include "platform/render/RenderTypes.hpp"
#include "platform/render/TextLayout.hpp"

namespace engine {

class UIRect;
class GameObject;

/// Space kept free inside a group's edges, in canvas units.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// Places the children that have a UIRect (and are active, and not ignoring layout) inside its own
/// rectangle. The UI system applies every group from the top of each canvas down, before pointer
/// hits and drawing; ApplyLayout() does it for one group at once.
class LayoutGroup : public Component {
public:
    Padding padding;
    /// Where the children sit when they do not fill the group.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Places the children now.
    void ApplyLayout();
    /// Places the children inside `own` (this object's layout rectangle).
    virtual void Arrange(const RectF& own) = 0;
    /// The size the children need along each axis (for fitting and for nested groups).
    virtual Vector2 ContentSize() const = 0;
    /// Resizes the group to its content before arranging (for each axis that has fixed anchors).
    bool fitWidth = false;
    bool fitHeight = false;

    /// The children taking part, in order.
    std::vector<UIRect*> LayoutChildren() const;
    /// A child's preferred size: its LayoutElement's preferred (or minimum) size, a nested group's
    /// content, or its current size.
    static Vector2 PreferredSize(const UIRect& child);

protected:
    /// Puts `child` at (x, y) from the group's top-left corner (y downwards) with size (w, h).
    static void Place(UIRect& child, const RectF& own, float x, float y, float w, float h);
    /// The size children need placed one after another along `axis` (0: a row, 1: a column),
    /// `spacing` apart.
    Vector2 LineContentSize(int axis, float spacing) const;
    /// Places the children one after another along `axis`, `spacing` apart, at their preferred
    /// lengths; across it they take the inner size with `fillAcross`, else their preferred size.
    void ArrangeLine(const RectF& own, int axis, float spacing, bool fillAcross);
};

}  // namespace engine
