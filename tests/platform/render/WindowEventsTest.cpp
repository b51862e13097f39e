/*
 * Pushes synthetic SDL events at a window on the dummy video driver, then ticks the engine and
 * checks what arrived: key state and text in its input, clicks on a button, a request to quit. The
 * fixture gives the window and the canvas the same 320x180 size, so event pixels and UI units
 * agree. Events wait in SDL's queue until a tick picks them up, so each window test pushes first
 * and ticks afterwards. The raster test at the end needs no window; it compares whole offscreen
 * frames.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Engine.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/SdlRenderBackend.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/WorldText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UISystem.hpp"
#include "platform/window/Window.hpp"

namespace engine {
namespace {

// SDL events pushed into a real (dummy-driver) window reach the engine's input and the UI.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Must run before InstallWindow, because SDL reads the variable when its video part
        // starts; the 1 replaces a value already set outside.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowOptions o;
        o.audio = false;
        o.width = 320;
        o.height = 180;
        ASSERT_TRUE(InstallWindow(e, o));
        // A fatal failure here makes gtest skip the test body, so no test pushes events without a
        // window.
        ASSERT_TRUE(e.Get<Window>()->windowed());
        GameObject* canvas = e.CreateObject("canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {320, 180};
        GameObject* b = e.CreateObject("button");
        b->transform().SetParent(&canvas->transform());
        // Covers window pixels 0..100 across and 0..50 down, so (20, 20) hits it and (300, 170)
        // misses.
        b->AddComponent<UIRect>()->Place({0, 1}, {100, 50}, {0, 0}, {0, 1});  // top-left corner
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    // SDL_PushEvent copies the event, so a local is enough; it returns 1 when queued and 0 when
    // filtered out. The assert leaves only this helper, and the calling test runs on, marked as
    // failed.
    static void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = key;
        // Derived from the key symbol, so both codes always describe the same key.
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        return ev;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        return ev;
    }
    Engine e;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(WindowEvents, KeyboardAndTextReachTheInput) {
    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(Key(SDL_KEYDOWN, SDLK_a));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "hé", sizeof text.text.text);
    Push(text);
    e.Tick(1.0 / 60);
    e.Tick(1.0 / 60);  // keys pressed during frame 1's delivery show from frame 2
    EXPECT_TRUE(e.input().GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(e.input().GetKey(KeyCode::A));
    EXPECT_EQ(e.input().inputString(), "hé");
    Push(Key(SDL_KEYUP, SDLK_a));
    e.Tick(1.0 / 60);
    e.Tick(1.0 / 60);
    // Only A was released, so it reports the key-up while Escape, never released, still counts as
    // held.
    EXPECT_TRUE(e.input().GetKeyUp(KeyCode::A));
    EXPECT_TRUE(e.input().GetKey(KeyCode::Escape));
}

TEST_F(WindowEvents, MouseAndTouchPressControls) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 20, 20));
    // Press and release wait in the queue together, and a single tick must still turn them into
    // one click.
    Push(Mouse(SDL_MOUSEBUTTONUP, 20, 20));
    e.Tick(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 300, 170));  // outside the button
    Push(Mouse(SDL_MOUSEBUTTONUP, 300, 170));
    e.Tick(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.1f;  // 32 px
    finger.tfinger.y = 0.1f;  // 18 px
    Push(finger);
    // Reusing the struct keeps finger id and position, so down and up form one tap in place.
    finger.type = SDL_FINGERUP;
    Push(finger);
    e.Tick(1.0 / 60);
    EXPECT_EQ(clicks, 2);
}

TEST_F(WindowEvents, ClosingTheWindowAsksTheEngineToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    e.Tick(1.0 / 60);
    // The result is dereferenced next, so a missing request has to stop the test here.
    ASSERT_TRUE(e.quitRequested());
    EXPECT_EQ(*e.quitRequested(), 0);
}

// Drawing in bands on several threads gives exactly the single-threaded frame.
TEST(SoftwareBands, ThreadsDoNotChangeThePicture) {
    // Builds a new engine, scene and backend per call, so the thread count is the only difference
    // between two pictures.
    auto render = [](int threads) {
        Engine e;
        GameObject* cam = e.CreateObject("camera");
        cam->AddComponent<Camera>()->orthographicSize = 1.5f;
        for (int i = 0; i < 6; ++i) {
            GameObject* g = e.CreateObject("thing");
            g->transform().SetPosition({-2.0f + 0.8f * i, -0.6f + 0.25f * i});
            const char* sprites[] = {"sprite:ryo/1/0", "aura",   "effect:explosion",
                                     "technique:ball", "rank:9", "spark"};
            auto* r = g->AddComponent<SpriteRenderer>(sprites[i]);
            // Gives the orders 0, 1, 2, 0, 1, 2, so objects share an order in pairs.
            r->sortingOrder = i % 3;
        }
        auto* tag = e.CreateObject("tag")->AddComponent<WorldText>();
        tag->text = "<color=yellow>[#1]</color> across the bands";
        tag->fontSize = 0.3f;
        auto b = SdlRenderBackend::CreateOffscreen(300, 200);
        b->SetRasterThreads(threads);
        DrawFrame(e, *b);
        RgbaImage img;
        b->ReadPixels(img);
        return img.pixels;
    };
    auto one = render(1);
    // Compared byte for byte with no tolerance; the 200 rows divide evenly by 4 but not by 3.
    EXPECT_EQ(render(4), one);
    EXPECT_EQ(render(3), one);
}

}  // namespace
}  // namespace engine
