/*
 * Runs a window's opening and closing animation on engine time and checks its fade, scale,
 * position and end events. Each test starts a direction, ticks the engine for part or all of the
 * 0.3 second duration, and reads the progress or the recorded events. Waits that should finish an
 * animation run a little past its end, so frame steps cannot leave it just short.
 */
#include "UiFixture.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Tween.hpp"

namespace engine {
namespace {

// Gives each test a window with a canvas group to fade and a tween that moves it 300 units up as
// it opens. The end events are recorded in the order they are raised.
class TweenTest : public testing::UiFixture {
protected:
    void SetUp() override {
        window = Box("window", 100, 100, 400, 300);
        group = window->AddComponent<CanvasGroup>();
        tween = window->AddComponent<Tween>();
        tween->duration = 0.3f;
        tween->animatePosition = true;
        tween->closedPosition = {100, -200};
        tween->openPosition = {100, 100};
        tween->onOpenEnd.AddListener([this] { events.push_back("opened"); });
        tween->onCloseEnd.AddListener([this] { events.push_back("closed"); });
    }
    GameObject* window = nullptr;
    CanvasGroup* group = nullptr;
    Tween* tween = nullptr;
    std::vector<std::string> events;
};

TEST_F(TweenTest, OpenAndCloseRunTheirCourseAndRaiseTheirEndEvents) {
    tween->PlayOpen();
    // PlayOpen applies the closed state at once, before any tick, so the window is not seen fully
    // open for a frame.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(window->transform().localScale().x, tween->closedScale.x);
    e.TickFor(0.2);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(tween->isPlaying());
    // The total is now 0.35 seconds, past the duration of 0.3.
    e.TickFor(0.15);
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(window->GetComponent<UIRect>()->anchoredPosition, (Vector2{100, 100}));
    EXPECT_EQ(window->transform().localScale(), (Vector2{1, 1}));
    tween->Play();  // the next animation after an opening is the closing
    e.TickFor(0.35);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    e.TickFor(1.0);
    EXPECT_EQ(events.size(), 2u);  // each end is raised once
}

TEST_F(TweenTest, ClosingHalfwayTurnsRoundWithoutTheOpeningEnd) {
    tween->PlayOpen();
    e.TickFor(0.15);
    float progress = tween->progress();
    tween->PlayClose();
    EXPECT_FLOAT_EQ(tween->progress(), progress);  // no jump
    // Only the half already opened has to be undone, about 0.15 seconds, so 0.2 is enough where a
    // full closing would need 0.3.
    e.TickFor(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

TEST_F(TweenTest, ADisabledTweenWaitsAndScaledTimeIsIgnoredByDefault) {
    tween->PlayOpen();
    tween->SetEnabled(false);
    // One second is over three times the duration, so the opening would have ended if disabled
    // time counted.
    e.TickFor(1.0);
    EXPECT_TRUE(events.empty());
    tween->SetEnabled(true);
    e.time().timeScale = 0.0f;  // a paused game still animates its windows
    e.TickFor(0.35);
    EXPECT_EQ(events, (std::vector<std::string>{"opened"}));
    tween->useUnscaledTime = false;
    tween->PlayClose();
    // With scaled time and a time scale of 0 the closing never advances, so the earlier "opened"
    // stays the only event.
    e.TickFor(0.5);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TweenTest, DelayAndEasing) {
    tween->delay = 0.1f;
    tween->openEase = Ease::Linear;
    tween->animateScale = false;
    tween->PlayOpen();
    e.TickFor(0.1);
    EXPECT_NEAR(tween->progress(), 0.0f, 0.02f);
    e.TickFor(0.15);
    EXPECT_NEAR(tween->progress(), 0.5f, 0.02f);
    // Halfway from -200 to 100 is -50. The tolerance of 6 is the 0.02 allowed for progress times
    // the 300 units travelled.
    EXPECT_NEAR(window->GetComponent<UIRect>()->anchoredPosition.y, -50.0f, 6.0f);
    // OutQuad is 1 - (1 - t)², so 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots
    // Input beyond 1 is limited first; squaring 2 would give 4.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 2.0f), 1.0f);
}

TEST_F(TweenTest, EndListenersMayChainTheNextAnimation) {
    int opens = 0;
    tween->onOpenEnd.AddListener([&] {
        // The closing starts while the opening's end event is still being raised, and must not be
        // lost when that event returns. Both runs take 0.6 seconds, within the 0.7 ticked below.
        if (++opens == 1) tween->PlayClose();
    });
    tween->PlayOpen();
    e.TickFor(0.7);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed"}));
}

}  // namespace
}  // namespace engine
