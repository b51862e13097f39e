#include "platform/ui/UIRect.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"

namespace engine {

void UIRect::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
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
    sizeDelta = {s.x - p.w * (anchorMax.x - anchorMin.x), s.y - p.h * (anchorMax.y - anchorMin.y)};
}

Canvas* UIRect::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

void UIRect::SetSiblingIndex(size_t index) {
    Transform* parent = transform().parent();
    if (!parent) return;
    std::vector<Transform*> order = parent->children();
    auto self = std::find(order.begin(), order.end(), &transform());
    if (self == order.end()) return;
    order.erase(self);
    index = std::min(index, order.size());
    order.insert(order.begin() + static_cast<long>(index), &transform());
    // Children keep attachment order: re-attach, in the wanted order, every child from the first
    // one out of place (local positions are kept).
    const auto& now = parent->children();
    size_t first = 0;
    while (first < order.size() && now[first] == order[first]) ++first;
    for (size_t i = first; i < order.size(); ++i) {
        order[i]->SetParent(nullptr, false);
        order[i]->SetParent(parent, false);
    }
}

size_t UIRect::GetSiblingIndex() const {
    Transform* parent = transform().parent();
    if (!parent) return 0;
    const auto& c = parent->children();
    return static_cast<size_t>(std::find(c.begin(), c.end(), &transform()) - c.begin());
}

}  // namespace engine
