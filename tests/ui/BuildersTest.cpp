// The builders: templates, the button sound, and the demo scene.
#include <string>

#include "ToolkitTestSupport.hpp"
#include "platform/ui/Canvas.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/TextPooledList.hpp"
#include "ui/ToolkitDemoScene.hpp"

namespace arena::testing {
namespace {

using BuildersTest = ToolkitTest;

// RegisterToolkitTemplates has to run before the first Instantiate, since each window is then
// asked for by its template key. The test goes from the created canvases to the components below
// them, and finally through one real press of a button.
TEST_F(BuildersTest, WindowTemplatesGiveWorkingWindowsOnTheirOwnCanvases) {
    RegisterToolkitTemplates(e, theme);
    engine::GameObject* noticeCanvas = e.Instantiate(kNoticeTemplate);
    engine::GameObject* menuCanvas = e.Instantiate(kChoiceMenuTemplate);
    engine::GameObject* formCanvas = e.Instantiate(kSettingsFormTemplate);
    ASSERT_NE(noticeCanvas, nullptr);
    ASSERT_NE(menuCanvas, nullptr);
    ASSERT_NE(formCanvas, nullptr);
    // The comparison is strict, so an equal order fails as well: the notice canvas must rank above
    // the menu canvas rather than tie with it.
    EXPECT_GT(noticeCanvas->GetComponent<engine::Canvas>()->sortingOrder, menuCanvas->GetComponent<engine::Canvas>()->sortingOrder);

    auto* notice = noticeCanvas->GetComponentInChildren<NoticeMotor>();
    auto* menu = menuCanvas->GetComponentInChildren<ChoiceMenu>();
    auto* form = formCanvas->GetComponentInChildren<CSSMotor>();
    // The windows are dereferenced below, so a template without its component must end the test
    // here.
    ASSERT_TRUE(notice && menu && form);
    EXPECT_EQ(menu->SlotCount(), 6);

    int confirmed = 0;
    notice->Configure("Hello", nullptr, [&] { ++confirmed; });
    notice->Open({});
    Settle();
    EXPECT_TRUE(Press(notice->_ui.confirmButton));
    EXPECT_EQ(confirmed, 1);
}

TEST_F(BuildersTest, EveryBuiltButtonPlaysTheThemesButtonSound) {
    int sounds = 0;
    theme.buttonSound = [&] { ++sounds; };
    ChoiceMenu* menu = BuildChoiceMenu(&canvas->transform(), theme);
    std::vector<std::shared_ptr<const ISlot>> entries;
    // The forward arrow pressed below reacts when there is more than one page, so the five entries
    // have to outnumber the default slots.
    for (int i = 0; i < 5; ++i) entries.push_back(std::make_shared<SlotObject>("", "entry"));
    menu->Configure(entries, [](int) {});
    // Without an action the close button is neither shown nor interactable, and the third press
    // would fail.
    menu->ConfigureCloseButton([] {});
    menu->Open({});
    Settle();
    EXPECT_TRUE(Press(menu->ui.slotData[0]->button));
    EXPECT_TRUE(Press(menu->ui.changeButton[1]));
    EXPECT_TRUE(Press(menu->_ui.closeButton));
    // One slot, one arrow and one close press make three; a button wired twice would push the
    // count past that.
    EXPECT_EQ(sounds, 3);
}

TEST_F(BuildersTest, TheDemoSceneBuildsAndOpensItsWindowsCleanly) {
    BuildToolkitDemoScene(e);
    Settle();
    for (const engine::LogEntry& entry : engine::LogSink::Current().Entries())
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
    NoticeMotor* notice = e.FindComponent<NoticeMotor>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsOpen());
    EXPECT_TRUE(notice->_ui.confirmButton->interactable) << "the typed name is within the limits";
    CSSMotor* form = e.FindComponent<CSSMotor>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsOpen());
    // Four rows in use is the content the demo gives its settings form.
    EXPECT_EQ(form->activeData.size(), 4u);
    TextPooledList* log = e.FindComponent<TextPooledList>();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->ElementDataCount(), 1000);
    // A thousand entries are held as data, while the number of row objects stays bounded by the
    // view.
    EXPECT_LE(log->ActiveElementCount(), 12);
}

}  // namespace
}  // namespace arena::testing
