/*
 * Draws small scenes into a 200x100 offscreen backend and checks single pixels, along with camera
 * conversions, cull counters and trail point counts. The fixture replaces the shared art library
 * with a tiny test one and puts the old one back afterwards. With ten world units over 100 pixels
 * and the camera at the origin, world (x, y) lands on pixel (100 + 10x, 50 - 10y), which is where
 * the pixel coordinates in the tests come from. Every Draw call renders the scene afresh, so a
 * changed component shows in the next pixel read.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/render/SdlRenderBackend.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "platform/render/WorldText.hpp"

namespace engine {
namespace {

// Test art: a red box whose right half is green (to see mirroring), a blue box, a yellow beam material.
std::shared_ptr<const ArtLibrary> TestArt() {
    auto lib = std::make_shared<ArtLibrary>();
    // Later parts paint over earlier ones: the green rect is 1 wide and centred at 0.5, so it
    // covers x 0..1 of the red one's -1..1.
    lib->LoadText(R"({
      "materials": {"beam": {"startColor": "#ffff00", "endColor": "#ffff00"}},
      "sprites": {
        "box": {"parts": [{"shape": "rect", "size": [2, 2], "color": "#ff0000"},
                          {"shape": "rect", "size": [1, 2], "center": [0.5, 0], "color": "#00ff00"}]},
        "blue": {"parts": [{"shape": "rect", "size": [1, 1], "color": "#0000ff"}]}
      }})",
                  "test-art.json");
    lib->Validate();
    return lib;
}

class WorldDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is shared beyond this fixture, so the old one is kept for TearDown, which
        // gtest runs even after a fatal failure in SetUp.
        previous_ = ArtLibrary::Shared();
        ArtLibrary::SetShared(TestArt());
        backend = SdlRenderBackend::CreateOffscreen(200, 100);
        ASSERT_TRUE(backend);
        GameObject* cam = e.CreateObject("camera");
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 5.0f;  // 10 units tall: 10 pixels per unit at 100 pixels
        camera->backgroundColor = Color::Black();
    }
    void TearDown() override { ArtLibrary::SetShared(previous_); }

    // Renders without ticking the engine, so drawing does not advance time for trails. The whole
    // frame stays in image, and a test can go on to read other pixels from it.
    Color32 Draw(int x, int y) {
        backend->BeginFrame(Color::Black());
        RenderWorld::Of(e).Draw(*backend);
        backend->EndFrame();
        backend->ReadPixels(image);
        return image.At(x, y);
    }
    // The name serves both as object name and as the key of the sprite in the art library.
    SpriteRenderer* Sprite(const char* name, Vector2 at, int order = 0) {
        GameObject* g = e.CreateObject(name);
        g->transform().SetPosition(at);
        auto* r = g->AddComponent<SpriteRenderer>(name);
        r->sortingOrder = order;
        return r;
    }

    Engine e;
    std::unique_ptr<SdlRenderBackend> backend;
    Camera* camera = nullptr;
    RgbaImage image;
    std::shared_ptr<const ArtLibrary> previous_;
};

TEST_F(WorldDrawing, OrthographicSizeIsHalfTheViewHeight) {
    // Nothing is drawn in this test, so the size is given by hand. Aspect 200 / 100 = 2 and view
    // width 10 * 2 = 20 follow from it.
    RenderWorld::Of(e).SetScreenSize(200, 100);
    camera->transform().SetPosition({3, 1});
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    RectF view = camera->ViewWorldRect();
    EXPECT_FLOAT_EQ(view.h, 10.0f);
    EXPECT_FLOAT_EQ(view.w, 20.0f);
    // The camera's own position must land in the middle of the screen, wherever the camera stands.
    Vector2 centre = camera->WorldToScreenPoint({3, 1});
    EXPECT_FLOAT_EQ(centre.x, 100.0f);
    EXPECT_FLOAT_EQ(centre.y, 50.0f);
    Vector2 up = camera->WorldToScreenPoint({4, 2});  // one unit right and up: 10 px right, 10 px up
    EXPECT_FLOAT_EQ(up.x, 110.0f);
    EXPECT_FLOAT_EQ(up.y, 40.0f);
    Vector2 back = camera->ScreenToWorldPoint(up);
    EXPECT_NEAR(back.x, 4.0f, 1e-4f);
    EXPECT_NEAR(back.y, 2.0f, 1e-4f);
}

TEST_F(WorldDrawing, NegativeScaleMirrorsTheSprite) {
    SpriteRenderer* box = Sprite("box", {0, 0});
    // Box spans x 90..110 on screen; its right half (100..110) is green.
    EXPECT_EQ(Draw(105, 50), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(Draw(95, 50), (Color32{255, 0, 0, 255}));
    box->transform().SetLocalScale({-1, 1});
    EXPECT_EQ(Draw(105, 50), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(Draw(95, 50), (Color32{0, 255, 0, 255}));
    box->flipX = true;  // flipping a mirrored sprite undoes the mirror
    EXPECT_EQ(Draw(105, 50), (Color32{0, 255, 0, 255}));
}

TEST_F(WorldDrawing, SortingOrderTintAndAlpha) {
    // Blue is created first but has the higher order, so the first check shows that order decides
    // and not creation. Blue covers pixels 95..105, so x = 98 lies on both blue and the red half
    // of the box.
    SpriteRenderer* blue = Sprite("blue", {0, 0}, 5);
    SpriteRenderer* box = Sprite("box", {0, 0}, 1);
    EXPECT_EQ(Draw(98, 50), (Color32{0, 0, 255, 255}));  // higher order on top
    blue->sortingOrder = 0;
    EXPECT_EQ(Draw(98, 50), (Color32{255, 0, 0, 255}));
    box->color = {1, 1, 1, 0.5f};  // half transparent over the blue
    Color32 mixed = Draw(98, 50);
    // Half of red 255 over half of blue 255 gives about 128 and 127; the tolerance of 2 leaves
    // room for rounding.
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 127, 2);
    // Colours multiply per channel: green (0, 1, 0) times (1, 0, 0) is black. Alpha is back at 1,
    // so no blue shines through.
    box->color = {1, 0, 0, 1};  // tint: green part becomes black
    EXPECT_EQ(Draw(105, 50), (Color32{0, 0, 0, 255}));
    box->gameObject().SetActive(false);  // inactive objects are not drawn
    EXPECT_EQ(Draw(98, 50), (Color32{0, 0, 255, 255}));
}

TEST_F(WorldDrawing, InvisibleRenderersAreSkipped) {
    Sprite("box", {0, 0});
    Sprite("box", {100, 0});  // far outside the view
    // The pixel is ignored; the call is made to fill the counters. The view spans x -10..10, while
    // the second box spans 99..101.
    Draw(0, 0);
    EXPECT_EQ(RenderWorld::Of(e).lastDrawn(), 1u);
    EXPECT_EQ(RenderWorld::Of(e).lastCulled(), 1u);
}

TEST_F(WorldDrawing, UnknownSpritesDrawNothing) {
    Sprite("no-such-sprite", {0, 0});
    // The sprite would have covered this pixel, so the clear colour here means that nothing was
    // painted.
    EXPECT_EQ(Draw(100, 50), (Color32{0, 0, 0, 255}));
}

TEST_F(WorldDrawing, TrailsFollowTheObjectAndAgeOut) {
    GameObject* head = e.CreateObject("beam");
    auto* trail = head->AddComponent<TrailRenderer>();
    trail->SetMaterial("beam");
    trail->time = 0.5f;
    // A constant width of 1 reaches half a unit to each side, which on screen is y 45..55 around
    // the centre line.
    trail->startWidth = trail->endWidth = 1.0f;
    for (int i = 0; i < 10; ++i) {
        head->transform().SetPosition({-5.0f + i, 0});
        // Ten ticks of 0.02 add up to 0.2 seconds, below the 0.5 lifetime, so no point expires
        // while the head moves from x = -5 to 4.
        e.Tick(0.02);
    }
    EXPECT_GE(trail->pointCount(), 9u);
    EXPECT_EQ(Draw(70, 50), (Color32{255, 255, 0, 255}));  // x = -3 lies on the ribbon
    EXPECT_EQ(Draw(70, 40), (Color32{0, 0, 0, 255}));      // a unit above it does not
    e.TickFor(0.6, 0.05);                                  // the object stands still: older points expire
    // One point is allowed to remain, as the head is still there; 0.6 seconds of standing still
    // outlasts the lifetime of all the earlier ones.
    EXPECT_LE(trail->pointCount(), 1u);
    // A negative lifetime drops everything at once (pooled beams are cleared this way).
    head->transform().SetPosition({2, 0});
    e.Tick(0.02);
    trail->time = -1;
    e.Tick(0.02);
    EXPECT_EQ(trail->pointCount(), 0u);
    // With a long lifetime, tiny ticks and twice as many moves as kMaxPoints, it is the cap and
    // not age that limits the count.
    trail->time = 5;
    for (int i = 0; i < 2 * static_cast<int>(TrailRenderer::kMaxPoints); ++i) {
        head->transform().SetPosition({static_cast<float>(i) * 0.1f, 0});
        e.Tick(0.001);
    }
    EXPECT_EQ(trail->pointCount(), TrailRenderer::kMaxPoints);
}

TEST_F(WorldDrawing, WorldTextShowsRichTextUnmirrored) {
    GameObject* tag = e.CreateObject("tag");
    tag->transform().SetLocalScale({-1, 1});  // a mirrored fighter's name tag stays readable
    auto* text = tag->AddComponent<WorldText>();
    text->text = "<color=#00ff00>MMM</color>";
    text->fontSize = 3.0f;
    // Keeps shadow pixels out of the colour count below.
    text->shadowColor = Color::Clear();
    // Called to fill image; the returned corner pixel does not matter.
    Draw(0, 0);
    size_t green = 0, other = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Color32 p = image.At(x, y);
            // Blended glyph edges such as (0, 120, 0) pass neither test, so they count neither as
            // green nor as a foreign colour.
            if (p.g > 200 && p.r < 50)
                ++green;
            else if (p.r > 50 || p.b > 50)
                ++other;
        }
    EXPECT_GT(green, 50u);
    EXPECT_EQ(other, 0u);
}

}  // namespace
}  // namespace engine
