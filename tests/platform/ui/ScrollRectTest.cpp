#include "UiFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectMask.hpp"
#include "platform/ui/ScrollRect.hpp"

namespace engine {
namespace {

// A 200×200 vertical scroll view at (100, 100) whose content is 200×1000, anchored at its top.
class ScrollRectTest : public testing::UiFixture {
protected:
    void SetUp() override {
        GameObject* view = Box("view", 100, 100, 200, 200);
        view->AddComponent<RectMask>();
        GameObject* content = Box("content", 0, 0, 200, 1000, view, false);
        auto* r = content->GetComponent<UIRect>();
        r->Place({0, 1}, {200, 1000}, {0, 0}, {0, 1});
        row = Box("row", 0, 900, 200, 100, content)->AddComponent<Button>();  // the top row
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = r;
        scroll->inertia = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { positions.push_back(p.y); });
    }
    ScrollRect* scroll = nullptr;
    Button* row = nullptr;
    std::vector<float> positions;
};

TEST_F(ScrollRectTest, NormalisedPositionRunsFromTopOneToBottomZero) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 800.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 600.0f);
    scroll->SetVerticalNormalizedPosition(7.0f);  // limited to [0, 1]
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollRectTest, ValueChangedIsRaisedOncePerChangeAtTheEndOfTheFrame) {
    e.Tick(1.0 / 60);
    ASSERT_EQ(positions.size(), 1u);  // the first frame reports where it starts
    e.Tick(1.0 / 60);
    EXPECT_EQ(positions.size(), 1u);  // nothing moved
    scroll->SetVerticalNormalizedPosition(0.5f);
    scroll->SetVerticalNormalizedPosition(0.4f);
    EXPECT_EQ(positions.size(), 1u);
    e.Tick(1.0 / 60);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NEAR(positions.back(), 0.4f, 1e-5f);
    scroll->content->sizeDelta.y = 2000;  // content grew: the position changes with it
    e.Tick(1.0 / 60);
    EXPECT_EQ(positions.size(), 3u);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithinItsBounds) {
    ui.Drag(Screen(200, 150), Screen(200, 250));  // drag up by 100: content moves up, showing lower rows
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 100.0f);
    ui.Drag(Screen(200, 150), Screen(200, 1150));  // far beyond the end: stops at the bottom
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    ui.Drag(Screen(200, 250), Screen(200, 150));
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 700.0f);
    scroll->content->anchoredPosition.x = 55;  // horizontal movement is not allowed: left alone
    ui.Drag(Screen(200, 150), Screen(300, 150));
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.x, 55.0f);
}

TEST_F(ScrollRectTest, ADragThatStartsOnAButtonScrollsWithoutClicking) {
    int clicks = 0;
    row->onClick.AddListener([&] { ++clicks; });
    ui.Drag(Screen(200, 250), Screen(200, 150));  // starts on the top row, moves beyond the threshold
    EXPECT_EQ(clicks, 0);
    scroll->SetVerticalNormalizedPosition(1.0f);
    ui.Click(Screen(200, 250));  // a tap still clicks
    EXPECT_EQ(clicks, 1);
    ui.Drag(Screen(200, 250), Screen(200, 255));  // a move under the threshold is still a tap
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollRectTest, WheelScrollsAndContentOutsideTheViewCannotBeHit) {
    EXPECT_TRUE(ui.Scroll(Screen(200, 200), {0, -2}));  // wheel towards the user: scroll down
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 2 * scroll->scrollSensitivity);
    EXPECT_FALSE(ui.Scroll(Screen(600, 600), {0, -2}));
    // The top row now sits partly above the view: its hidden part is masked out.
    EXPECT_EQ(ui.Raycast(Screen(200, 310)), nullptr);
}

TEST_F(ScrollRectTest, ShortContentSitsAtTheTop) {
    scroll->content->sizeDelta.y = 50;
    scroll->content->anchoredPosition.y = -30;
    e.Tick(1.0 / 60);
    RectF c = scroll->content->LayoutRect(), v = scroll->gameObject().GetComponent<UIRect>()->LayoutRect();
    EXPECT_FLOAT_EQ(c.yMax(), v.yMax());
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollRectTest, InertiaCarriesOnAfterADragAndSlowsDown) {
    scroll->inertia = true;
    ui.PointerDown(Screen(200, 150));
    for (int i = 1; i <= 5; ++i) {
        e.Tick(1.0 / 60);
        ui.PointerMove(Screen(200, 150.0f + 10.0f * i));
    }
    ui.PointerUp(Screen(200, 200));
    float released = scroll->content->anchoredPosition.y;
    EXPECT_GT(scroll->velocity().y, 0.0f);
    e.Tick(1.0 / 60);
    float after = scroll->content->anchoredPosition.y;
    EXPECT_GT(after, released);
    e.TickFor(10.0);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
}

}  // namespace
}  // namespace engine
