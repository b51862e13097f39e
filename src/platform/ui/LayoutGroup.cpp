#include "platform/ui/LayoutGroup.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/ui/GridLayoutGroup.hpp"
#include "platform/ui/HorizontalLayoutGroup.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/VerticalLayoutGroup.hpp"

namespace engine {

std::vector<UIRect*> LayoutGroup::LayoutChildren() const {
    std::vector<UIRect*> out;
    for (Transform* t : transform().children()) {
        GameObject& g = t->gameObject();
        if (!g.activeSelf() || g.destroyed()) continue;
        UIRect* r = g.GetComponent<UIRect>();
        if (!r) continue;
        if (const LayoutElement* le = g.GetComponent<LayoutElement>();
            le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(r);
    }
    return out;
}

Vector2 LayoutGroup::PreferredSize(const UIRect& child) {
    const GameObject& g = child.gameObject();
    const LayoutElement* le = g.GetComponent<LayoutElement>();
    if (le && !le->enabled()) le = nullptr;
    const LayoutGroup* group = g.GetComponent<LayoutGroup>();
    if (group && !group->enabled()) group = nullptr;
    Vector2 current{-1, -1};
    auto pick = [&](float preferred, float minimum, int axis) {
        if (preferred >= 0) return std::max(preferred, minimum);
        if (minimum >= 0) return minimum;
        if (group) return axis == 0 ? group->ContentSize().x : group->ContentSize().y;
        if (current.x < 0) current = child.size();
        return axis == 0 ? current.x : current.y;
    };
    return {pick(le ? le->preferredWidth : -1, le ? le->minWidth : -1, 0),
            pick(le ? le->preferredHeight : -1, le ? le->minHeight : -1, 1)};
}

void LayoutGroup::Place(UIRect& child, const RectF& own, float x, float y, float w, float h) {
    (void)own;
    child.anchorMin = child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = {w, h};
    child.anchoredPosition = {x + w * child.pivot.x, -(y + h * (1.0f - child.pivot.y))};
}

void LayoutGroup::ApplyLayout() {
    UIRect* self = gameObject().GetComponent<UIRect>();
    if (!self) return;
    if (fitWidth || fitHeight) {
        Vector2 content = ContentSize();
        if (fitWidth && self->anchorMin.x == self->anchorMax.x) self->sizeDelta.x = content.x;
        if (fitHeight && self->anchorMin.y == self->anchorMax.y) self->sizeDelta.y = content.y;
    }
    Arrange(self->LayoutRect());
}

namespace {
// Offset of a block of `used` inside `room` for an alignment column (0, 1, 2) or row.
float AlignOffset(int slot, float room, float used) {
    if (slot == 1) return std::max(0.0f, (room - used) * 0.5f);
    if (slot == 2) return std::max(0.0f, room - used);
    return 0.0f;
}
}  // namespace

// ---------------------------------------------------------------- vertical

Vector2 VerticalLayoutGroup::ContentSize() const {
    auto children = LayoutChildren();
    float h = padding.top + padding.bottom, w = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 s = PreferredSize(*children[i]);
        h += s.y + (i > 0 ? spacing : 0.0f);
        w = std::max(w, s.x);
    }
    return {w + padding.left + padding.right, h};
}

void VerticalLayoutGroup::Arrange(const RectF& own) {
    auto children = LayoutChildren();
    const float innerW = std::max(0.0f, own.w - padding.left - padding.right);
    const float innerH = std::max(0.0f, own.h - padding.top - padding.bottom);
    std::vector<Vector2> sizes;
    float total = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        sizes.push_back(PreferredSize(*children[i]));
        total += sizes.back().y + (i > 0 ? spacing : 0.0f);
    }
    const int a = static_cast<int>(childAlignment);
    float y = padding.top + AlignOffset(a / 3, innerH, total);
    for (size_t i = 0; i < children.size(); ++i) {
        float w = controlWidth ? innerW : sizes[i].x;
        float x = padding.left + AlignOffset(a % 3, innerW, w);
        Place(*children[i], own, x, y, w, sizes[i].y);
        y += sizes[i].y + spacing;
    }
}

// ---------------------------------------------------------------- horizontal

Vector2 HorizontalLayoutGroup::ContentSize() const {
    auto children = LayoutChildren();
    float w = padding.left + padding.right, h = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 s = PreferredSize(*children[i]);
        w += s.x + (i > 0 ? spacing : 0.0f);
        h = std::max(h, s.y);
    }
    return {w, h + padding.top + padding.bottom};
}

void HorizontalLayoutGroup::Arrange(const RectF& own) {
    auto children = LayoutChildren();
    const float innerW = std::max(0.0f, own.w - padding.left - padding.right);
    const float innerH = std::max(0.0f, own.h - padding.top - padding.bottom);
    std::vector<Vector2> sizes;
    float total = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        sizes.push_back(PreferredSize(*children[i]));
        total += sizes.back().x + (i > 0 ? spacing : 0.0f);
    }
    const int a = static_cast<int>(childAlignment);
    float x = padding.left + AlignOffset(a % 3, innerW, total);
    for (size_t i = 0; i < children.size(); ++i) {
        float h = controlHeight ? innerH : sizes[i].y;
        float y = padding.top + AlignOffset(a / 3, innerH, h);
        Place(*children[i], own, x, y, sizes[i].x, h);
        x += sizes[i].x + spacing;
    }
}

// ---------------------------------------------------------------- grid

int GridLayoutGroup::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    float step = cellSize.x + spacing.x;
    return std::max(1, step > 0 ? static_cast<int>(std::floor((width + spacing.x) / step)) : 1);
}

Vector2 GridLayoutGroup::ContentSize() const {
    const size_t n = LayoutChildren().size();
    float width = 0;
    if (const UIRect* self = gameObject().GetComponent<UIRect>())
        width = self->size().x - padding.left - padding.right;
    const int cols = ColumnsFor(width);
    const size_t rows = (n + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols);
    const size_t usedCols = std::min(n, static_cast<size_t>(cols));
    return {padding.left + padding.right + usedCols * cellSize.x +
                (usedCols > 0 ? (usedCols - 1) * spacing.x : 0.0f),
            padding.top + padding.bottom + rows * cellSize.y + (rows > 0 ? (rows - 1) * spacing.y : 0.0f)};
}

void GridLayoutGroup::Arrange(const RectF& own) {
    auto children = LayoutChildren();
    const int cols = ColumnsFor(own.w - padding.left - padding.right);
    for (size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i % static_cast<size_t>(cols)),
                  row = static_cast<int>(i / static_cast<size_t>(cols));
        Place(*children[i], own, padding.left + col * (cellSize.x + spacing.x),
              padding.top + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

}  // namespace engine
