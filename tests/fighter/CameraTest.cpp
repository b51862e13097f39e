// The arena camera: screen-shape margins, following with bounds and ceiling, and the death zoom.
#include <gtest/gtest.h>

#include "FighterFixture.hpp"
#include "arena/Map.hpp"
#include "arena/PlayerCamera.hpp"
#include "fighter/CameraEffects.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/RenderWorld.hpp"

namespace arena::test {
namespace {

// Drives the arena camera and the death zoom through one shared view, so a size written by either
// is read from the same `orthographicSize`. A test can load the map's bounds, ceiling, size and
// start position with Configure, hand over a target with OwnerIt, then run frames and read where
// the camera settled. The screen size has to be set before Configure, which works the margin into
// the bounds. The map reaches four units either way, so a margin shows equally on both sides.
class CameraTest : public FighterWorld {
protected:
    CameraTest() {
        view = camera->gameObject().AddComponent<engine::Camera>();
        camera->_camera = view;
        cameraEffects->cameraParam = view;
        map.Min_x = -4.0f;
        map.Max_x = 4.0f;
        map.cameraSize = 2.5f;
        map.cameraLimite = 3.0f;
        map.cameraStartPos = {1.0f, 0.5f};
    }
    void Screen(int w, int h) { engine::RenderWorld::Of(e).SetScreenSize(w, h); }
    engine::Vector2 At() const { return camera->gameObject().transform().position(); }
    /// A followed object (no physics) put at `p`.
    engine::GameObject* Target(engine::Vector2 p) {
        engine::GameObject* t = e.CreateObject("Target");
        t->transform().SetPosition(p);
        return t;
    }

    engine::Camera* view = nullptr;
    Map map;
};

// The margin goes by bands of aspect ratio: 16:9 and 1.85 give 1.1, 2.0 and 2.09 give 0.55, and
// the ratios tried below, between and above them give none. Configure moves each bound outwards by
// it, so 1280x720 turns 4 and -4 into 5.1 and -5.1.
TEST_F(CameraTest, TheScreenShapeWidensTheBounds) {
    struct Case {
        float aspect, margin;
    } cases[] = {
        {16.0f / 9.0f, 1.1f}, {1.85f, 1.1f},        {1.9f, 0.0f},        {1.99f, 0.0f}, {2.0f, 0.55f},
        {2.09f, 0.55f},       {19.5f / 9.0f, 0.0f}, {4.0f / 3.0f, 0.0f}, {1.69f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerCamera::AspectMargin(c.aspect), c.margin) << c.aspect;

    Screen(1280, 720);
    camera->Configure(map);
    EXPECT_FLOAT_EQ(camera->max_x, 5.1f);
    EXPECT_FLOAT_EQ(camera->min_x, -5.1f);
    EXPECT_FLOAT_EQ(view->orthographicSize, 2.5f);
    EXPECT_FLOAT_EQ(camera->maxCameraY, 3.0f);
    EXPECT_EQ(At(), engine::Vector2(1.0f, 0.5f));
    // A 4:3 screen has no margin. Configuring again starts from the map's own values, so the
    // earlier 1.1 does not stay in the bounds.
    Screen(1024, 768);
    camera->Configure(map);
    EXPECT_FLOAT_EQ(camera->max_x, 4.0f);
    EXPECT_FLOAT_EQ(camera->min_x, -4.0f);
}

TEST_F(CameraTest, FollowingIsSmoothAndStaysInsideTheBoundsAndBelowTheCeiling) {
    Screen(1024, 768);  // no margin
    camera->Configure(map);
    view->orthographicSize = 1.0f;  // a zoom left over from a death
    engine::GameObject* t = Target({0.0f, 0.0f});
    // Taking a target also puts the camera on it at once, so the smoothing below starts from a
    // known (0, 0).
    camera->OwnerIt(t);
    EXPECT_FLOAT_EQ(view->orthographicSize, 2.5f);  // the map's size again
    EXPECT_TRUE(camera->followPlayer);
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(At(), engine::Vector2(0.0f, 0.0f));

    t->transform().SetPosition({2.0f, 1.0f});
    Frames(3);
    EXPECT_GT(At().x, 0.0f);
    EXPECT_LT(At().x, 2.0f);  // on its way, not there at once
    Frames(180);
    EXPECT_NEAR(At().x, 2.0f, 1e-3f);
    EXPECT_NEAR(At().y, 1.0f, 1e-3f);

    struct Case {
        engine::Vector2 target;
        engine::Vector2 settles;
    } cases[] = {
        {{9.0f, 0.0f}, {4.0f, 0.0f}},      // right bound
        {{-9.0f, 0.0f}, {-4.0f, 0.0f}},    // left bound
        {{0.0f, 20.0f}, {0.0f, 3.0f}},     // the ceiling
        {{0.0f, -30.0f}, {0.0f, -30.0f}},  // no floor
    };
    // The target moves from one extreme to the next, and 240 frames let the camera settle before
    // it is read. Each axis is limited separately.
    for (const Case& c : cases) {
        t->transform().SetPosition(c.target);
        Frames(240);
        EXPECT_NEAR(At().x, c.settles.x, 1e-3f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(At().y, c.settles.y, 1e-3f) << c.target.x << "," << c.target.y;
    }

    // The offset is subtracted from the target's position.
    camera->ajuste = {0.5f, -0.5f};
    // (1, 1) minus (0.5, -0.5) is (0.5, 1.5): a negative y offset puts the camera above its
    // target.
    t->transform().SetPosition({1.0f, 1.0f});
    Frames(240);
    EXPECT_NEAR(At().x, 0.5f, 1e-3f);
    EXPECT_NEAR(At().y, 1.5f, 1e-3f);

    camera->GoodByeCamera();
    t->transform().SetPosition({-2.0f, 0.0f});
    Frames(30);
    EXPECT_NEAR(At().x, 0.5f, 1e-3f);
    EXPECT_FALSE(camera->enabled());
    // Following resumes with the target kept from OwnerIt, and the offset still applies: -2 minus
    // 0.5 is -2.5.
    camera->FollowPlayer();
    Frames(240);
    EXPECT_NEAR(At().x, -2.5f, 1e-3f);
}

TEST_F(CameraTest, CrossedBoundsPutTheCameraOnTheRightBound) {
    // Set directly, since Configure on this map always leaves the left bound below the right. A
    // target at 1.5 breaks both limits, being above 1 and below 2.
    camera->max_x = 1.0f;
    camera->min_x = 2.0f;
    camera->maxCameraY = 10.0f;
    // Between the two bounds: the right bound is tested first.
    engine::GameObject* t = Target({1.5f, 0.0f});
    camera->OwnerIt(t);
    Frames(2);
    EXPECT_FLOAT_EQ(At().x, 1.0f);
    t->transform().SetPosition({5.0f, 0.0f});
    Frames(2);
    EXPECT_FLOAT_EQ(At().x, 1.0f);
}

TEST_F(CameraTest, TheDeathZoomBlendsOverHalfASecondAndEndsOnItsTarget) {
    cameraEffects->defaultSize = 2.5f;
    cameraEffects->toSize = 1.5f;
    view->orthographicSize = 2.5f;
    // Starting the zoom leaves the size alone until a frame runs.
    cameraEffects->OnDeathEffect();
    EXPECT_TRUE(cameraEffects->Zooming());
    EXPECT_FLOAT_EQ(view->orthographicSize, 2.5f);
    Frames(15);  // a quarter second: half way
    EXPECT_NEAR(view->orthographicSize, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cameraEffects->finalValue, view->orthographicSize);
    // Frame 29 of the 30 is still blending and frame 31 is past the end. Frame 30 is not checked,
    // because rounding in the summed frame times could put it on either side.
    Frames(14);
    EXPECT_TRUE(cameraEffects->Zooming());
    EXPECT_GT(view->orthographicSize, 1.5f);
    Frames(2);
    EXPECT_FALSE(cameraEffects->Zooming());
    EXPECT_FLOAT_EQ(view->orthographicSize, 1.5f);
    EXPECT_FLOAT_EQ(cameraEffects->finalValue, 1.5f);
}

TEST_F(CameraTest, TheLocalFightersDeathZoomsAndStopsTheCameraASecondLater) {
    Screen(1280, 720);
    camera->Configure(map);
    cameraEffects->defaultSize = 2.5f;
    cameraEffects->toSize = 1.5f;
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(camera->target.get(), &p->gameObject());
    EXPECT_FLOAT_EQ(view->orthographicSize, 2.5f);
    // Damage of 2 exceeds a full life of 1, so this one hit kills.
    p->Health()->OnDamage(2.0f, 9);
    Frames(31);
    EXPECT_FLOAT_EQ(view->orthographicSize, 1.5f);
    EXPECT_TRUE(camera->followPlayer);
    // 61 frames after the hit is just over one second. The zoom ended at about half of that, with
    // the camera still following.
    Frames(30);
    EXPECT_FALSE(camera->followPlayer);
    EXPECT_FALSE(camera->enabled());
}

}  // namespace
}  // namespace arena::test
