// Choice menus: paging, slot drawing, selection through the slot buttons, apply and close.
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceSlot.hpp"

namespace arena::testing {
namespace {

using Entries = std::vector<std::shared_ptr<const ISlot>>;

// Entry i carries its own absolute index in its label (E0, E1 and so on), so a test can read from
// a slot's text which entry it shows. The picture number repeats after ten entries.
Entries MakeEntries(int count, const std::string& prefix = "E") {
    Entries out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::make_shared<SlotReference>(prefix + std::to_string(i), "rank:" + std::to_string(i % 10)));
    return out;
}

class ChoiceMenuTest : public ToolkitTest {
protected:
    ChoiceMenuTest() {
        ChoiceMenuOptions options;
        options.columns = 3;
        options.rows = 1;
        menu = BuildChoiceMenu(&canvas->transform(), theme, options);
        // Opened without a completion callback and settled here, so that a test can press buttons
        // from its first line.
        menu->Open({});
        Settle();
    }

    // Each call installs a callback that appends to `chosen`, which is not cleared in between, so
    // indices from successive configurations add up in press order.
    void Show(Entries entries) {
        menu->Configure(std::move(entries), [this](int index) { chosen.push_back(index); });
    }
    ChoiceSlot* Slot(int i) const { return menu->ui.slotData.at(static_cast<size_t>(i)); }
    engine::Button* Back() const { return menu->ui.changeButton.at(0); }
    engine::Button* Forward() const { return menu->ui.changeButton.at(1); }
    /// What the slots show: the text of an initialized slot, "-" for an empty one.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        // The text is read only from an initialized slot; "-" keeps an empty slot distinct from an
        // entry whose text is empty.
        for (ChoiceSlot* s : menu->ui.slotData) out.push_back(s->initialized ? s->description->text : "-");
        return out;
    }

    ChoiceMenu* menu = nullptr;
    std::vector<int> chosen;
};

TEST_F(ChoiceMenuTest, SevenEntriesInThreeSlotsPageAndWrapWithTheArrows) {
    Show(MakeEntries(7));
    // `dataIndex` is a page number counted from 1, not an entry index. Seven entries in three
    // slots need three pages, the last holding one entry.
    EXPECT_EQ(menu->dataIndex, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"E0", "E1", "E2"}));
    EXPECT_EQ(menu->ui.pageText->text, "1/3");

    struct Step {
        bool forward;
        int page;
        std::vector<std::string> shown;
    };
    const std::vector<Step> steps = {
        {true, 2, {"E3", "E4", "E5"}},
        {true, 3, {"E6", "-", "-"}},
        {true, 1, {"E0", "E1", "E2"}},   // forward from the last page wraps to the first
        {false, 3, {"E6", "-", "-"}},    // backward from the first page goes to the last
        {false, 2, {"E3", "E4", "E5"}},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(Press(s.forward ? Forward() : Back()));
        EXPECT_EQ(menu->dataIndex, s.page);
        EXPECT_EQ(Shown(), s.shown) << "page " << s.page;
    }
}

TEST_F(ChoiceMenuTest, ASlotReportsTheAbsoluteIndexOfItsEntry) {
    Show(MakeEntries(7));
    // The reported index is (page - 1) * 3 + slot: slot 2 on page 1 gives 2, slot 1 on page 2
    // gives 3 + 1 = 4, slot 0 on page 3 gives 6 + 0 = 6.
    ASSERT_TRUE(Press(Slot(2)->button));
    ASSERT_TRUE(Press(Forward()));
    ASSERT_TRUE(Press(Slot(1)->button));
    ASSERT_TRUE(Press(Forward()));
    ASSERT_TRUE(Press(Slot(0)->button));
    EXPECT_EQ(chosen, (std::vector<int>{2, 4, 6}));
}

TEST_F(ChoiceMenuTest, EmptySlotsOfTheLastPageAreDisabledAndSelectNothing) {
    Show(MakeEntries(7));
    // Going backward from page 1 wraps to page 3, where only slot 0 has an entry (E6).
    menu->ChangeSlot(false);  // page 3
    for (int i : {1, 2}) {
        ChoiceSlot* s = Slot(i);
        EXPECT_FALSE(s->initialized);
        EXPECT_FALSE(s->button->interactable);
        EXPECT_EQ(s->icon->color.a, 0.0f);
        EXPECT_TRUE(s->description->text.empty());
        EXPECT_FALSE(Press(s->button));
    }
    // These calls bypass the disabled buttons, so SelectSlot itself has to reject them: slot 2
    // here would mean entry 6 + 2 = 8 of seven, and there is no slot 7 at all.
    menu->SelectSlot(2);  // as a stray binding would
    menu->SelectSlot(7);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ChoiceMenuTest, WithNoMoreEntriesThanSlotsThereIsOnlyOnePage) {
    Show(MakeEntries(7));
    EXPECT_TRUE(Forward()->gameObject().activeSelf());
    // Three entries fill the three slots exactly, the largest list that still needs no second
    // page. The arrows were active for seven entries, so this also checks that reconfiguring
    // switches them off.
    Show(MakeEntries(3));
    EXPECT_FALSE(Forward()->interactable);
    EXPECT_FALSE(Back()->interactable);
    EXPECT_FALSE(Forward()->gameObject().activeSelf()) << "a dead arrow is hidden";
    EXPECT_FALSE(Back()->gameObject().activeSelf());
    EXPECT_FALSE(Press(Forward()));
    // Called directly because the arrows no longer respond; with a single page, wrapping in either
    // direction has to land on page 1 again.
    menu->ChangeSlot(true);
    EXPECT_EQ(menu->dataIndex, 1);
    menu->ChangeSlot(false);
    EXPECT_EQ(menu->dataIndex, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"E0", "E1", "E2"}));
}

TEST_F(ChoiceMenuTest, AnEmptyListStaysOnPageOne) {
    Show({});
    // An empty list still counts as one page. With a page count of zero, wrapping backward would
    // leave `dataIndex` on a page that does not exist.
    menu->ChangeSlot(false);
    EXPECT_EQ(menu->dataIndex, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_EQ(menu->ui.pageText->text, "1/1");
}

TEST_F(ChoiceMenuTest, AnEntryWithoutAPictureShowsTheEnablePictureAndItsText) {
    // SlotObject takes the picture first and the text second, the reverse of SlotReference in
    // MakeEntries.
    Entries entries = {std::make_shared<SlotObject>("", "Change name"), std::make_shared<SlotObject>("icon:fly", "Fly")};
    Show(entries);
    EXPECT_EQ(Slot(0)->icon->sprite(), menu->ui.enableIcon);
    EXPECT_EQ(Slot(0)->description->text, "Change name");
    EXPECT_EQ(Slot(1)->icon->sprite(), "icon:fly");
    // White means the substitute picture is drawn fully opaque, whereas an empty slot has its
    // icon's alpha set to 0.
    EXPECT_EQ(Slot(0)->icon->color, engine::Color::White());
}

TEST_F(ChoiceMenuTest, ReconfiguringKeepsThePageUntilResetIndex) {
    Show(MakeEntries(7));
    menu->ChangeSlot(true);
    Show(MakeEntries(9, "N"));
    // Page 2 still exists with nine entries, so the new list opens at its entry (2 - 1) * 3 = 3.
    EXPECT_EQ(menu->dataIndex, 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"N3", "N4", "N5"}));
    menu->ResetIndex();
    Show(MakeEntries(9, "M"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"M0", "M1", "M2"}));
}

TEST_F(ChoiceMenuTest, AuthoredListsBecomeEntriesWithoutCopies) {
    std::vector<BaseChoiceObject> authored = {{"item:0", "Herb tonic"}, {"item:1", "Energy cell"}};
    std::vector<std::unique_ptr<SlotObject>> owned;
    owned.push_back(std::make_unique<SlotObject>("", "Color"));
    // The entries refer to the elements of `authored`, so the vector has to stay alive for as long
    // as the menu draws from it.
    menu->Configure(SlotsOf(authored), [this](int i) { chosen.push_back(i); });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Herb tonic", "Energy cell", "-"}));
    authored[1].description = "Energy cell x2";  // the menu reads the list itself
    menu->onUpdateUI();
    EXPECT_EQ(Slot(1)->description->text, "Energy cell x2");
    // The list of unique pointers is passed without being moved, so `owned` keeps its objects and
    // has to outlive their use by the menu as well.
    menu->Configure(SlotsOf(owned), [this](int i) { chosen.push_back(i); });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Color", "-", "-"}));
}

TEST_F(ChoiceMenuTest, EachConfigurationReplacesTheSelectionCallback) {
    std::vector<int> first, second;
    menu->Configure(MakeEntries(4), [&](int i) { first.push_back(i); });
    menu->Configure(MakeEntries(4), [&](int i) { second.push_back(i); });
    ASSERT_TRUE(Press(Slot(1)->button));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<int>{1}));
}

TEST_F(ChoiceMenuTest, UpdateSingleRedrawsTheSlotModuloTheSlotCount) {
    Show(MakeEntries(3));
    SlotReference setting("Fly: on", "icon:fly");
    // The slot is 4 % 3 = 1. The current page plays no part: entry 4 would belong to page 2, yet
    // slot 1 of page 1 is redrawn, and with the given object rather than a list entry.
    menu->UpdateSingle(setting, 4);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"E0", "Fly: on", "E2"}));
    EXPECT_EQ(Slot(1)->icon->sprite(), "icon:fly");
}

TEST_F(ChoiceMenuTest, EnableButtonsSwitchesOnlySlotsThatShowAnEntry) {
    Show(MakeEntries(4));
    menu->ChangeSlot(true);  // page 2: one entry
    menu->EnableButtons(false);
    EXPECT_FALSE(Slot(0)->button->interactable);
    EXPECT_FALSE(Forward()->interactable);
    menu->EnableButtons(true);
    EXPECT_TRUE(Slot(0)->button->interactable);
    // Switching the buttons back on must skip empty slots, or a slot without an entry could be
    // pressed.
    EXPECT_FALSE(Slot(1)->button->interactable);
    EXPECT_TRUE(Forward()->interactable);

    // A new configuration enables its slots afresh even after the buttons were switched off.
    menu->EnableButtons(false);
    // Without the reset the menu would stay on page 2, where slot 2 is empty and its button stays
    // disabled.
    menu->ResetIndex();
    Show(MakeEntries(4));
    EXPECT_TRUE(Slot(0)->button->interactable);
    EXPECT_TRUE(Slot(2)->button->interactable);
}

TEST_F(ChoiceMenuTest, InventoryModeShowsPicturesAndPagesTheSameWay) {
    // Inventory entries are bare picture names with no text. Four of them put "gadget:0" alone on
    // page 2, so pressing slot 0 there reports 3 + 0 = 3.
    menu->ConfigureInventory({"item:0", "item:1", "item:2", "gadget:0"}, [this](int i) { chosen.push_back(i); });
    EXPECT_EQ(Slot(0)->icon->sprite(), "item:0");
    EXPECT_TRUE(Slot(0)->description->text.empty());
    ASSERT_TRUE(Press(Forward()));
    EXPECT_EQ(Slot(0)->icon->sprite(), "gadget:0");
    EXPECT_FALSE(Slot(1)->initialized);
    ASSERT_TRUE(Press(Slot(0)->button));
    EXPECT_EQ(chosen, (std::vector<int>{3}));
}

TEST_F(ChoiceMenuTest, ApplyAndCloseButtonsExistExactlyWhenTheyHaveAnAction) {
    int applied = 0, closed = 0;
    // The close action comes first and is null here, the apply action second; only the button with
    // an action may be usable.
    menu->Configure(ChoiceMenuData(nullptr, [&] { ++applied; }));
    EXPECT_TRUE(menu->_ui.applyButton->interactable);
    EXPECT_FALSE(menu->_ui.closeButton->interactable);
    EXPECT_FALSE(menu->_ui.closeButton->gameObject().activeSelf());
    ASSERT_TRUE(Press(menu->_ui.applyButton));
    EXPECT_EQ(applied, 1);

    // A close action given later brings the hidden button back. The action closes the menu while
    // the button's own press is still being handled.
    menu->ConfigureCloseButton([&] {
        ++closed;
        menu->Close(Action{});
    });
    ASSERT_TRUE(Press(menu->_ui.closeButton));
    EXPECT_EQ(closed, 1);
    Settle();
    EXPECT_FALSE(menu->IsOpen());

    menu->ConfigureTittle("Room Config");
    EXPECT_EQ(menu->_ui.tittle_text->text, "Room Config");
}

TEST_F(ChoiceMenuTest, ClosingTheMenuThenOpeningItAgainChains) {
    Show(MakeEntries(2));
    bool reopened = false;
    // The menu is reopened from the completion callback of its own closing. `reopened` is captured
    // by reference, so Settle has to run both transitions while it is still in scope.
    menu->Close([&] { menu->Open([&] { reopened = true; }); });
    Settle();
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(menu->IsOpen());
    // No new configuration was made: entries and selection callback survive closing and reopening.
    ASSERT_TRUE(Press(Slot(1)->button));
    EXPECT_EQ(chosen, (std::vector<int>{1}));
}

}  // namespace
}  // namespace arena::testing
