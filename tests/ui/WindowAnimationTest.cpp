// Window transitions: what is shown when, which callbacks run, and how transitions chain.
#include <string>
#include <vector>

#include "ToolkitTestSupport.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Tween.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/UiAnimationSingle.hpp"
#include "ui/WindowAnimation.hpp"
#include "ui/WindowAnimationMotor.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena::testing {
namespace {

// Builds window frames on the toolkit's canvas, starts transitions through WindowAnimation or
// AnimatedWindow, and checks visibility and callback order as frames are ticked by hand. A test
// asks for a change, looks at the state before any tick, then calls Settle, whose 0.5 s outlasts
// the transition. Callbacks append to the shared events list, so comparing it with a literal
// checks both which ones ran and their order. Callbacks hold references to the fixture and to
// locals of the test, so they have to run before the test body returns.
class WindowAnimationTest : public ToolkitTest {
protected:
    // Passing another frame's animation as shared puts it in the placement, so both windows play
    // on one motor. The default null leaves the builder to supply the frame's own animation, which
    // the tests then reach through f.animation.
    WindowFrame Frame(const std::string& name, WindowAnimation* shared = nullptr) {
        WindowPlacement placement;
        placement.animation = shared;
        return BuildWindowFrame(&canvas->transform(), name, {300.0f, 200.0f}, placement, theme);
    }
    static bool Shown(engine::GameObject* g) { return g && g->activeInHierarchy(); }
    std::vector<std::string> events;
    // The returned action keeps its own copy of the text, so a temporary string is fine, but it
    // writes to events through this fixture.
    Action Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

TEST_F(WindowAnimationTest, OpeningShowsTheWindowOnlyWhenTheTransitionEndsThenRunsTheAction) {
    WindowFrame f = Frame("A");
    bool shownWhenCalled = false;
    // Visibility is sampled inside the callback, because a check after Settle could not tell
    // whether the window appeared before or after the action ran.
    f.animation->ExternalOpen(f.param, [&] {
        shownWhenCalled = Shown(f.window) && Shown(f.backdrop);
        events.push_back("open");
    });
    EXPECT_FALSE(Shown(f.window));
    EXPECT_FALSE(Shown(f.backdrop));
    EXPECT_TRUE(f.animation->_motor->IsPlaying());
    Frames(3);  // well inside the transition
    EXPECT_FALSE(Shown(f.window));
    EXPECT_TRUE(events.empty());
    Settle();
    EXPECT_TRUE(Shown(f.window));
    EXPECT_TRUE(Shown(f.backdrop));
    EXPECT_TRUE(shownWhenCalled);
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
    EXPECT_FALSE(f.animation->_motor->IsPlaying());
    EXPECT_FALSE(Shown(&f.animation->_motor->canvasImage->gameObject())) << "the stand-in is gone once the window is up";
}

// ExternalOpen takes a record and starts at index 0. BaseOpen takes just an index and works on the
// record from the last external call, which is why it comes after ExternalClose(two) here.
TEST_F(WindowAnimationTest, ExternalOpenOpensWindowZeroAndBaseOpenTheOneAsked) {
    WindowFrame f = Frame("A");
    engine::GameObject* second = UiChild(&f.root->transform(), "Second");
    // The second window is hidden by hand first, otherwise the later check that it is not shown
    // would fail whatever ExternalOpen did.
    second->SetActive(false);
    WindowParam two(f.backdrop, {f.window, second});
    f.animation->ExternalOpen(two, {});
    Settle();
    EXPECT_TRUE(Shown(f.window));
    EXPECT_FALSE(Shown(second));
    EXPECT_EQ(two.SelectedWindow(), f.window) << "the caller's record knows which window is up";

    // Window zero is closed and settled before index 1 is opened, so the two transitions do not
    // overlap.
    f.animation->ExternalClose(two, {});
    Settle();
    f.animation->BaseOpen(1, {});
    Settle();
    EXPECT_TRUE(Shown(second));
    EXPECT_FALSE(Shown(f.window));
    EXPECT_EQ(two.SelectedWindow(), second);
}

// Closing is the mirror of opening: the window and backdrop disappear in the call itself, before
// any tick, while the action waits for the transition to end. Three frames are 0.05 s, too early
// for it.
TEST_F(WindowAnimationTest, ClosingHidesAtOnceAndRunsTheActionAfterTheTransition) {
    WindowFrame f = Frame("A");
    f.animation->ExternalOpen(f.param, {});
    Settle();
    f.animation->ExternalClose(f.param, Note("closed"));
    EXPECT_FALSE(Shown(f.window));
    EXPECT_FALSE(Shown(f.backdrop));
    EXPECT_TRUE(events.empty());
    Frames(3);
    EXPECT_TRUE(events.empty());
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(Shown(f.window));
}

// Two frames are about 0.033 s, so the opening is still playing when the close arrives. Its action
// is dropped rather than run early or late, and the window stays hidden after everything has
// settled.
TEST_F(WindowAnimationTest, ACloseRightAfterAnOpenCancelsTheOpeningsActions) {
    WindowFrame f = Frame("A");
    f.animation->ExternalOpen(f.param, Note("open"));
    Frames(2);
    f.animation->ExternalClose(f.param, Note("closed"));
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(Shown(f.window));
    EXPECT_FALSE(Shown(f.backdrop));
}

TEST_F(WindowAnimationTest, ClosingOneWindowThenOpeningTheNextChainsOnOneMotor) {
    WindowFrame a = Frame("A");
    WindowFrame b = Frame("B", a.animation);
    a.animation->ExternalOpen(a.param, {});
    Settle();
    // The next opening starts inside the close action, when the first transition has just ended.
    // Had it been requested beside the close instead, one would have cancelled the other on the
    // shared motor.
    a.animation->ExternalClose(a.param, [&] {
        events.push_back("A closed");
        a.animation->ExternalOpen(b.param, Note("B open"));
    });
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"A closed", "B open"}));
    EXPECT_FALSE(Shown(a.window));
    EXPECT_TRUE(Shown(b.window));
}

// The close begins while the motor is still finishing the opening. Cleanup after the open action
// must therefore leave the new transition alone, or "closed" would be missing from the list.
TEST_F(WindowAnimationTest, ATransitionStartedByAnOpenActionIsNotUndone) {
    WindowFrame f = Frame("A");
    f.animation->ExternalOpen(f.param, [&] {
        events.push_back("open");
        f.animation->ExternalClose(f.param, Note("closed"));
    });
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "closed"}));
    EXPECT_FALSE(Shown(f.window));
}

// With no animation set, Open and Close change visibility and run their actions within the call.
// No frame is ticked between the checks, so any delay would fail them.
TEST_F(WindowAnimationTest, WithoutAMotorWindowsSwitchAtOnce) {
    WindowFrame f = Frame("A");
    AnimatedWindow* window = f.root->AddComponent<AnimatedWindow>();
    window->param = f.param;  // no animation
    window->Open(Note("open"));
    EXPECT_TRUE(window->IsOpen());
    EXPECT_TRUE(Shown(f.backdrop));
    window->Close(Note("closed"));
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(events, (std::vector<std::string>{"open", "closed"}));
}

TEST_F(WindowAnimationTest, AnimatedWindowPlaysThroughItsAnimation) {
    WindowFrame f = Frame("A");
    AnimatedWindow* window = f.root->AddComponent<AnimatedWindow>();
    window->animation = f.animation;
    window->param = f.param;
    // The calls go through the IWindow interface, as code that knows just the interface would make
    // them. IsOpen stays false until the opening transition ends, so it reports what is shown and
    // not what was asked for.
    IWindow& seam = *window;
    seam.Open(Note("open"));
    EXPECT_FALSE(window->IsOpen());
    Settle();
    EXPECT_TRUE(window->IsOpen());
    seam.Close(Note("closed"));
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "closed"}));
}

// ---------------------------------------------------------------- the fading panel

class FadingPanelTest : public ToolkitTest {
protected:
    FadingPanelTest() {
        // The components are added and configured within a build scope, so that the tween's
        // duration and the link from fade to tween are in place before the panel starts.
        engine::Engine::BuildScope scope(e);
        engine::GameObject* panel = UiPlaced(&canvas->transform(), "Banner", {0.5f, 0.5f}, {300.0f, 60.0f});
        group = panel->AddComponent<engine::CanvasGroup>();
        tween = panel->AddComponent<engine::Tween>();
        tween->duration = 0.25f;
        tween->animateScale = false;
        // The tween begins closed, which makes the first fade-in run over its full 0.25 s.
        tween->JumpToClosed();
        fade = panel->AddComponent<UiAnimationSingle>();
        fade->tween = tween;
    }
    engine::CanvasGroup* group = nullptr;
    engine::Tween* tween = nullptr;
    UiAnimationSingle* fade = nullptr;
};

// The stay counts from the end of the fade-in: 0.25 + 2.0 = 2.25 s, the fade-out ends at 2.5 s and
// the actions follow at 2.6 s. The checks fall at 0.3, 2.1, 2.55 and 2.75 s, one in each phase.
TEST_F(FadingPanelTest, FadesInStaysFadesOutThenRunsTheActionsInOrder) {
    std::vector<std::string> ran;
    fade->FadeIn(2.0f, {[&] { ran.push_back("a"); }, [&] { ran.push_back("b"); }});
    e.TickFor(0.3, kFrame);  // fade-in (0.25 s) done
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    e.TickFor(1.8, kFrame);  // still within the two seconds of staying
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    e.TickFor(0.45, kFrame);  // the stay ended and the fade-out (0.25 s) played
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(ran.empty()) << "the actions wait 0.1 s after the fade-out";
    e.TickFor(0.2, kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(tween->enabled());
    e.TickFor(3.0, kFrame);
    EXPECT_EQ(ran.size(), 2u) << "one cycle runs the actions once";
}

// At 0.4 s the first cycle is inside its stay, which lasts from 0.25 to 0.75 s. The second call
// discards the first action, so three more seconds produce just "second".
TEST_F(FadingPanelTest, ANewFadeInReplacesThePendingActions) {
    std::vector<std::string> ran;
    fade->FadeIn(0.5f, {[&] { ran.push_back("first"); }});
    e.TickFor(0.4, kFrame);
    fade->FadeIn(0.5f, {[&] { ran.push_back("second"); }});
    e.TickFor(3.0, kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
}

}  // namespace
}  // namespace arena::testing
