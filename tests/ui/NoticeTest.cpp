// The notice window: messages, confirmations, prompts with length limits, and the flows built on them.
#include <string>
#include <vector>

#include "ToolkitTestSupport.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/NoticeMotor.hpp"

namespace arena::testing {
namespace {

// Builds the notice but leaves it closed and without text, so that each test configures it before
// OpenNow shows it. The actions passed to Configure append to events, whose content and order then
// tell which buttons really ran.
class NoticeTest : public ToolkitTest {
protected:
    NoticeTest() { notice = BuildNoticeWindow(&canvas->transform(), theme); }

    // Settle lets the opening finish, so that the presses that follow meet a window that is ready.
    void OpenNow() {
        notice->Open({});
        Settle();
    }
    engine::Button* CloseButton() const { return notice->_ui.closeButton; }
    engine::Button* ConfirmButton() const { return notice->_ui.confirmButton; }
    engine::InputField* Field() const { return notice->_ui.Input(); }
    // Counts the parents too: a button that is active itself is still not visible inside a hidden
    // window. A null component counts as not visible.
    static bool Visible(engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

    NoticeMotor* notice = nullptr;
    std::vector<std::string> events;
};

TEST_F(NoticeTest, AMessageHasExactlyTheButtonsItHasActionsFor) {
    struct Case {
        bool close, confirm;
    };
    // All four combinations run on the same notice without closing it in between, so every
    // Configure also has to undo the buttons of the previous case.
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string("close ") + (c.close ? "yes" : "no") + ", confirm " + (c.confirm ? "yes" : "no"));
        events.clear();
        notice->ConfigureTittle("Error");
        // Both branches of the conditional need one type, hence the explicit Action. An empty
        // Action means that the button does not exist.
        notice->Configure("Room unavailable", c.close ? Action([&] { events.push_back("close"); }) : Action(),
                          c.confirm ? Action([&] { events.push_back("confirm"); }) : Action());
        OpenNow();
        EXPECT_EQ(notice->_ui.tittleText->text, "Error");
        EXPECT_EQ(notice->_ui.descriptionText->text, "Room unavailable");
        EXPECT_EQ(CloseButton()->interactable, c.close);
        EXPECT_EQ(ConfirmButton()->interactable, c.confirm);
        EXPECT_EQ(Visible(CloseButton()), c.close);
        EXPECT_EQ(Visible(ConfirmButton()), c.confirm);
        // Press tells whether the button took the press, so a missing button must answer false and
        // leave no event.
        EXPECT_EQ(Press(CloseButton()), c.close);
        EXPECT_EQ(Press(ConfirmButton()), c.confirm);
        std::vector<std::string> expected;
        if (c.close) expected.push_back("close");
        if (c.confirm) expected.push_back("confirm");
        EXPECT_EQ(events, expected);
    }
}

TEST_F(NoticeTest, EachRequestReplacesTheActionsOfThePreviousOne) {
    notice->Configure("first", [&] { events.push_back("first close"); }, [&] { events.push_back("first confirm"); });
    // The null close action must clear the first request's action, not leave it in place.
    notice->Configure("second", nullptr, [&] { events.push_back("second confirm"); });
    OpenNow();
    EXPECT_FALSE(Press(CloseButton()));
    // Close without arguments finds no close action here. It must add no event and leave the
    // notice open, since the confirm button is pressed right after it.
    notice->Close();  // a stray close binding
    ASSERT_TRUE(Press(ConfirmButton()));
    EXPECT_EQ(events, (std::vector<std::string>{"second confirm"}));
}

TEST_F(NoticeTest, APromptConfirmsOnlyWithinItsLetterLimits) {
    // The settings take the maximum first and the minimum second: at most 12 letters, at least 3.
    notice->ConfigureInput("Choose a new nickname", CustomInputSettings(12, 3), {}, [](const std::string&) {});
    OpenNow();
    EXPECT_TRUE(Visible(Field()));
    EXPECT_TRUE(Field()->text().empty());
    // An empty field is below the minimum, so the prompt starts with its confirm button off.
    EXPECT_FALSE(ConfirmButton()->interactable);
    struct Step {
        std::string typed;
        size_t letters;
        bool confirmable;
    };
    // The texts add up in the field: 2 letters, then 2 + 1 = 3, then 3 + 9 = 12. The last fourteen
    // letters find it full and change nothing.
    const std::vector<Step> steps = {
        {"ab", 2, false},
        {"c", 3, true},
        {"defghijkl", 12, true},
        {"mnopqrstuvwxyz", 12, true},  // the field takes no more than twelve
    };
    for (const Step& s : steps) {
        Type(Field(), s.typed);
        EXPECT_EQ(Field()->text().size(), s.letters) << "after typing " << s.typed;
        EXPECT_EQ(ConfirmButton()->interactable, s.confirmable) << "after typing " << s.typed;
    }
    EXPECT_EQ(Field()->text(), "abcdefghijkl");
    // Backspace names no field and depends on the focus that Type left there. Ten of the twelve
    // letters go, and the two that remain are below the minimum of 3, so confirming is switched
    // off again.
    for (int i = 0; i < 10; ++i) Backspace();
    EXPECT_EQ(Field()->text(), "ab");
    EXPECT_FALSE(ConfirmButton()->interactable);
}

TEST_F(NoticeTest, LettersAreCountedAsCharactersNotBytes) {
    notice->ConfigureInput("Name", CustomInputSettings(4, 3), {}, [](const std::string&) {});
    OpenNow();
    Type(Field(), "\xC3\xA9\xC3\xA8");  // two accented letters, four bytes
    // Counted as bytes the text would measure 4 and fit the range of 3 to 4; counted as letters it
    // is 2, which is too short.
    EXPECT_FALSE(ConfirmButton()->interactable);
    // Three more letters would make five, so the last one is dropped whole. The field ends with
    // four letters in eight bytes, never cut in the middle of a letter.
    Type(Field(), "\xC3\xAA\xC3\xAB\xC3\xAC");
    EXPECT_EQ(Field()->text(), "\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB");
    EXPECT_TRUE(ConfirmButton()->interactable);
}

TEST_F(NoticeTest, ConfirmingAPromptHandsTheTextOverAndWaitsForTheCaller) {
    std::vector<std::string> entered;
    notice->ConfigureInput("Insert a code", CustomInputSettings(8, 3), [&] { events.push_back("close"); },
                           [&](const std::string& t) { entered.push_back(t); });
    OpenNow();
    Type(Field(), "CODE42");
    ASSERT_TRUE(Press(ConfirmButton()));
    EXPECT_EQ(entered, (std::vector<std::string>{"CODE42"}));
    // Confirming locks both buttons and the field but leaves the window open, so the caller can
    // finish its work without a second confirmation arriving.
    EXPECT_FALSE(ConfirmButton()->interactable);
    EXPECT_FALSE(CloseButton()->interactable);
    Type(Field(), "X");
    EXPECT_EQ(Field()->text(), "CODE42") << "the field is no longer editable";
    EXPECT_FALSE(Press(ConfirmButton()));
    EXPECT_EQ(entered.size(), 1u);

    // The caller ends the wait by enabling the buttons again, and the close action from the
    // original request still applies.
    notice->EnableButtons(true);
    EXPECT_TRUE(Press(CloseButton()));
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
}

TEST_F(NoticeTest, AMessageAfterAPromptHidesTheFieldAndRestoresTheMessagePlacement) {
    // The same background serves both layouts: every Configure call moves and resizes it to the
    // rectangle of its kind.
    engine::UIRect* background = notice->_ui.backgroundImage;
    notice->ConfigureInput("Tip Passowrd", CustomInputSettings(5, 3), {}, [](const std::string&) {});
    EXPECT_TRUE(notice->_ui.inputInitialized);
    EXPECT_EQ(background->sizeDelta, notice->_ui.inputRect.sizeDelta);
    notice->Configure("Wrong password, try another one!", [] {}, nullptr);
    EXPECT_FALSE(notice->_ui.inputInitialized);
    EXPECT_FALSE(Field()->gameObject().activeSelf());
    EXPECT_EQ(background->sizeDelta, notice->_ui.noticeRect.sizeDelta);
    EXPECT_EQ(background->anchoredPosition, notice->_ui.noticeRect.pos);
    // If both rectangles had the same size, the size checks above would pass without any switch
    // taking place.
    EXPECT_NE(notice->_ui.noticeRect.sizeDelta, notice->_ui.inputRect.sizeDelta);
}

TEST_F(NoticeTest, TheExtraLineShowsAnEntryUntilTheNextText) {
    SlotReference prize("Kaya unlocked", "currency:red");
    notice->Configure("Here is your reward!", [] {}, nullptr);
    // The entry is set after the message because a new text clears the extra line; in the other
    // order it would be gone at once.
    notice->Configure(&prize);
    EXPECT_TRUE(notice->_ui.slotInitialized);
    EXPECT_EQ(notice->_ui.iconText->text, "Kaya unlocked");
    EXPECT_TRUE(notice->_ui.iconText->gameObject().activeSelf());
    EXPECT_EQ(notice->_ui.iconImage->sprite(), "currency:red");
    notice->Configure("Reward has already been delivered today!", [] {}, nullptr);
    EXPECT_FALSE(notice->_ui.slotInitialized);
    EXPECT_FALSE(notice->_ui.iconText->gameObject().activeSelf());
    notice->Configure(&prize);
    // A null entry removes the extra line and leaves the message alone.
    notice->Configure(nullptr);
    EXPECT_FALSE(notice->_ui.iconText->gameObject().activeSelf());
}

TEST_F(NoticeTest, HideButtonsShowsOrHidesBoth) {
    notice->Configure("Loading next game", [] {}, [] {});
    // The argument is the visibility the buttons receive: false hides both and true shows both.
    notice->HideButtons(false);
    EXPECT_FALSE(CloseButton()->gameObject().activeSelf());
    EXPECT_FALSE(ConfirmButton()->gameObject().activeSelf());
    notice->HideButtons(true);
    EXPECT_TRUE(CloseButton()->gameObject().activeSelf());
    EXPECT_TRUE(ConfirmButton()->gameObject().activeSelf());
}

// The registration flow as the account screens run it through the INotice seam: a prompt, a
// refusal shown as a message, and the prompt again.
TEST_F(NoticeTest, APromptARefusalAndThePromptAgainChainThroughCloseAndOpen) {
    INotice& seam = *notice;
    std::vector<std::string> tried;
    // Declared before it is assigned, so that the lambda can capture it by reference and pass
    // itself on for the next round. It has to outlive the callbacks that use it.
    std::function<void()> prompt;
    prompt = [&] {
        seam.ConfigureTittle("Register");
        seam.ConfigureInput("Choose Google Play nickname", CustomInputSettings(12, 3), {}, [&](const std::string& name) {
            tried.push_back(name);
            // The refusal is set up in the close callback, once the prompt has gone, so its text
            // does not replace the prompt's while that is still on screen.
            seam.Close([&] {
                seam.ConfigureTittle("Error");
                // Confirming the refusal closes it and passes prompt as the close callback, which
                // configures and opens the first window again.
                seam.Configure("Name in use, try another", {}, [&] { seam.Close(prompt); });
                seam.Open({});
            });
        });
        seam.Open({});
    };
    prompt();
    Settle();
    Type(Field(), "Nova");
    ASSERT_TRUE(Press(ConfirmButton()));
    Settle();
    EXPECT_EQ(notice->_ui.tittleText->text, "Error");
    EXPECT_FALSE(Visible(Field()));
    EXPECT_TRUE(notice->IsOpen());
    ASSERT_TRUE(Press(ConfirmButton()));
    Settle();
    EXPECT_EQ(notice->_ui.tittleText->text, "Register");
    EXPECT_TRUE(Visible(Field()));
    // The new ConfigureInput empties the field; otherwise "Nova" would still stand in front of the
    // second name.
    EXPECT_TRUE(Field()->text().empty());
    Type(Field(), "Vega");
    ASSERT_TRUE(Press(ConfirmButton()));
    // The name is recorded during the press itself, so the second refusal does not have to appear
    // before this check.
    EXPECT_EQ(tried, (std::vector<std::string>{"Nova", "Vega"}));
}

TEST_F(NoticeTest, AWaitingNoticeHasNoButtonsAndClosesWhenTheCallerIsDone) {
    notice->ConfigureTittle("Connecting");
    // With both actions null the player has no way to dismiss the notice; it stays until the
    // caller closes it.
    notice->Configure("Connecting to server, please wait..", nullptr, nullptr);
    bool opened = false;
    notice->Open([&] { opened = true; });
    Settle();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(Visible(CloseButton()));
    EXPECT_FALSE(Visible(ConfirmButton()));
    bool closed = false;
    notice->Close([&] { closed = true; });
    // The notice counts as closed as soon as Close is called, while the callback is checked after
    // the closing has settled.
    EXPECT_FALSE(notice->IsOpen());
    Settle();
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace arena::testing
