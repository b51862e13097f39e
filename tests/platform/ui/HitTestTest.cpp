#include "UiFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/RectMask.hpp"

namespace engine {
namespace {

class HitTest : public testing::UiFixture {
protected:
    // Two overlapping buttons: "back" (0..200) and "front" (100..300) added later, so on top.
    void SetUp() override {
        back = Box("back", 0, 0, 200, 100)->AddComponent<Button>();
        front = Box("front", 100, 0, 200, 100)->AddComponent<Button>();
        back->onClick.AddListener([this] { ++backClicks; });
        front->onClick.AddListener([this] { ++frontClicks; });
    }
    Button* back = nullptr;
    Button* front = nullptr;
    int backClicks = 0, frontClicks = 0;
};

TEST_F(HitTest, TheTopmostGraphicTakesThePointer) {
    EXPECT_EQ(ui.Raycast(Screen(150, 50)), &front->gameObject());
    EXPECT_EQ(ui.Raycast(Screen(50, 50)), &back->gameObject());
    EXPECT_EQ(ui.Raycast(Screen(500, 50)), nullptr);
    EXPECT_TRUE(ui.Click(Screen(150, 50)));
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // Clicking a control by name goes through the same hit test: the covered one is not reached
    // at its centre (100, 50 lies under the front button), so it does not fire.
    EXPECT_FALSE(ui.Click(*back));
    EXPECT_EQ(backClicks, 0);
    EXPECT_EQ(frontClicks, 2);
}

TEST_F(HitTest, CanvasGroupsDecideBlockingAndInteraction) {
    struct Case {
        const char* name;
        bool blocks, interactable;
        int front, back;  // clicks each gets from one press at (150, 50)
    };
    for (Case c :
         {Case{"normal", true, true, 1, 0}, Case{"not interactable: swallowed", true, false, 0, 0},
          Case{"not blocking: passes through", false, true, 0, 1}, Case{"neither", false, false, 0, 1}}) {
        auto* group = front->gameObject().GetComponent<CanvasGroup>();
        if (!group) group = front->gameObject().AddComponent<CanvasGroup>();
        group->blocksRaycasts = c.blocks;
        group->interactable = c.interactable;
        frontClicks = backClicks = 0;
        ui.Click(Screen(150, 50));
        EXPECT_EQ(frontClicks, c.front) << c.name;
        EXPECT_EQ(backClicks, c.back) << c.name;
    }
}

TEST_F(HitTest, GroupsApplyToWholeBranchesAndCanBeIgnored) {
    GameObject* panel = Box("panel", 400, 0, 300, 300, nullptr, false);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    auto* inner = Box("inner", 0, 0, 100, 100, panel)->AddComponent<Button>();
    int clicks = 0;
    inner->onClick.AddListener([&] { ++clicks; });
    EXPECT_FALSE(inner->IsInteractable());
    ui.Click(*inner);
    EXPECT_EQ(clicks, 0);
    auto* own = inner->gameObject().AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_TRUE(inner->IsInteractable());
    ui.Click(*inner);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, InteractableFlagAndDisabledButtons) {
    front->interactable = false;
    EXPECT_TRUE(ui.Click(*front));  // the press reaches it…
    EXPECT_EQ(frontClicks, 0);      // …but it does not act
    EXPECT_EQ(backClicks, 0);       // and nothing below gets it
    front->interactable = true;
    front->gameObject().SetActive(false);
    ui.Click(Screen(150, 50));
    EXPECT_EQ(backClicks, 1);  // inactive objects are not hit at all
}

TEST_F(HitTest, MasksClipHitsAndCanvasesStackBySortingOrder) {
    GameObject* view = Box("view", 400, 400, 100, 100, nullptr, false);
    view->AddComponent<RectMask>();
    auto* wide = Box("wide", -100, 0, 300, 100, view)->AddComponent<Button>();
    EXPECT_EQ(ui.Raycast(Screen(450, 450)), &wide->gameObject());
    EXPECT_EQ(ui.Raycast(Screen(350, 450)), nullptr);  // the part outside the mask is not there

    GameObject* top = e.CreateObject("Top canvas");
    top->AddComponent<Canvas>()->sortingOrder = 10;
    GameObject* cover = e.CreateObject("cover");
    cover->transform().SetParent(&top->transform());
    cover->AddComponent<UIRect>()->Stretch();
    cover->AddComponent<Image>(Color::Clear());  // invisible but blocking, as a modal backdrop is
    EXPECT_EQ(ui.Raycast(Screen(150, 50)), cover);
    ui.Click(Screen(150, 50));
    EXPECT_EQ(frontClicks, 0);
    cover->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.Raycast(Screen(150, 50)), &front->gameObject());
}

TEST_F(HitTest, PressAndReleaseMustLandOnTheSameControl) {
    ui.PointerDown(Screen(150, 50));
    ui.PointerUp(Screen(50, 50));  // released over the back button
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(backClicks, 0);
    // Two fingers press two controls at once.
    ui.PointerDown(Screen(250, 50), 0);
    ui.PointerDown(Screen(50, 50), 1);
    EXPECT_TRUE(front->pressed());
    EXPECT_TRUE(back->pressed());
    ui.PointerUp(Screen(250, 50), 0);
    ui.PointerUp(Screen(50, 50), 1);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);
    EXPECT_FALSE(front->pressed());
}

TEST_F(HitTest, AControlDestroyedWhilePressedIsForgotten) {
    ui.PointerDown(Screen(150, 50));
    e.DestroyImmediate(&front->gameObject());
    EXPECT_FALSE(ui.PointerUp(Screen(150, 50)));
    EXPECT_EQ(backClicks, 0);
}

TEST_F(HitTest, ScaledBranchesAreHitWhereTheyAreDrawn) {
    GameObject* win = Box("window", 600, 200, 200, 200);
    auto* b = win->AddComponent<Button>();
    win->transform().SetLocalScale({0.5f, 0.5f});  // shrinks towards its pivot, the corner (600, 200)
    EXPECT_EQ(ui.Raycast(Screen(650, 250)), win);
    EXPECT_EQ(ui.Raycast(Screen(750, 350)), nullptr);  // inside the unscaled box, outside the drawn one
    auto r = ui.ScreenRectOf(*win);
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->w, 100.0f);
    EXPECT_TRUE(ui.Click(*b));
}

TEST_F(HitTest, CanvasScalesWithTheScreen) {
    ui.SetScreenSize(2560, 1440);  // twice the reference resolution
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_EQ(ui.Raycast({300, 1440 - 100}), &front->gameObject());  // canvas (150, 50)
    ui.SetScreenSize(1280, 1440);  // narrower: the blend of width and height ratios
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-4f);
}

}  // namespace
}  // namespace engine
