/*
 * Runs the engine with a window, lets it save a screenshot and checks chosen pixels of the PNG,
 * both offscreen and under SDL's dummy video driver. The tests install the window first, then
 * build the scene, then let the frame loop run until the screenshot ends it. The fixture supplies
 * the output path and puts back the shared art library that the scene replaces. Further tests
 * cover a failing save, argument parsing and headless mode.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/window/Window.hpp"
#include "ScratchFolder.hpp"

namespace engine {
namespace {

// A small scene: dark blue sky, a red square sprite in the middle, a white UI panel in the top-left.
void BuildScene(Engine& e) {
    auto lib = std::make_shared<ArtLibrary>();
    lib->LoadText(
        R"({"sprites": {"square": {"parts": [{"shape": "rect", "size": [2, 2], "color": "#ff2020"}]}}})",
        "screenshot-art.json");
    // This replaces process-wide state, so a test that builds the scene needs the fixture to
    // restore it.
    ArtLibrary::SetShared(lib);
    GameObject* cam = e.CreateObject("camera");
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 5;
    c->backgroundColor = Color::FromBytes(10, 20, 60);
    GameObject* sq = e.CreateObject("square");
    sq->AddComponent<SpriteRenderer>("square");
    GameObject* canvas = e.CreateObject("canvas");
    auto* cv = canvas->AddComponent<Canvas>();
    // Equal to the 160x120 window, so the panel's 40x20 units come out as 40x20 pixels.
    cv->referenceResolution = {160, 120};
    GameObject* panel = e.CreateObject("panel");
    panel->transform().SetParent(&canvas->transform());
    panel->AddComponent<UIRect>()->Place({0, 1}, {40, 20}, {0, 0}, {0, 1});
    panel->AddComponent<Image>(Color::White());
}

class Screenshot : public ::testing::Test {
protected:
    // Saved before the test body runs. TearDown also runs after a failed assertion, so the test's
    // library doesn't leak into later tests.
    void SetUp() override { previous_ = ArtLibrary::Shared(); }
    void TearDown() override { ArtLibrary::SetShared(previous_); }

    void ExpectScene() {
        RgbaImage img;
        std::string error;
        // A failed assertion here leaves only this helper, which is enough because the callers do
        // nothing after it.
        ASSERT_TRUE(ReadPng(file_, img, &error)) << error;
        ASSERT_EQ(img.width, 160);
        ASSERT_EQ(img.height, 120);
        EXPECT_EQ(img.At(150, 110), (Color32{10, 20, 60, 255}));  // sky
        EXPECT_EQ(img.At(80, 60), (Color32{255, 32, 32, 255}));   // the square, 2 units = 24 px wide
        // The camera shows 2 * 5 = 10 units over 120 pixels, or 12 pixels per unit. The square
        // therefore reaches 12 pixels from the centre, and 13 is just outside.
        EXPECT_EQ(img.At(80 + 13, 60), (Color32{10, 20, 60, 255}));
        EXPECT_EQ(img.At(5, 5), (Color32{255, 255, 255, 255}));  // the UI panel on top
        EXPECT_EQ(img.At(45, 5), (Color32{10, 20, 60, 255}));
    }

    // Must stay declared before file_, whose initializer uses it; members are initialized in
    // declaration order.
    test_support::ScratchFolder scratch_{"arena-screenshot"};
    const std::filesystem::path file_ = scratch_ / "shot.png";
    std::shared_ptr<const ArtLibrary> previous_;
};

TEST_F(Screenshot, OffscreenRunWritesThePngAfterNFramesAndQuits) {
    Engine e;
    WindowOptions o;
    o.offscreen = true;
    o.audio = false;
    o.width = 160;
    o.height = 120;
    o.screenshot = file_;
    o.screenshotFrames = 3;
    ASSERT_TRUE(InstallWindow(e, o));
    BuildScene(e);
    // Two of the three requested frames are run by hand to show that nothing is saved or ended
    // early. The loop then needs one more, which makes framesDrawn 3.
    e.Tick(1.0 / 60);
    e.Tick(1.0 / 60);
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_FALSE(e.quitRequested());
    EXPECT_EQ(RunFrameLoop(e), 0);
    EXPECT_EQ(e.Get<Window>()->framesDrawn(), 3u);
    ExpectScene();
}

TEST_F(Screenshot, WindowUnderTheDummyVideoDriver) {
    // SDL reads this when its video system starts, so it has to be set before InstallWindow. The 1
    // overwrites an existing value.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine e;
    WindowOptions o;
    o.audio = false;
    o.width = 160;
    o.height = 120;
    o.screenshot = file_;
    ASSERT_TRUE(InstallWindow(e, o));
    BuildScene(e);
    EXPECT_EQ(RunFrameLoop(e), 0);
    ExpectScene();
}

TEST_F(Screenshot, AnUnwritablePathEndsTheRunWithAFailure) {
    Engine e;
    WindowOptions o;
    o.offscreen = true;
    o.audio = false;
    o.width = 64;
    o.height = 64;
    o.screenshot = "/nonexistent-folder/shot.png";
    ASSERT_TRUE(InstallWindow(e, o));
    // The result is 1 where the successful runs give 0, so a failed save still ends the loop and
    // can be told from success.
    EXPECT_EQ(RunFrameLoop(e), 1);
}

TEST(WindowArguments, ReadTheirValuesAndLeaveTheRest) {
    std::vector<std::string> args = {"--screenshot", "a.png",   "--frames", "5", "--offscreen",
                                     "--size",       "640x360", "--mode",   "x"};
    WindowOptions o;
    std::string error;
    ASSERT_TRUE(ParseWindowArguments(args, o, &error)) << error;
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.screenshotFrames, 5);
    EXPECT_TRUE(o.offscreen);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    // Recognized options and their values are removed from args, and the unknown pair stays in its
    // order.
    EXPECT_EQ(args, (std::vector<std::string>{"--mode", "x"}));
    // The first element names its type because the compiler can't deduce one from nested braces
    // alone. "10x10" has the same form as the accepted "640x360", so it is refused for its values.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--frames"},
                                         {"--frames", "0"},
                                         {"--frames", "5x"},
                                         {"--size", "10x10"},
                                         {"--size", "640"},
                                         {"--screenshot"}}) {
        WindowOptions o2;
        EXPECT_FALSE(ParseWindowArguments(bad, o2, &error)) << bad[0];
    }
}

TEST(WindowHeadless, NothingIsOpenedButUiStillWorks) {
    Engine e;
    WindowOptions o;
    o.headless = true;
    // False here means that no window exists, not that the engine is unusable: the Tick below
    // still has to work.
    EXPECT_FALSE(InstallWindow(e, o));
    EXPECT_EQ(e.Get<Window>(), nullptr);
    e.Tick(1.0 / 60);  // frames run without drawing
}

}  // namespace
}  // namespace engine
