/*
 * Computes a control's rectangle from its anchors, pivot, position and size. Nothing is cached:
 * LayoutRect asks ParentLayoutRect, which calls LayoutRect on the nearest ancestor with a UIRect,
 * and so on up to a canvas, so a change to an ancestor shows at the next call.
 */
#include "platform/ui/UIRect.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"

namespace engine {

void UIRect::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // The centre shifts by half the difference of the margins. In a parent 200 wide, left 10 and
    // right 30 give position -10 and size -40, so the rectangle runs from 10 to 170.
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

void UIRect::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    anchoredPosition = position;
}

RectF UIRect::RectIn(const RectF& p) const {
    const float ax0 = p.x + p.w * anchorMin.x, ax1 = p.x + p.w * anchorMax.x;
    const float ay0 = p.y + p.h * anchorMin.y, ay1 = p.y + p.h * anchorMax.y;
    const float w = std::max(0.0f, ax1 - ax0 + sizeDelta.x), h = std::max(0.0f, ay1 - ay0 + sizeDelta.y);
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

RectF UIRect::ParentLayoutRect() const {
    // Ancestors with neither a Canvas nor a UIRect are passed over; if none has either, the fixed
    // rectangle below stands in.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (const Canvas* c = g.GetComponent<Canvas>()) return c->CanvasRect();
        if (const UIRect* r = g.GetComponent<UIRect>()) return r->LayoutRect();
    }
    return {0, 0, 1280, 720};
}

RectF UIRect::LayoutRect() const {
    if (const Canvas* c = gameObject().GetComponent<Canvas>()) return c->CanvasRect();
    return RectIn(ParentLayoutRect());
}

Vector2 UIRect::size() const {
    RectF r = LayoutRect();
    return {r.w, r.h};
}

void UIRect::SetSize(Vector2 s) {
    RectF p = ParentLayoutRect();
    // Inverts the width and height sums of RectIn: a parent 200 wide with anchors 0 and 1 needs
    // -50 for a width of 150.
    sizeDelta = {s.x - p.w * (anchorMax.x - anchorMin.x), s.y - p.h * (anchorMax.y - anchorMin.y)};
}

Canvas* UIRect::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

void UIRect::SetSiblingIndex(size_t index) {
    // Larger indices are capped first, as they do not fit the int that the transform takes.
    const size_t last = static_cast<size_t>(std::numeric_limits<int>::max());
    transform().SetSiblingIndex(static_cast<int>(std::min(index, last)));
}

size_t UIRect::GetSiblingIndex() const {
    return static_cast<size_t>(transform().GetSiblingIndex());
}

}  // namespace engine
