// The technique pool: reuse, configuration from the design and the caster, movement, lifetime,
// silent release and attachment.
#include "TechniqueWorld.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "techniques/BasicSpecialArt.hpp"
#include "techniques/ComplexSpecialArt.hpp"
#include "techniques/TechniqueLayers.hpp"

namespace arena::test {
namespace {

using Pool = TechniqueWorld;

// The fixture warms two balls and one beam, so the first two casts must use existing objects and
// only the third may create one.
TEST_F(Pool, AFullPoolGrowsByOneAndAReleasedObjectIsReusedFirst) {
    const TechniqueProperty ball = Ball();
    ASSERT_EQ(pool->PooledCount(TechniqueType::EnergyBall), 2u);
    // Counts all engine objects, not just pooled ones, so a cast that built something outside the
    // pool's list would show up too.
    const size_t objects = e.ObjectCount();

    TechniqueComponent* a = Cast(ball);
    TechniqueComponent* b = Cast(ball);
    EXPECT_EQ(pool->PooledCount(TechniqueType::EnergyBall), 2u);
    EXPECT_EQ(e.ObjectCount(), objects);
    TechniqueComponent* c = Cast(ball);
    EXPECT_EQ(pool->PooledCount(TechniqueType::EnergyBall), 3u);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    // Released in the opposite order to the casts. A pool that handed out the latest or the
    // earliest release would have to be told apart from one that scans its list, and taking `b`
    // first here would reveal reuse by release order.
    pool->DisableTechnique(*b);
    pool->DisableTechnique(*a);
    EXPECT_EQ(Cast(ball), a);  // the first free one in list order
    EXPECT_EQ(Cast(ball), b);
    EXPECT_EQ(pool->PooledCount(TechniqueType::EnergyBall), 3u);
    EXPECT_EQ(pool->InUseCount(TechniqueType::EnergyBall), 3u);
    // The beam list is separate.
    EXPECT_EQ(pool->PooledCount(TechniqueType::Blast), 1u);
}

// Uses a caster facing left with an uneven offset, so a missed mirroring or a swapped axis changes
// the result.
TEST_F(Pool, AnObjectIsConfiguredFromTheDesignAndTheCaster) {
    TechniqueProperty ball = Ball(TechniqueDamageType::SmallBall);
    ball.collider.offSet = {0.05f, 0.02f};
    ball.collider.radius = 0.07f;
    ball.layer = 6;
    Caster caster;
    caster.position = {1.0f, 2.0f};
    caster.offset = {0.5f, 0.1f};
    caster.direction = -1.0f;
    caster.power = 12.5f;
    caster.networkId = 33;
    TechniqueComponent* c = Cast(ball, caster);
    ASSERT_NE(c, nullptr);
    const TechniqueConfiguration& cfg = *c->configuration;

    EXPECT_TRUE(c->enable);
    EXPECT_TRUE(cfg.specialObject->activeSelf());
    // Only the x offset follows the direction: 1.0 + 0.5 * -1 = 0.5, while y is simply 2.0 + 0.1 =
    // 2.1.
    EXPECT_EQ(cfg.specialObject->transform().position(), engine::Vector2(0.5f, 2.1f));
    EXPECT_EQ(cfg.specialObject->transform().localScale(), engine::Vector2(-1.0f, 1.0f));
    EXPECT_FLOAT_EQ(cfg.ObjectScale(), -1.0f);
    EXPECT_EQ(c->movement->MoveDirection(), engine::Vector2(-1.0f, 0.0f));
    // The collider keeps the offset as designed, with x still positive although the caster faces
    // left; the facing is carried by the root's scale.
    EXPECT_EQ(cfg.baseCollider->offset(), engine::Vector2(0.05f, 0.02f));
    EXPECT_FLOAT_EQ(cfg.baseCollider->radius(), 0.07f);
    // What a fighter that is hit reads.
    const ITechniqueHit& hit = cfg;
    EXPECT_EQ(hit.HitDamageType(), TechniqueDamageType::SmallBall);
    EXPECT_FLOAT_EQ(hit.SpecialPower(), 12.5f);
    EXPECT_EQ(hit.PlayerNetworkId(), 33);
    // The ball look: body image and its drawing order.
    EXPECT_EQ(c->art->BaseRenderer()->sprite(), "sprite:tech/test-body");
    EXPECT_EQ(c->art->BaseRenderer()->sortingOrder, 6);
}

// One row of the layer and tag table: who casts, and what the head must then carry.
struct LayerCase {
    bool local;
    int casterLayer;
    int headLayer;
    const char* tag;
    // The opposite tag, checked for absence because a reused object could still hold it from the
    // previous case.
    const char* notTag;
};

TEST_F(Pool, TheHeadTakesTheLayerAndTagOfItsCaster) {
    // The tag depends only on `local`. The layer depends on the caster's layer first: 12 and 13
    // give the team layers for local and remote casters alike, and other layers fall back to
    // kLocal or kReplica. The last row shows that even layer 0 takes that fallback.
    const LayerCase cases[] = {
        {true, 10, techniquelayers::kLocal, techniquetags::kPlayerTechnique,
         techniquetags::kOpponentTechnique},
        {false, 16, techniquelayers::kReplica, techniquetags::kOpponentTechnique,
         techniquetags::kPlayerTechnique},
        {true, 12, techniquelayers::kTeam1, techniquetags::kPlayerTechnique,
         techniquetags::kOpponentTechnique},
        {false, 12, techniquelayers::kTeam1, techniquetags::kOpponentTechnique,
         techniquetags::kPlayerTechnique},
        {true, 13, techniquelayers::kTeam2, techniquetags::kPlayerTechnique,
         techniquetags::kOpponentTechnique},
        {false, 13, techniquelayers::kTeam2, techniquetags::kOpponentTechnique,
         techniquetags::kPlayerTechnique},
        {false, 0, techniquelayers::kReplica, techniquetags::kOpponentTechnique,
         techniquetags::kPlayerTechnique},
    };
    const TechniqueProperty ball = Ball();
    const TechniqueProperty beam = Beam();
    for (const LayerCase& lc : cases) {
        // Both types run through each row, since balls and beams come from separate pool lists and
        // may have different head objects.
        for (const TechniqueProperty* p : {&ball, &beam}) {
            Caster caster;
            caster.local = lc.local;
            caster.layer = lc.casterLayer;
            TechniqueComponent* c = Cast(*p, caster);
            ASSERT_NE(c, nullptr);
            const engine::GameObject& head = c->configuration->HeadTransform()->gameObject();
            SCOPED_TRACE(::testing::Message() << "local " << lc.local << " caster layer " << lc.casterLayer
                                              << " type " << static_cast<int>(p->type));
            EXPECT_EQ(head.layer(), lc.headLayer);
            EXPECT_TRUE(head.HasTag(lc.tag));
            EXPECT_FALSE(head.HasTag(lc.notTag));
            // Released straight away, so the next case reuses the same object with other tags.
            pool->DisableTechnique(*c);
        }
    }
    // One ball at a time was in use, so the seven rows never needed more than the two warm
    // objects.
    EXPECT_EQ(pool->PooledCount(TechniqueType::EnergyBall), 2u);
}

// Both shots are cast to the left, but they travel differently: the ball gets a direction of (-1,
// 0) in the world, while the beam's head moves along +x inside a root that is scaled by -1.
TEST_F(Pool, ABallFliesInTheWorldAndABeamHeadWithinItsMirroredRoot) {
    const TechniqueProperty ball = Ball(TechniqueDamageType::EnergyBall, 6.0f);
    const TechniqueProperty beam = Beam(3.0f);
    Caster left;
    left.direction = -1.0f;
    left.position = {0.0f, 3.0f};
    TechniqueComponent* b = Cast(ball, left);
    TechniqueComponent* s = Cast(beam, left);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(s, nullptr);
    // A beam always has the direction (1, 0); the root's scale mirrors it.
    EXPECT_EQ(s->movement->MoveDirection(), engine::Vector2(1.0f, 0.0f));
    EXPECT_EQ(s->configuration->specialObject->transform().localScale(), engine::Vector2(-1.0f, 1.0f));
    // The head starts at the beam's start, mirrored with the root.
    EXPECT_NEAR(HeadPosition(*s).x, -0.15f, 1e-5f);

    Frames(30);  // half a second
    // Speed 6 for 0.5 seconds is 3 units, to the left from x = 0. The looser tolerance on x allows
    // for rounding summed over 30 steps; y must not drift.
    EXPECT_NEAR(HeadPosition(*b).x, -3.0f, 1e-3f);
    EXPECT_NEAR(HeadPosition(*b).y, 3.0f, 1e-5f);
    // The beam covers 3 * 0.5 = 1.5 units beyond its mirrored start, ending at -1.65.
    EXPECT_NEAR(HeadPosition(*s).x, -0.15f - 1.5f, 1e-3f);
    EXPECT_NEAR(s->configuration->specialObject->transform().position().x, 0.0f, 1e-6f);  // the root stays

    // A design that does not move stays where it was put and never joins the per-frame list.
    TechniqueProperty mine = Ball(TechniqueDamageType::EnergyBall, 0.0f, 4.0f);
    // Speed 0 makes the fixture switch `settings.move` off, which is what keeps the object from
    // registering for movement.
    TechniqueComponent* m = Cast(mine);
    EXPECT_FALSE(m->movement->Registered());
    Frames(10);
    // Still at the default caster position after ten frames, well inside its four-second lifetime.
    EXPECT_EQ(HeadPosition(*m), engine::Vector2(0.0f, 1.0f));
}

TEST_F(Pool, ALifetimeEndsTheObjectSilentlyAndRunsTheFinishCallbackOnce) {
    const TechniqueProperty ball = Ball(TechniqueDamageType::EnergyBall, 1.0f, 0.5f);
    int finished = 0;
    TechniqueComponent* c = Cast(ball, {}, [&finished] { ++finished; });
    // Half a second is 30 frames, so the object must still live after 29. The next step runs two
    // frames instead of one, so that rounding of the summed frame times cannot decide the result.
    Frames(29);
    EXPECT_TRUE(c->enable);
    EXPECT_EQ(finished, 0);
    Frames(2);
    EXPECT_FALSE(c->enable);
    EXPECT_FALSE(c->configuration->specialObject->activeSelf());
    EXPECT_FALSE(c->movement->Registered());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Showing().empty());  // no explosion at the end of a lifetime
    // Another second of frames would expose a timer or callback left running on the released
    // object.
    Frames(60);
    EXPECT_EQ(finished, 1);

    // A design without a lifetime lives until it is released.
    TechniqueProperty forever = Ball(TechniqueDamageType::EnergyBall, 1.0f, 0.0f);
    TechniqueComponent* f = Cast(forever, {}, [&finished] { ++finished; });
    // Five seconds without an end. The counter is shared with the first cast, so it must stay at
    // 1.
    Frames(300);
    EXPECT_TRUE(f->enable);
    EXPECT_EQ(finished, 1);
}

TEST_F(Pool, SilentReleaseStopsTheLifetimeAndIsHarmlessTwice) {
    const TechniqueProperty ball = Ball(TechniqueDamageType::EnergyBall, 1.0f, 0.3f);
    int finished = 0;
    TechniqueComponent* c = Cast(ball, {}, [&finished] { ++finished; });
    // Three frames into a lifetime of 0.3 seconds, or 18 frames, so the timer is certainly still
    // pending at the release.
    Frames(3);
    pool->DisableTechnique(*c);
    EXPECT_FALSE(c->enable);
    EXPECT_FALSE(c->configuration->LifetimeRunning());
    // Releasing a free object must change nothing; the in-use count at the end has to be 0 and
    // must not wrap below it.
    pool->DisableTechnique(*c);
    EXPECT_FALSE(c->enable);
    // Runs far past the frame on which the lifetime would have ended, to prove that the timer was
    // stopped and not just ignored once.
    Frames(60);
    EXPECT_EQ(finished, 0);  // a silent release never reports
    EXPECT_TRUE(Showing().empty());
    EXPECT_EQ(pool->InUseCount(TechniqueType::EnergyBall), 0u);
}

TEST_F(Pool, AnAttachedObjectFollowsItsTargetAndIsNotMirrored) {
    engine::GameObject* fighter = e.CreateObject("Fighter");
    fighter->transform().SetPosition({2.0f, 1.0f});
    engine::GameObject* body = e.CreateObject("Body");
    body->transform().SetParent(&fighter->transform(), false);
    body->transform().SetLocalScale({-1.0f, 1.0f});  // facing left

    // No speed and no lifetime, so any change of position below comes from the parent alone.
    TechniqueProperty beam = Beam(0.0f, 0.0f);
    Caster caster;
    caster.position = {2.0f, 1.0f};
    caster.direction = -1.0f;
    TechniqueComponent* c = Cast(beam, caster);
    TechniqueConfiguration& cfg = *c->configuration;
    // The cast gave the root a scale of -1 for the left-facing caster. Under a body that is itself
    // scaled by -1 the two would cancel out and the beam would point right, so the scale is set
    // back to 1 after attaching.
    cfg.SetChild(body->transform());
    cfg.SetScale(1.0f);
    EXPECT_TRUE(cfg.OnParent());
    EXPECT_FLOAT_EQ(cfg.ObjectScale(), 1.0f);

    // Only the fighter is moved. The technique hangs on the body, which hangs on the fighter, so
    // it follows through two levels.
    fighter->transform().SetPosition({3.0f, 1.5f});
    EXPECT_EQ(cfg.specialObject->transform().position(), engine::Vector2(3.0f, 1.5f));
    // Mirrored once, by the body it hangs on.
    EXPECT_NEAR(HeadPosition(*c).x, 3.0f - 0.15f, 1e-5f);

    // The explosion offset is not mirrored by an attached object's scale of 1.
    EXPECT_EQ(TechniquePooling::ExplosionPosition(beam, {1.0f, 1.0f}, false, cfg.ObjectScale()),
              engine::Vector2(1.1f, 1.0f));
    // The scale multiplies the x offset: 1.0 + 0.1 * -1 = 0.9.
    EXPECT_EQ(TechniquePooling::ExplosionPosition(beam, {1.0f, 1.0f}, false, -1.0f),
              engine::Vector2(0.9f, 1.0f));
    // With the flag true the player offset (0.0, 0.2) is used in place of (0.1, 0.0), so x stays
    // at 1.0 and y becomes 1.2.
    EXPECT_EQ(TechniquePooling::ExplosionPosition(beam, {1.0f, 1.0f}, true, -1.0f),
              engine::Vector2(1.0f, 1.2f));

    // Release must also detach, or the pooled object would keep following the fighter and its next
    // use would start under the wrong parent.
    pool->DisableTechnique(*c);
    EXPECT_FALSE(cfg.OnParent());
    EXPECT_EQ(cfg.specialObject->transform().parent(), nullptr);
}

// A pooled trail remembers its points, so without clearing, a reused beam would draw a streak from
// where the last one ended to the new start.
TEST_F(Pool, ABeamLookClearsItsTrailOnEveryUse) {
    const TechniqueProperty beam = Beam(3.0f);
    TechniqueComponent* c = Cast(beam);
    auto* art = dynamic_cast<ComplexSpecialArt*>(c->art);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->headSpriteRenderer->sprite(), "sprite:tech/test-head");
    EXPECT_FLOAT_EQ(art->trailRenderer->startWidth, 0.2f);
    EXPECT_FLOAT_EQ(art->trailRenderer->endWidth, 0.1f);
    EXPECT_EQ(art->trailRenderer->sortingOrder, ComplexSpecialArt::kTrailOrder);
    // Straight after the cast the point time is zero or less, which keeps no points. That is how
    // the old trail is dropped; the normal time comes back a few frames later.
    EXPECT_LE(art->trailRenderer->time, 0.0f);
    Frames(4);  // 0.067 s
    EXPECT_FLOAT_EQ(art->trailRenderer->time, ComplexSpecialArt::kTrailPointSeconds);
    Frames(20);
    EXPECT_GT(art->trailRenderer->pointCount(), 0u);

    // Reused: the head is back at the start and the old trail is dropped.
    pool->DisableTechnique(*c);
    TechniqueComponent* again = Cast(beam);
    // The single warm beam is free again, so it must be the same object; otherwise the checks on
    // `art` below would look at the wrong trail.
    ASSERT_EQ(again, c);
    // The local position is compared, so the start of 0.15 applies whatever the root's place or
    // scale.
    EXPECT_NEAR(c->configuration->HeadTransform()->localPosition().x, 0.15f, 1e-6f);
    // One frame is enough to clear the trail but too short for the normal point time to return, so
    // no new points can hide a failure.
    Frame();
    EXPECT_EQ(art->trailRenderer->pointCount(), 0u);
}

TEST_F(Pool, ABallLookRunsTheAlternativesAnimationOrNone) {
    TechniqueProperty ball = Ball();
    // Copied from the first entry and appended, which makes it alternative 1; only the sprite and
    // animation differ.
    TechniqueArtProperty animated = ball.artConfig[0];
    animated.baseSprite = "sprite:tech/test-animated";
    animated.animation = "anim:tech/test";
    ball.artConfig.push_back(animated);
    Caster second;
    second.alternative = 1;
    auto* art = dynamic_cast<BasicSpecialArt*>(Cast(ball, second)->art);
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(art->animator->enabled());
    EXPECT_EQ(art->BaseRenderer()->sprite(), "sprite:tech/test-animated");
    // The first ball is still in use, so this cast takes another object and does not show whether
    // the animator is turned off on reuse.
    auto* plain = dynamic_cast<BasicSpecialArt*>(Cast(ball)->art);
    EXPECT_FALSE(plain->animator->enabled());
    EXPECT_EQ(plain->BaseRenderer()->sprite(), "sprite:tech/test-body");
    // An alternative the design does not have shows the first (and says so).
    Caster missing;
    // The design has alternatives 0 and 1 only. An index beyond them must not return a null look
    // but fall back to entry 0 and leave a message in the log.
    missing.alternative = 5;
    auto* fallback = dynamic_cast<BasicSpecialArt*>(Cast(ball, missing)->art);
    EXPECT_EQ(fallback->BaseRenderer()->sprite(), "sprite:tech/test-body");
    EXPECT_TRUE(engine::LogSink::Current().Contains("no art alternative 5"));
}

}  // namespace
}  // namespace arena::test
