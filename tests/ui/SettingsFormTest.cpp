// Settings forms: pooled rows, rebuilding and resetting, values, limits and callbacks.
#include <string>
#include <vector>

#include "ToolkitTestSupport.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/CSSInput.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/CSSNumerical.hpp"
#include "ui/CSSToggle.hpp"

namespace arena::testing {
namespace {

// Drives one settings form through its Configure and Create calls and checks the rows it hands
// back. Configure comes first and takes a content id: true means the earlier rows were released
// and the caller must create its own, false means the same content is still there with its rows
// reset. The Create calls reuse released rows of their kind, which the tests see by comparing
// pointers. Engine, canvas and form are shared through the fixture, and time moves only when a
// test ticks frames.
class SettingsFormTest : public ToolkitTest {
protected:
    SettingsFormTest() {
        // The base constructor has already run, so the canvas and theme exist by now.
        form = BuildSettingsForm(&canvas->transform(), theme);
        // Settle runs half a second of frames so that the opening transition is over before a test
        // clicks anything.
        form->Open({});
        Settle();
    }
    /// Rows placed under the form's container, in use or not.
    size_t RowObjects() const { return form->parent->childCount(); }

    // Set once in the constructor; the fixture never deletes it.
    CSSMotor* form = nullptr;
};

TEST_F(SettingsFormTest, FormsBuiltOneAfterAnotherReuseTheRowObjects) {
    ASSERT_TRUE(form->Configure(0, {}, {}));
    CSSInput* name = form->CreateInput({}, InputSettings(20, 3, "Room name"));
    CSSToggle* fly = form->CreateToggle({}, "Can fly", true);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(RowObjects(), 2u);

    // A different id releases both rows, which stay under the container but inactive, ready for
    // reuse.
    ASSERT_TRUE(form->Configure(2, {}, {}));
    EXPECT_FALSE(name->gameObject().activeSelf()) << "rows of the old content are hidden";
    // The toggle is requested first here but was second before, so reuse goes by kind of row and
    // not by position.
    CSSToggle* gadgets = form->CreateToggle({}, "Gadgets", false);
    EXPECT_EQ(gadgets, fly) << "the second form's first toggle is the first form's toggle";
    EXPECT_EQ(gadgets->tittle_text->text, "Gadgets");
    EXPECT_FALSE(gadgets->toggle->isOn());
    CSSInput* password = form->CreateInput({}, InputSettings(5, 3, "Password"));
    EXPECT_EQ(password, name);
    EXPECT_EQ(RowObjects(), 2u);
    EXPECT_EQ(form->activeData.size(), 2u);
}

TEST_F(SettingsFormTest, ThreeTogglesWithTwoInThePoolMakeOneNewRow) {
    ASSERT_TRUE(form->Configure(0, {}, {}));
    CSSToggle* a = form->CreateToggle({}, "A", false);
    CSSToggle* b = form->CreateToggle({}, "B", false);
    ASSERT_TRUE(form->Configure(1, {}, {}));
    std::vector<CSSToggle*> rows = {form->CreateToggle({}, "X", true), form->CreateToggle({}, "Y", true),
                                    form->CreateToggle({}, "Z", true)};
    // Released toggles come back in the order they were created, and only the third request has to
    // make a new one.
    EXPECT_EQ(rows[0], a);
    EXPECT_EQ(rows[1], b);
    EXPECT_NE(rows[2], a);
    EXPECT_NE(rows[2], b);
    EXPECT_EQ(form->toggleData.size(), 3u);
    EXPECT_EQ(RowObjects(), 3u);
}

TEST_F(SettingsFormTest, RowsInUseStandInCreationOrder) {
    ASSERT_TRUE(form->Configure(0, {}, {}));
    form->CreateInput({}, InputSettings(20, 3, "Name"));
    form->CreateToggle({}, "Fly", true);
    ASSERT_TRUE(form->Configure(1, {}, {}));
    // The order is the reverse of the first form's. A reused row that kept its old place in the
    // container would leave the input on top.
    CSSToggle* toggle = form->CreateToggle({}, "Fly", true);
    CSSInput* input = form->CreateInput({}, InputSettings(20, 3, "Name"));
    Frames(1);  // layout
    const float toggleY = toggle->gameObject().GetComponent<engine::UIRect>()->LayoutRect().y;
    const float inputY = input->gameObject().GetComponent<engine::UIRect>()->LayoutRect().y;
    EXPECT_GT(toggleY, inputY) << "the toggle, made first, is shown above the input";
}

TEST_F(SettingsFormTest, ReopeningTheSameContentResetsTheRowsToTheirDefaults) {
    ASSERT_TRUE(form->Configure(2, {}, {}));
    CSSInput* name = form->CreateInput({}, InputSettings(20, 3, "Room name"));
    CSSToggle* fly = form->CreateToggle({}, "Can fly", true);
    // This callback sets no limits, so the value shown depends only on the starting 4 and the
    // number of presses.
    CSSNumerical* players = form->CreateNumerical([](bool up, Ref<int>& v) { v.Value += up ? 1 : -1; }, "player count", 4);
    // Each row is moved off its default first, or the reset below would prove nothing; the stepper
    // goes 4, 5, 6.
    Type(name->inputObject, "Arena");
    ui->Click(*fly->toggle);
    ASSERT_FALSE(fly->toggle->isOn());
    ASSERT_TRUE(Press(players->increaseButton));
    ASSERT_TRUE(Press(players->increaseButton));
    ASSERT_EQ(players->numerical_text->text, "6");

    EXPECT_FALSE(form->Configure(2, {}, {})) << "same content: the caller keeps its rows";
    EXPECT_TRUE(name->inputObject->text().empty());
    EXPECT_TRUE(fly->toggle->isOn());
    EXPECT_EQ(players->numerical_text->text, "4") << "the stepper shows its default";
    // Text and stored value are checked separately: if only the text were reset, the next press
    // would jump from a shown 4 to 7.
    EXPECT_EQ(players->internalValue.Value, 4) << "and holds it: the next press goes from what is shown";
    ASSERT_TRUE(Press(players->increaseButton));
    EXPECT_EQ(players->numerical_text->text, "5");
    EXPECT_EQ(form->activeData.size(), 3u);
}

TEST_F(SettingsFormTest, AReleasedFormIsBuiltAnewWhateverItsId) {
    ASSERT_TRUE(form->Configure(4, {}, {}));
    form->CreateToggle({}, "Fly", true);
    // Disable also makes the form forget its content id, so asking for 4 again counts as new
    // content.
    form->Disable();
    EXPECT_TRUE(form->activeData.empty());
    EXPECT_TRUE(form->Configure(4, {}, {}));
}

TEST_F(SettingsFormTest, TheInputAcceptsAtMostItsLimitAndReportsWhenEditingEnds) {
    std::vector<std::string> reported;
    ASSERT_TRUE(form->Configure(0, {}, {}));
    CSSInput* password = form->CreateInput([&](const std::string& t) { reported.push_back(t); }, InputSettings(5, 3, "Password"));
    EXPECT_EQ(password->descriptionText->text, "Password");
    // Eight characters are typed against a limit of 5, so "fgh" is dropped.
    Type(password->inputObject, "abcdefgh");
    EXPECT_EQ(password->inputObject->text(), "abcde");
    EXPECT_TRUE(reported.empty()) << "nothing is reported while typing";
    // Return ends the editing, and the frame after it lets the field handle the key. One report is
    // expected, with the shortened text.
    e.input().PressKey(engine::KeyCode::Return);
    Frames(1);
    EXPECT_EQ(reported, (std::vector<std::string>{"abcde"}));
}

TEST_F(SettingsFormTest, AReusedInputRowStartsEmpty) {
    ASSERT_TRUE(form->Configure(0, {}, {}));
    CSSInput* first = form->CreateInput({}, InputSettings(12, 3, "Password"));
    // Editing is not finished with Return, so the row is released with "secret" still in it.
    Type(first->inputObject, "secret");
    ASSERT_TRUE(form->Configure(1, {}, {}));
    CSSInput* second = form->CreateInput({}, InputSettings(12, 3, "Room name"));
    // Without the same row coming back, an empty field would say nothing about clearing.
    ASSERT_EQ(second, first);
    EXPECT_TRUE(second->inputObject->text().empty());
}

TEST_F(SettingsFormTest, FinishingAnInputWithoutCallbackLogsIsNull) {
    ASSERT_TRUE(form->Configure(0, {}, {}));
    CSSInput* row = form->CreateInput(nullptr, InputSettings(10, 1, "Name"));
    row->inputObject->SetText("x");
    // Called directly, so the missing callback is reached without focus or key presses.
    row->OnFinishInput();
    EXPECT_TRUE(Logged("Is null"));
}

TEST_F(SettingsFormTest, TheStepperShowsWhatItsCallbackAllows) {
    ASSERT_TRUE(form->Configure(0, {}, {}));
    // The range 0 to 3 lives in the callback alone; the row shows whatever value the callback
    // leaves.
    CSSNumerical* count = form->CreateNumerical(
        [](bool up, Ref<int>& v) {
            if (up && v.Value < 3) ++v.Value;
            if (!up && v.Value > 0) --v.Value;
        },
        "player count", 1);
    struct Step {
        bool up;
        int presses;
        std::string shown;
    };
    // The steps carry on from one another: 1 goes up to 3 and stays there for the remaining
    // presses, two down give 1, four down stop at 0.
    for (const Step& s : {Step{true, 5, "3"}, Step{false, 2, "1"}, Step{false, 4, "0"}}) {
        // A press at the limit must still be accepted, since the buttons stay interactable there.
        for (int i = 0; i < s.presses; ++i) ASSERT_TRUE(Press(s.up ? count->increaseButton : count->decreaseButton));
        EXPECT_EQ(count->numerical_text->text, s.shown);
        EXPECT_EQ(std::to_string(count->internalValue.Value), s.shown);
    }
}

TEST_F(SettingsFormTest, TogglesReportToTheCurrentFormOnly) {
    std::vector<std::string> heard;
    ASSERT_TRUE(form->Configure(0, {}, {}));
    CSSToggle* fly = form->CreateToggle([&](bool on) { heard.push_back(std::string("old ") + (on ? "on" : "off")); }, "Fly", true);
    ui->Click(*fly->toggle);
    EXPECT_EQ(heard, (std::vector<std::string>{"old off"}));
    ASSERT_TRUE(form->Configure(1, {}, {}));  // releasing the row does not call the old form back
    EXPECT_EQ(heard.size(), 1u);
    CSSToggle* gadgets = form->CreateToggle([&](bool on) { heard.push_back(std::string("new ") + (on ? "on" : "off")); }, "Gadgets", false);
    // A listener left over from the first form would add an "old on" entry here.
    ui->Click(*gadgets->toggle);
    EXPECT_EQ(heard, (std::vector<std::string>{"old off", "new on"}));
}

TEST_F(SettingsFormTest, ButtonsRunTheActionsOfTheLatestRequest) {
    int applied = 0, closedOld = 0, closedNew = 0;
    ASSERT_TRUE(form->Configure(3, [&] { ++closedOld; }, [&] { ++applied; }));
    form->CreateToggle({}, "Fly", true);
    // Configure returns false for the same id, so the rows stay, yet both button actions are
    // replaced.
    EXPECT_FALSE(form->Configure(3, [&] { ++closedNew; }, [&] { ++applied; }));
    ASSERT_TRUE(Press(form->_ui.close_Button));
    EXPECT_EQ(closedOld, 0);
    EXPECT_EQ(closedNew, 1);
    form->EnableApplyButton(false);
    // Press gives false for a button that is not interactable; the count of 1 below shows that
    // this press did not run the action.
    EXPECT_FALSE(Press(form->_ui.apply_Button));
    form->EnableApplyButton(true);
    ASSERT_TRUE(Press(form->_ui.apply_Button));
    EXPECT_EQ(applied, 1);
    form->ConfigureTittle("Room Info");
    EXPECT_EQ(form->_ui.tittle_text->text, "Room Info");
}

TEST_F(SettingsFormTest, AMissingRowTemplateIsLoggedAndGivesNoRow) {
    // The template name is swapped before any toggle exists, so no pooled row can satisfy the
    // request.
    form->toggleReference = "No Such Row";
    ASSERT_TRUE(form->Configure(0, {}, {}));
    EXPECT_EQ(form->CreateToggle({}, "Fly", true), nullptr);
    // The failed request must not leave a null entry among the rows in use.
    EXPECT_TRUE(form->activeData.empty());
    EXPECT_TRUE(Logged("No Such Row"));
}

}  // namespace
}  // namespace arena::testing
