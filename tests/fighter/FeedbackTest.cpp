// The fighter's hit feedback: flash, recoil, shake and hit-stop after a loss of life, the guard
// while blocking, dust on a dash; none of it touches the fighter's state.
#include <gtest/gtest.h>

#include "FighterFixture.hpp"
#include "arena/PlayerCamera.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/FighterFeedback.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleField.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "techniques/HitFeedback.hpp"

namespace arena::test {
namespace {

class Feedback : public FighterWorld {
protected:
    Feedback() {
        engine::GameObject* cam = e.CreateObject("Camera");
        camera = cam->AddComponent<engine::Camera>();
        feel = cam->AddComponent<HitFeedback>();
        feel->camera = camera;
        feel->particles = e.CreateObject("Particles")->AddComponent<engine::ParticleField>(256);
    }
    engine::Camera* camera = nullptr;
    HitFeedback* feel = nullptr;
};

TEST_F(Feedback, AHeavyHitFlashesRecoilsShakesAndFreezesThenSettles) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_TRUE(p);
    auto* fb = p->gameObject().GetComponent<FighterFeedback>();
    ASSERT_TRUE(fb && fb->body);
    const engine::Vector2 rest = fb->body->offset;
    const engine::Vector2 where = p->transform().position();

    p->Health()->OnDamage(0.15f, 99);
    Frame();
    EXPECT_GT(fb->body->flash, 0.5f);
    EXPECT_GT(fb->body->tilt, 1.0f);
    EXPECT_LT(fb->body->offset.x, rest.x);
    EXPECT_TRUE(feel->Frozen());
    EXPECT_GT(camera->shake.magnitude(), 0.0f);
    EXPECT_FLOAT_EQ(feel->particles->timeScale, 0.0f);
    // The camera's object and the fighter's body stay where the rules put them.
    EXPECT_EQ(camera->transform().position(), engine::Vector2{});

    Frames(30);
    EXPECT_FALSE(feel->Frozen());
    EXPECT_FLOAT_EQ(feel->particles->timeScale, 1.0f);
    EXPECT_FLOAT_EQ(fb->body->flash, 0.0f);
    EXPECT_FLOAT_EQ(fb->body->tilt, 0.0f);
    EXPECT_EQ(fb->body->offset, rest);
    EXPECT_EQ(camera->shake, engine::Vector2{});
    EXPECT_NEAR(p->transform().position().x, where.x, 1e-4f);

    // A light hit shakes a little less and does not freeze.
    p->Health()->OnDamage(0.02f, 99);
    Frame();
    EXPECT_FALSE(feel->Frozen());
    EXPECT_GT(fb->body->flash, 0.5f);
}

TEST_F(Feedback, TheGuardShowsWhileBlockingAndADashKicksUpDust) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_TRUE(p);
    auto* fb = p->gameObject().GetComponent<FighterFeedback>();
    ASSERT_TRUE(fb && fb->guard);
    EXPECT_FALSE(fb->guard->gameObject().activeSelf());
    p->Animation()->UpdateAnimation("B");
    Frames(8);
    EXPECT_TRUE(fb->guard->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(fb->GuardShown(), 1.0f);
    p->Animation()->UpdateAnimation("I");
    Frames(8);
    EXPECT_FALSE(fb->guard->gameObject().activeSelf());

    feel->particles->Clear();
    p->Animation()->UpdateAnimation("R");
    Frame();
    EXPECT_GT(feel->particles->Alive(), 0u);
}

}  // namespace
}  // namespace arena::test
