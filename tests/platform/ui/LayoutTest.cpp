/*
 * Checks how UI rectangles are worked out from anchors, pivot and size, and how vertical,
 * horizontal and grid groups place their children. Plain rectangles can be read as soon as their
 * fields are set, while group results are read after UpdateLayout, which must run again after a
 * child is hidden or moved. Coordinates run upwards from the bottom-left, so rows stacked from the
 * top have falling y values.
 */
#include "UiFixture.hpp"
#include "platform/ui/GridLayoutGroup.hpp"
#include "platform/ui/HorizontalLayoutGroup.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/VerticalLayoutGroup.hpp"

namespace engine {
namespace {

class Layout : public testing::UiFixture {};

TEST_F(Layout, RectanglesFollowAnchorsPivotAndSize) {
    GameObject* parent = Box("parent", 100, 100, 400, 200);
    auto* r = Box("child", 0, 0, 10, 10, parent)->GetComponent<UIRect>();
    struct Case {
        const char* name;
        Vector2 amin, amax, pivot, pos, size;
        RectF expected;
    };
    for (const Case& c : {
             // The size is the span between the anchors plus sizeDelta, and the pivot sits at the
             // anchor point plus the position. Here the parent's centre is (300, 200), and half of
             // 40×20 taken off gives (280, 190). With margins, the width is 400 - 30 = 370 and the
             // pivot's x is 305, so the left edge is 305 - 185 = 120.
             Case{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 190, 40, 20}},
             Case{"top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {40, 20}, {110, 270, 40, 20}},
             Case{"stretch with margins",
                  {0, 0},
                  {1, 1},
                  {0.5f, 0.5f},
                  {5, 0},
                  {-30, -20},
                  {120, 110, 370, 180}},
             Case{"stretch across", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 30}, {100, 200, 400, 30}},
         }) {
        r->anchorMin = c.amin;
        r->anchorMax = c.amax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.pos;
        r->sizeDelta = c.size;
        EXPECT_EQ(r->LayoutRect(), c.expected) << c.name;
    }
    // The arguments are left, bottom, right and top margins: the width is 400 - 10 - 30 = 360 and
    // the height 200 - 20 - 40 = 140.
    r->Stretch(10, 20, 30, 40);
    EXPECT_EQ(r->LayoutRect(), (RectF{110, 120, 360, 140}));
    // SetSize takes the final size, not a sizeDelta to be added to the anchors' span.
    r->SetSize({100, 50});
    EXPECT_EQ(r->size(), (Vector2{100, 50}));
}

TEST_F(Layout, VerticalGroupStacksFromTheTopAndFits) {
    GameObject* list = Box("list", 0, 0, 300, 10);
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 4;
    group->fitHeight = true;
    std::vector<UIRect*> rows;
    for (int i = 0; i < 3; ++i) {
        // The rows are 20, 30 and 40 high; the layout element below replaces the middle one's 30
        // with 100.
        GameObject* row = Box("row" + std::to_string(i), 0, 0, 50, 20 + 10 * i, list);
        rows.push_back(row->GetComponent<UIRect>());
    }
    rows[1]->gameObject().AddComponent<LayoutElement>()->preferredHeight = 100;
    GameObject* ignored = Box("ignored", 0, 0, 50, 50, list);
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    ui.UpdateLayout();
    // 5 + 20 + 4 + 100 + 4 + 40 + 5
    EXPECT_FLOAT_EQ(list->GetComponent<UIRect>()->size().y, 178.0f);
    RectF top = rows[0]->LayoutRect(), mid = rows[1]->LayoutRect(), low = rows[2]->LayoutRect();
    // The row starts below the top padding of 5, and its width is 300 less 10 on each side.
    EXPECT_EQ(top, (RectF{10, 178 - 5 - 20, 280, 20}));
    EXPECT_FLOAT_EQ(mid.yMax(), top.y - 4);
    EXPECT_FLOAT_EQ(mid.h, 100.0f);
    EXPECT_FLOAT_EQ(low.yMax(), mid.y - 4);
    EXPECT_EQ(ignored->GetComponent<UIRect>()->LayoutRect(), (RectF{0, 0, 50, 50}));
    rows[0]->gameObject().SetActive(false);  // hidden rows take no room
    ui.UpdateLayout();
    // The hidden row gives back its 20 and one spacing of 4: 178 - 24 = 154.
    EXPECT_FLOAT_EQ(list->GetComponent<UIRect>()->size().y, 154.0f);
    // Reordering the children reorders the rows.
    rows[2]->SetSiblingIndex(0);
    ui.UpdateLayout();
    // A larger y is nearer the top: the moved row now sits at 109 and the other at 5.
    EXPECT_GT(rows[2]->LayoutRect().y, rows[1]->LayoutRect().y);
    EXPECT_EQ(rows[2]->GetSiblingIndex(), 0u);
}

TEST_F(Layout, HorizontalAndGridGroups) {
    GameObject* bar = Box("bar", 0, 0, 500, 60);
    auto* h = bar->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childAlignment = TextAnchor::MiddleCenter;
    auto* a = Box("a", 0, 0, 100, 20, bar)->GetComponent<UIRect>();
    auto* b = Box("b", 0, 0, 50, 20, bar)->GetComponent<UIRect>();
    ui.UpdateLayout();
    EXPECT_EQ(a->LayoutRect(), (RectF{170, 0, 100, 60}));  // 160 wide, centred in 500
    // The second box starts at 170 + 100 + 10. Both are stretched to the bar's full height of 60
    // in place of their own 20.
    EXPECT_EQ(b->LayoutRect(), (RectF{280, 0, 50, 60}));

    GameObject* grid = Box("grid", 600, 0, 330, 400);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    std::vector<UIRect*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Box("cell", 0, 0, 1, 1, grid)->GetComponent<UIRect>());
    ui.UpdateLayout();
    // Three columns need 3 × 100 + 2 × 10 = 320, which fits in 330; a fourth would need 430.
    EXPECT_EQ(g->ColumnsFor(330), 3);
    EXPECT_EQ(cells[4]->LayoutRect(), (RectF{710, 400 - 55 - 50, 100, 50}));  // row 1, column 1
    // Seven cells in three columns make three rows, so the height is 3 × 50 + 2 × 5 = 160.
    EXPECT_EQ(g->ContentSize(), (Vector2{320, 160}));
}

}  // namespace
}  // namespace engine
