/*
 * Measures and places the children of row, column and grid groups. ApplyLayout may first resize
 * the group's own rectangle to ContentSize, then passes the resulting rectangle to the subclass's
 * Arrange. Rows and columns share LineContentSize and ArrangeLine, told apart by an axis index (0
 * for x, 1 for y), and both take lengths from PreferredSize; the grid gives its children one cell
 * size instead. Positions run from the top-left corner with y downwards until Place turns them
 * into anchors and offsets.
 */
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
        // activeSelf is the child's own switch, so the children of an inactive group can still be
        // measured.
        if (!g.activeSelf() || g.destroyed()) continue;
        UIRect* r = g.GetComponent<UIRect>();
        if (!r) continue;
        // A disabled LayoutElement has no say, so its ignoreLayout does not take the child out.
        if (const LayoutElement* le = g.GetComponent<LayoutElement>();
            le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(r);
    }
    return out;
}

// Each axis is settled on its own, so a child may have its width from a LayoutElement and its
// height from a nested group. Disabled elements and groups count as absent.
Vector2 LayoutGroup::PreferredSize(const UIRect& child) {
    const GameObject& g = child.gameObject();
    const LayoutElement* le = g.GetComponent<LayoutElement>();
    if (le && !le->enabled()) le = nullptr;
    const LayoutGroup* group = g.GetComponent<LayoutGroup>();
    if (group && !group->enabled()) group = nullptr;
    Vector2 current{-1, -1};
    auto pick = [&](float preferred, float minimum, int axis) {
        // A preferred size is raised to the minimum: preferred 50 with minimum 80 gives 80. A
        // minimum alone is used as it is and hides a nested group's content size.
        if (preferred >= 0) return std::max(preferred, minimum);
        if (minimum >= 0) return minimum;
        // A nested group measures its own children in turn, so sizes come up from the deepest
        // group.
        if (group) return axis == 0 ? group->ContentSize().x : group->ContentSize().y;
        if (current.x < 0) current = child.size();
        return axis == 0 ? current.x : current.y;
    };
    return {pick(le ? le->preferredWidth : -1, le ? le->minWidth : -1, 0),
            pick(le ? le->preferredHeight : -1, le ? le->minHeight : -1, 1)};
}

void LayoutGroup::Place(UIRect& child, const RectF& own, float x, float y, float w, float h) {
    (void)own;
    // Both anchors sit at the parent's top-left corner, which makes sizeDelta the full size. The
    // offset leads to the pivot with y upwards: x 10, y 20, size 100 by 40 and a centred pivot
    // give (60, -40).
    child.anchorMin = child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = {w, h};
    child.anchoredPosition = {x + w * child.pivot.x, -(y + h * (1.0f - child.pivot.y))};
}

void LayoutGroup::ApplyLayout() {
    UIRect* self = gameObject().GetComponent<UIRect>();
    if (!self) return;
    if (fitWidth || fitHeight) {
        Vector2 content = ContentSize();
        // With the two anchors apart, sizeDelta would not be the size itself, so a stretched axis
        // keeps its value.
        if (fitWidth && self->anchorMin.x == self->anchorMax.x) self->sizeDelta.x = content.x;
        if (fitHeight && self->anchorMin.y == self->anchorMax.y) self->sizeDelta.y = content.y;
    }
    // The rectangle is read after the resize, so the children are arranged in the fitted size.
    Arrange(self->LayoutRect());
}

namespace {
// Offset of a block of `used` inside `room` for an alignment column (0, 1, 2) or row.
float AlignOffset(int slot, float room, float used) {
    // Content larger than the room gets offset 0 and overflows at the far end, not before the
    // padding.
    if (slot == 1) return std::max(0.0f, (room - used) * 0.5f);
    if (slot == 2) return std::max(0.0f, room - used);
    return 0.0f;
}
}  // namespace

// ---------------------------------------------------------------- rows and columns

namespace {
float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

Vector2 LayoutGroup::LineContentSize(int axis, float spacing) const {
    auto children = LayoutChildren();
    const float first[2] = {padding.left, padding.top}, last[2] = {padding.right, padding.bottom};
    const int across = 1 - axis;
    float along = first[axis] + last[axis], widest = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 s = PreferredSize(*children[i]);
        // Spacing goes between children only: lengths 30 and 50 with spacing 5 and padding 10 at
        // both ends make 105.
        along += Along(s, axis) + (i > 0 ? spacing : 0.0f);
        widest = std::max(widest, Along(s, across));
    }
    widest = widest + first[across] + last[across];
    return axis == 0 ? Vector2{along, widest} : Vector2{widest, along};
}

void LayoutGroup::ArrangeLine(const RectF& own, int axis, float spacing, bool fillAcross) {
    auto children = LayoutChildren();
    const float inner[2] = {std::max(0.0f, own.w - padding.left - padding.right),
                            std::max(0.0f, own.h - padding.top - padding.bottom)};
    const float start[2] = {padding.left, padding.top};
    const int a = static_cast<int>(childAlignment);
    // The alignment value is split row by row into a column and a row: 5 gives column 2 and row 1.
    const int slot[2] = {a % 3, a / 3};
    const int across = 1 - axis;
    // All lengths are measured before the first placement, because centring and end alignment need
    // the total.
    std::vector<Vector2> sizes;
    float total = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        sizes.push_back(PreferredSize(*children[i]));
        total += Along(sizes.back(), axis) + (i > 0 ? spacing : 0.0f);
    }
    // With 200 inside the padding, a total of 85 and centring, the block starts 57.5 after the
    // leading padding.
    float pos = start[axis] + AlignOffset(slot[axis], inner[axis], total);
    for (size_t i = 0; i < children.size(); ++i) {
        float size[2], at[2];
        size[axis] = Along(sizes[i], axis);
        size[across] = fillAcross ? inner[across] : Along(sizes[i], across);
        at[axis] = pos;
        at[across] = start[across] + AlignOffset(slot[across], inner[across], size[across]);
        Place(*children[i], own, at[0], at[1], size[0], size[1]);
        pos += size[axis] + spacing;
    }
}

Vector2 VerticalLayoutGroup::ContentSize() const { return LineContentSize(1, spacing); }

void VerticalLayoutGroup::Arrange(const RectF& own) { ArrangeLine(own, 1, spacing, controlWidth); }

Vector2 HorizontalLayoutGroup::ContentSize() const { return LineContentSize(0, spacing); }

void HorizontalLayoutGroup::Arrange(const RectF& own) { ArrangeLine(own, 0, spacing, controlHeight); }

// ---------------------------------------------------------------- grid

int GridLayoutGroup::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    float step = cellSize.x + spacing.x;
    // One spacing is added to the width because the last column needs none after it: width 320,
    // cells of 100 and spacing 10 give 330 / 110 = 3 columns. The result is at least 1, so callers
    // can divide by it.
    return std::max(1, step > 0 ? static_cast<int>(std::floor((width + spacing.x) / step)) : 1);
}

Vector2 GridLayoutGroup::ContentSize() const {
    const size_t n = LayoutChildren().size();
    float width = 0;
    if (const UIRect* self = gameObject().GetComponent<UIRect>())
        width = self->size().x - padding.left - padding.right;
    const int cols = ColumnsFor(width);
    // Rounds up, so a partly filled row counts: 7 children in 3 columns take 3 rows, and no
    // children take none.
    const size_t rows = (n + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols);
    // Fewer children than columns take only the width they fill.
    const size_t usedCols = std::min(n, static_cast<size_t>(cols));
    return {padding.left + padding.right + usedCols * cellSize.x +
                (usedCols > 0 ? (usedCols - 1) * spacing.x : 0.0f),
            padding.top + padding.bottom + rows * cellSize.y + (rows > 0 ? (rows - 1) * spacing.y : 0.0f)};
}

void GridLayoutGroup::Arrange(const RectF& own) {
    auto children = LayoutChildren();
    const int cols = ColumnsFor(own.w - padding.left - padding.right);
    for (size_t i = 0; i < children.size(); ++i) {
        // Cells fill a row from left to right before the next one starts: with 3 columns, child 4
        // lands in column 1 of row 1.
        const int col = static_cast<int>(i % static_cast<size_t>(cols)),
                  row = static_cast<int>(i / static_cast<size_t>(cols));
        Place(*children[i], own, padding.left + col * (cellSize.x + spacing.x),
              padding.top + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

}  // namespace engine
