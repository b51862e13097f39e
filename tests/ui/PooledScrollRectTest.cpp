// The pooled scroll list: how many rows exist, which entries they show, and how they recycle.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ToolkitTestSupport.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/TextPooledList.hpp"

namespace arena::testing {
namespace {

std::vector<std::string> Lines(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("line " + std::to_string(i));
    return out;
}

class PooledScrollRectTest : public ToolkitTest {
protected:
    /// A list in a 300×200 view with rows of `rowLength` and no spacing, showing `n` lines.
    void Make(int n, float rowLength = 50.0f) {
        // The defaults give round numbers: a 200 high view holds 200 / 50 = 4 rows, and one spare
        // makes five row objects. Zero spacing lets a row's place be computed as index *
        // rowLength.
        TextListOptions o;
        o.view.size = {300.0f, 200.0f};
        o.view.spacing = 0.0f;
        o.elementSize = rowLength;
        list = BuildTextPooledList(&canvas->transform(), "List", theme, o);
        list->OverrideData(Lines(n));
        list->UpdateElements(true);
        // The frames let layout and scroll position take effect before a test reads them.
        Frames(2);
    }
    void ScrollTo(float verticalPosition) {
        list->_scrollRect->SetVerticalNormalizedPosition(verticalPosition);
        Frames(2);
    }
    engine::Vector2 ListCentre() { return ui->ScreenRectOf(list->gameObject())->center(); }

    /// Every row shows the entry of its place, and sits where that entry belongs in the content.
    void ExpectRowsMatchTheirPlaces() {
        // Rows may have been moved or refilled since the last layout pass, so the rectangles are
        // brought up to date before they are measured.
        ui->UpdateLayout();
        // The number of entries scrolled off above the first row object. They have no rows; the
        // spacer takes up their height.
        const int culled = list->_lastCulledAbove;
        const engine::RectF content = list->_scrollRect->content->LayoutRect();
        for (int i = 0; i < list->ActiveElementCount(); ++i) {
            TextListRow* row = list->Row(i);
            // A failed ASSERT leaves only this helper, not the test that called it.
            ASSERT_EQ(row->index, culled + i);
            ASSERT_EQ(row->text->text, list->elementData[static_cast<size_t>(culled + i)]);
            const engine::RectF r = row->gameObject().GetComponent<engine::UIRect>()->LayoutRect();
            // The distance from the content's top edge down to the row's top edge: entry 5 with 50
            // high rows has to start at 250. This catches a spacer height that does not match the
            // culled count.
            ASSERT_NEAR(content.yMax() - r.yMax(), (culled + i) * list->elementSize, 0.5f) << "row " << i;
        }
    }
    // Listed from the top row down, so comparing two snapshots shows which objects moved and in
    // what order.
    std::vector<TextListRow*> RowObjects() const {
        std::vector<TextListRow*> out;
        for (int i = 0; i < list->ActiveElementCount(); ++i) out.push_back(list->Row(i));
        return out;
    }

    TextPooledList* list = nullptr;
};

TEST_F(PooledScrollRectTest, KeepsTheRowsThatFitTheViewPlusOne) {
    struct Case {
        int entries;
        float position;  // vertical normalised position: 1 at the top, 0 at the bottom
        int visible, rows, culled;
    };
    // Rows are the smaller of the entry count and 4 + 1. The culled count stops at entries - 5, so
    // that the last row object still has an entry: 1000 - 5 = 995, and 0 for two entries.
    const std::vector<Case> cases = {
        {10, 1.0f, 4, 5, 0},
        {10, 0.0f, 4, 5, 5},  // the bottom is limited to 10 - 4 - 1
        {2, 1.0f, 4, 2, 0},
        {2, 0.0f, 4, 2, 0},
        {1000, 0.0f, 4, 5, 995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries at " + std::to_string(c.position));
        Make(c.entries);
        ScrollTo(c.position);
        EXPECT_EQ(list->VisibleElementCount, c.visible);
        EXPECT_EQ(list->ActiveElementCount(), c.rows);
        EXPECT_EQ(list->_lastCulledAbove, c.culled);
        EXPECT_FLOAT_EQ(list->_spacer->minHeight, 50.0f * static_cast<float>(c.culled));
        ExpectRowsMatchTheirPlaces();
        // Make builds a new list each time, so the old one is removed before the next case.
        e.DestroyImmediate(&list->gameObject());
        Frames(1);
    }
}

TEST_F(PooledScrollRectTest, ScrollingByOneRowMovesOneRowObject) {
    Make(10);
    const std::vector<TextListRow*> before = RowObjects();
    ScrollTo(0.75f);  // one row down: culled = floor(0.25 × 6) = 1
    ASSERT_EQ(list->_lastCulledAbove, 1);
    EXPECT_FLOAT_EQ(list->_spacer->minHeight, 50.0f);
    const std::vector<TextListRow*> after = RowObjects();
    EXPECT_EQ(after, (std::vector<TextListRow*>{before[1], before[2], before[3], before[4], before[0]}))
        << "the top row went to the bottom";
    // The recycled object is now the fifth row, so it shows entry 1 + 4 = 5.
    EXPECT_EQ(before[0]->text->text, "line 5");
    ExpectRowsMatchTheirPlaces();

    ScrollTo(1.0f);  // and back up: the bottom row returns to the top
    EXPECT_EQ(RowObjects(), before);
    EXPECT_EQ(before[0]->text->text, "line 0");
    ExpectRowsMatchTheirPlaces();
}

TEST_F(PooledScrollRectTest, ScrollingThroughAThousandItemsRecyclesTheSameRows) {
    Make(1000);
    const std::vector<TextListRow*> rows = RowObjects();
    // Compared as sets because recycling changes the order of the rows; ExpectRowsMatchTheirPlaces
    // checks the order separately.
    const std::set<TextListRow*> initial(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), 5u);
    // Stays constant during the whole scroll if rows are only reused; creating or destroying any
    // engine object would change it.
    const size_t objects = e.ObjectCount();
    // The scroll range is 1000 * 50 - 200 = 49800. Entry 995 tops the rows from offset 49750,
    // about 1244 wheel steps of 40, so the limit of 1400 leaves a margin and still ends the loop
    // if the list gets stuck.
    int lastCulled = 0, maxStep = 0;
    // The wheel moves 40 units per step, less than a row: the rows follow one at a time.
    for (int step = 0; step < 1400 && list->_lastCulledAbove < 995; ++step) {
        ui->Scroll(ListCentre(), {0.0f, -1.0f});
        e.Tick(kFrame);
        maxStep = std::max(maxStep, list->_lastCulledAbove - lastCulled);
        lastCulled = list->_lastCulledAbove;
        std::vector<TextListRow*> now = RowObjects();
        ASSERT_EQ(std::set<TextListRow*>(now.begin(), now.end()), initial) << "step " << step;
        ASSERT_EQ(e.ObjectCount(), objects) << "step " << step;
        ExpectRowsMatchTheirPlaces();
    }
    EXPECT_EQ(list->_lastCulledAbove, 995);
    EXPECT_EQ(maxStep, 1);
    EXPECT_EQ(list->Row(4)->text->text, "line 999");

    // A jump of many rows at once (a fling, a scroll bar) leaves every row on its new entry.
    ScrollTo(0.5f);
    std::vector<TextListRow*> now = RowObjects();
    EXPECT_EQ(std::set<TextListRow*>(now.begin(), now.end()), initial);
    // Half of the 1000 - 4 = 996 scrollable rows, far more than the five row objects, so rotating
    // rows one at a time is not enough to explain the result; each needs its new entry.
    EXPECT_EQ(list->_lastCulledAbove, 498);
    ExpectRowsMatchTheirPlaces();
}

TEST_F(PooledScrollRectTest, OverrideRedrawsOnlyAShownEntry) {
    // At the top the rows show entries 0 to 4, so entry 8 changes only in the data while entry 2
    // also needs its row redrawn.
    Make(10);
    list->Override("changed far below", 8);
    EXPECT_EQ(list->elementData[8], "changed far below");
    for (TextListRow* row : RowObjects()) EXPECT_NE(row->text->text, "changed far below");
    list->Override("changed in view", 2);
    EXPECT_EQ(list->Row(2)->text->text, "changed in view");
    // Index 10 is one past the last entry: the call is dropped and does not append.
    list->Override("ignored", 10);
    EXPECT_EQ(list->ElementDataCount(), 10);
}

TEST_F(PooledScrollRectTest, InitRunsOnceUntilDisabled) {
    Make(10);
    engine::ScrollRect* scroll = list->_scrollRect;
    ASSERT_EQ(scroll->onValueChanged.listenerCount(), 1u);
    // A second Init while initialized must not subscribe again, or each scroll change would be
    // handled twice.
    list->Init();
    EXPECT_EQ(scroll->onValueChanged.listenerCount(), 1u);
    EXPECT_FALSE(Logged("_spacer not null"));
    list->Disable();
    EXPECT_EQ(scroll->onValueChanged.listenerCount(), 0u);
    EXPECT_FALSE(list->Initialized);
    // Disable removed the listener and the flag but left the spacer, which this Init finds and
    // logs before subscribing once more.
    list->Init();
    EXPECT_TRUE(Logged("_spacer not null"));
    EXPECT_EQ(scroll->onValueChanged.listenerCount(), 1u);
}

TEST_F(PooledScrollRectTest, AListJoiningAScrollViewWithListenersSaysSo) {
    Make(3);
    // Init does nothing on an initialized list, so it is disabled first; the listener added next
    // is then the only one Init finds. It logs that and still subscribes, making two.
    list->Disable();
    list->_scrollRect->onValueChanged.AddListener([](engine::Vector2) {});
    list->Init();
    EXPECT_TRUE(Logged("Multiples events on scroll"));
    EXPECT_EQ(list->_scrollRect->onValueChanged.listenerCount(), 2u);
}

TEST_F(PooledScrollRectTest, ClearEmptiesTheListAndARebuiltListHasItsSpacer) {
    Make(10);
    // Scrolled down first so that the content has an offset for Clear to set back to zero.
    ScrollTo(0.0f);
    list->Clear();
    EXPECT_EQ(list->ActiveElementCount(), 0);
    EXPECT_EQ(list->ElementDataCount(), 0) << "the entries go too";
    EXPECT_EQ(list->_spacer, nullptr);
    EXPECT_FLOAT_EQ(list->_scrollRect->content->anchoredPosition.y, 0.0f);
    list->ForceReset();
    EXPECT_FALSE(list->Initialized);
    EXPECT_EQ(list->ActiveElementCount(), 0);
    ASSERT_NE(list->_spacer, nullptr) << "a rebuilt list has its spacer again";
    // New entries fill the rebuilt list behind its spacer.
    for (int i = 0; i < 8; ++i) list->Insert("new " + std::to_string(i));
    list->UpdateElements(false);
    Frames(1);
    EXPECT_EQ(list->ActiveElementCount(), 5);
    ExpectRowsMatchTheirPlaces();
    // Read relative to the culled count, because inserting may have moved the view towards the end
    // of the list.
    EXPECT_EQ(list->Row(0)->text->text, "new " + std::to_string(list->_lastCulledAbove));
    EXPECT_EQ(list->_scrollRect->content->transform().childCount(), 6u) << "five rows and one spacer";
    // The spacer has to stay the first child, since its height is what pushes the rows down to
    // their places.
    EXPECT_EQ(list->_scrollRect->content->transform().GetChild(0)->gameObject().name(), "Spacer");
}

TEST_F(PooledScrollRectTest, InsertFollowsTheEndOfTheList) {
    Make(0, 36.0f);
    for (int i = 0; i < 40; ++i) {
        list->Insert("entry " + std::to_string(i));
        // Frames run after each insertion so that the view can follow the growing content step by
        // step.
        Frames(2);
    }
    EXPECT_EQ(list->ElementDataCount(), 40);
    // The content is 40 * 36 = 1440 high in a 200 view, so 0.05 of the 1240 range allows 62 units,
    // less than two rows from the end.
    EXPECT_LE(list->_scrollRect->verticalNormalizedPosition(), 0.05f);
    const TextListRow* last = list->Row(list->ActiveElementCount() - 1);
    EXPECT_EQ(last->text->text, "entry 39");

    ScrollTo(1.0f);  // the reader went back to the top: new lines do not pull the view down
    list->Insert("entry 40");
    Frames(2);
    EXPECT_EQ(list->_lastCulledAbove, 0);
    EXPECT_EQ(list->Row(0)->text->text, "entry 0");
}

}  // namespace
}  // namespace arena::testing
