// Bodies: falling and landing, kinematic motion, forces, transform synchronisation, compounds.
#include <cmath>
#include <limits>

#include "PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

// For results that follow from plain arithmetic. Resting heights use wider tolerances because of
// the solver's contact skin.
constexpr float kTol = 1e-4f;

// A static floor whose top surface is at y = 0.5.
GameObject* Floor(Scene& s, int layer = 0) {
    GameObject* floor = s.Object("Ground", {0, 0}, layer);
    // No Rigidbody2D is added, which is what makes this collider static.
    s.Box(floor, {20, 1});
    return floor;
}

TEST(PhysicsBody, FallingBodyLandsOnStaticBoxAndBothSidesHearIt) {
    Scene s;
    GameObject* floor = Floor(s);
    GameObject* ball = s.Object("Ball", {0, 5});
    Rigidbody2D* rb = s.Body(ball, false);
    s.Circle(ball, 0.5f);
    Recorder* ballEars = s.Listen(ball);
    Recorder* floorEars = s.Listen(floor);

    s.Steps(100);  // two seconds: about 0.9 s of fall, then rest

    // Rests on the surface (Box2D keeps a skin of about a centimetre between shapes).
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(ball->transform().position().x, 0.0f, kTol);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    // The ball rests on the floor for about a second, yet each side hears the start of the contact
    // just once.
    EXPECT_EQ(s.journal.Count("Ball", "collide", "Ground"), 1u);
    EXPECT_EQ(s.journal.Count("Ground", "collide", "Ball"), 1u);
    // Normals point from the other side towards the listener; the ball came down fast.
    EXPECT_NEAR(ballEars->lastCollision.normal.y, 1.0f, kTol);
    EXPECT_NEAR(floorEars->lastCollision.normal.y, -1.0f, kTol);
    // Relative velocity is the other side's minus the listener's. A drop of 4 units ends near
    // sqrt(2 * 9.81 * 4) = 8.9 downwards, so the ball reads about +8.9 against a floor at rest.
    EXPECT_GT(ballEars->lastCollision.relativeVelocity.y, 3.0f);
    // The floor has no body, so the ball is told of none, while the floor is given the ball's.
    EXPECT_EQ(ballEars->lastCollision.rigidbody, nullptr);
    EXPECT_EQ(floorEars->lastCollision.rigidbody, rb);
    EXPECT_GE(ballEars->lastCollision.contactCount, 1);
    EXPECT_NEAR(ballEars->lastCollision.contacts[0].point.y, 0.5f, 0.03f);
}

TEST(PhysicsBody, KinematicBodyMovesByItsVelocityOnlyAndPassesThroughStatics) {
    // A kinematic body with only triggers is moved by us rather than by Box2D's solver: both
    // must behave the same, also when the collider changes kind or the body turns dynamic.
    for (bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "trigger only" : "solid");
        Scene s;
        Floor(s);
        GameObject* mover = s.Object("Mover", {0, 0});
        Rigidbody2D* rb = s.Body(mover, true, {2.0f, 1.0f});
        rb->SetGravityScale(3.0f);  // ignored by kinematic bodies
        BoxCollider2D* box = s.Box(mover, {1, 1}, trigger);
        s.Listen(mover);

        // Ten steps of 0.02 s at (2, 1) give (0.4, 0.2). The mover starts inside the floor, so a
        // collision response would show up as a different position or velocity.
        s.Steps(10);
        EXPECT_NEAR(mover->transform().position().x, 0.4f, kTol);
        EXPECT_NEAR(mover->transform().position().y, 0.2f, kTol);
        EXPECT_NEAR(rb->velocity().x, 2.0f, kTol);
        EXPECT_NEAR(rb->velocity().y, 1.0f, kTol);
        EXPECT_EQ(s.journal.Count("Mover", "collide", "Ground"), 0u);

        // Swaps solid for trigger, or back, in mid-motion. Ten more steps must bring x to exactly
        // 0.8, with no step lost or counted twice at the change.
        box->SetTrigger(!trigger);
        s.Steps(10);
        EXPECT_NEAR(mover->transform().position().x, 0.8f, kTol);
        EXPECT_NEAR(rb->velocity().y, 1.0f, kTol);
        // The target replaces the velocity's motion for that step: the mover ends at 5.0, not
        // 5.04, and its velocity survives for the checks below.
        rb->MovePosition({5.0f, 5.0f});
        s.Steps(1);
        EXPECT_NEAR(mover->transform().position().x, 5.0f, kTol);
        EXPECT_NEAR(mover->transform().position().y, 5.0f, kTol);

        // Made dynamic it keeps its velocity and starts to fall.
        rb->SetKinematic(false);
        EXPECT_NEAR(rb->velocity().x, 2.0f, kTol);
        s.Steps(1);
        // The gravity scale set earlier takes effect now: 1 - 3 * 9.81 * 0.02 = 0.4114. In the
        // same step x moves on by 2 * 0.02 to 5.04.
        EXPECT_NEAR(rb->velocity().y, 1.0f - 3.0f * 9.81f * 0.02f, 1e-3f);
        EXPECT_NEAR(mover->transform().position().x, 5.04f, kTol);
        // Made kinematic with zero velocity it stops where it is.
        rb->SetKinematic(true);
        rb->SetVelocity({0, 0});
        Vector2 p = mover->transform().position();
        s.Steps(5);
        // Compared exactly, since a body at rest must not drift even by rounding.
        EXPECT_EQ(mover->transform().position(), p);
    }
}

// One row of the force table: the body's settings, a single push, and the velocity expected from
// them.
struct ForceCase {
    // Also becomes the name of the generated test, so it must be unique and made of letters and
    // digits without spaces.
    const char* name;
    bool kinematic;
    float mass, drag, gravityScale;
    Vector2 startVelocity;
    Vector2 push;
    ForceMode2D mode;
    Vector2 expectedVelocity;  // after one step of 0.02 s
};

class PhysicsForces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForces, OneStepChangesVelocityAsExpected) {
    const ForceCase& c = GetParam();
    Scene s;
    GameObject* go = s.Object("Body", {0, 10});
    Rigidbody2D* rb = s.Body(go, c.kinematic, c.startVelocity);
    s.Circle(go, 0.5f);
    rb->SetMass(c.mass);
    rb->SetDrag(c.drag);
    rb->SetGravityScale(c.gravityScale);
    // Pushes once, after mass, drag and gravity scale are set, so that the step works with the
    // values of the row.
    rb->AddForce(c.push, c.mode);
    s.Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedVelocity.x, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, c.expectedVelocity.y, 1e-3f);
}

// The expected values follow from one 0.02 s step. An impulse of 2 on mass 2 gives 1, while a
// force of 10 on mass 1 gives 10 * 0.02 = 0.2. Drag divides the velocity by 1 + 10 * 0.02 = 1.2.
// Doubled gravity gives -9.81 * 2 * 0.02 = -0.3924. The kinematic row keeps zero despite both a
// push and a gravity scale.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsForces,
    ::testing::Values(
        ForceCase{
            "ImpulseDividedByMass", false, 2.0f, 0.0f, 0.0f, {}, {2, 0}, ForceMode2D::Impulse, {1.0f, 0}},
        ForceCase{
            "ForceActsOverOneStep", false, 1.0f, 0.0f, 0.0f, {}, {10, 0}, ForceMode2D::Force, {0.2f, 0}},
        ForceCase{"DragShrinksVelocity",
                  false,
                  1.0f,
                  10.0f,
                  0.0f,
                  {5, 0},
                  {},
                  ForceMode2D::Force,
                  {5.0f / 1.2f, 0}},
        ForceCase{
            "GravityScaleMultiplies", false, 1.0f, 0.0f, 2.0f, {}, {}, ForceMode2D::Force, {0, -0.3924f}},
        ForceCase{
            "KinematicIgnoresImpulses", true, 1.0f, 0.0f, 1.0f, {}, {5, 5}, ForceMode2D::Impulse, {0, 0}}),
    [](const ::testing::TestParamInfo<ForceCase>& i) { return std::string(i.param.name); });

TEST(PhysicsBody, MovePositionReachesTheTargetInOneStepAndKeepsVelocity) {
    Scene s;
    GameObject* go = s.Object("Mover", {0, 0});
    Rigidbody2D* rb = s.Body(go, true);
    s.Box(go, {1, 1});
    rb->MovePosition({1.0f, 2.0f});
    s.Steps(1);
    EXPECT_NEAR(go->transform().position().x, 1.0f, kTol);
    EXPECT_NEAR(go->transform().position().y, 2.0f, kTol);
    // The jump must not be reported as velocity, or the body would carry on past its target in the
    // steps that follow.
    EXPECT_EQ(rb->velocity(), Vector2(0, 0));
    // The target is used up by one step; with zero velocity the body then stays there.
    s.Steps(3);
    EXPECT_NEAR(go->transform().position().x, 1.0f, kTol);
}

TEST(PhysicsBody, TransformMovedByCodeCarriesTheBodyAlong) {
    Scene s;
    GameObject* go = s.Object("Runner", {0, 0});
    Rigidbody2D* rb = s.Body(go, false, {1.0f, 0.0f});
    rb->SetGravityScale(0);
    s.Circle(go, 0.5f);
    s.Steps(5);
    EXPECT_NEAR(go->transform().position().x, 0.1f, kTol);

    // The next step must start from the new place and still apply the old velocity: 10 + 1 * 0.02
    // = 10.02. If the body kept its own position, the transform would snap back to about 0.12.
    go->transform().SetPosition({10.0f, 3.0f});
    s.Steps(1);
    EXPECT_NEAR(go->transform().position().x, 10.02f, kTol);
    EXPECT_NEAR(go->transform().position().y, 3.0f, kTol);
    EXPECT_NEAR(rb->position().x, 10.02f, kTol);
}

TEST(PhysicsBody, ChildCollidersBelongToTheBodyAndReportToBothObjects) {
    Scene s;
    Floor(s);
    GameObject* hero = s.Object("Hero", {0, 5});
    Rigidbody2D* rb = s.Body(hero, false);
    // Keeps the hero upright, so its resting height depends only on the feet's offset and size.
    rb->SetFreezeRotation(true);
    GameObject* feet = s.Object("Feet", {0, -1}, 0, hero);
    BoxCollider2D* box = s.Box(feet, {1.0f, 0.2f});
    s.Listen(hero);
    s.Listen(feet);

    s.Steps(100);

    // The feet box (bottom 1.1 below the hero) stands on the floor top at 0.5.
    EXPECT_NEAR(hero->transform().position().y, 1.6f, 0.03f);
    // The box sits on the child, but its body is the one found on the parent.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(s.journal.Count("Hero", "collide", "Ground"), 1u);
    EXPECT_EQ(s.journal.Count("Feet", "collide", "Ground"), 1u);
    // Only the hero's body counts; neither the floor nor the child adds one.
    EXPECT_EQ(s.world->bodyCount(), 1u);
}

TEST(PhysicsBody, NotSimulatedBodyStaysAndIsInvisibleToQueries) {
    Scene s;
    GameObject* go = s.Object("Sleeper", {0, 5});
    Rigidbody2D* rb = s.Body(go, false);
    s.Circle(go, 0.5f);
    rb->SetSimulated(false);
    s.Steps(10);
    // Exact equality holds because nothing may write to the transform while the body is out of the
    // simulation.
    EXPECT_EQ(go->transform().position().y, 5.0f);
    EXPECT_EQ(s.world->OverlapCircle({0, 5}, 0.1f), nullptr);

    rb->SetSimulated(true);
    // Asked before any step, so switching simulation on must bring the shape back at once.
    EXPECT_NE(s.world->OverlapCircle({0, 5}, 0.1f), nullptr);
    s.Steps(10);
    EXPECT_LT(go->transform().position().y, 5.0f);
}

TEST(PhysicsBody, MirroredAndScaledObjectsPlaceTheirShapes) {
    Scene s;
    GameObject* go = s.Object("Fighter", {0, 0});
    CircleCollider2D* c = s.Circle(go, 0.5f, false, {1.0f, 0.0f});
    // The mirrored x scale turns the collider's offset of 1 into -1, so the circle must be found
    // on the left and no longer on the right.
    go->transform().SetLocalScale({-1.0f, 1.0f});
    // No step runs in this test, so the changed scale is handed to the world explicitly before the
    // queries.
    s.world->SyncTransforms();
    EXPECT_EQ(s.world->OverlapCircle({-1.0f, 0.0f}, 0.1f), c);
    EXPECT_EQ(s.world->OverlapCircle({1.0f, 0.0f}, 0.1f), nullptr);

    go->transform().SetLocalScale({2.0f, 2.0f});  // offset and radius double
    s.world->SyncTransforms();
    EXPECT_EQ(s.world->OverlapCircle({2.0f, 0.0f}, 0.1f), c);
    // With radius 1 the circle's top is at y = 1, so the probe at 0.95 hits and the one at 1.1
    // misses. Had the radius stayed at 0.5, the first would miss as well.
    EXPECT_EQ(s.world->OverlapCircle({2.0f, 0.95f}, 0.01f), c);
    EXPECT_EQ(s.world->OverlapCircle({2.0f, 1.1f}, 0.01f), nullptr);
}

TEST(PhysicsBody, AddingOrRemovingTheBodyRehomesItsCollidersAtOnce) {
    Scene s;
    Floor(s);
    GameObject* go = s.Object("Crate", {0, 3});
    BoxCollider2D* box = s.Box(go, {1, 1});  // static until the body comes
    // The lid's centre is 0.6 above the crate's and it is 0.2 high, so it lies flush on the
    // crate's top at 0.5.
    GameObject* lid = s.Object("Lid", {0, 0.6f}, 0, go);
    BoxCollider2D* lidBox = s.Box(lid, {1, 0.2f});
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Adding the body must claim the colliders that already exist, on the object and on its child,
    // before any step runs.
    Rigidbody2D* rb = s.Body(go, false);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(lidBox->attachedRigidbody(), rb);
    // Falling the 2 units to rest takes about 0.64 s, so 1.2 s leaves time to settle.
    s.Steps(60);
    float y = go->transform().position().y;
    EXPECT_NEAR(y, 1.0f, 0.03f);  // fell as one body and landed

    // Disabling the body hands its colliders back as static ones at the place they had reached,
    // not where they were created.
    rb->SetEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(s.world->OverlapCircle({0, y}, 0.1f), box);  // static now, where it was
    EXPECT_EQ(s.world->OverlapCircle({0, y + 0.6f}, 0.05f), lidBox);
    s.Steps(10);
    EXPECT_EQ(go->transform().position().y, y);
}

TEST(PhysicsBody, NonFiniteInputsNeverReachTheSimulation) {
    // Positions arrive from the network for replicas: a NaN must not poison the world.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Scene s;
    Floor(s);
    GameObject* go = s.Object("Replica", {0, 3});
    Rigidbody2D* rb = s.Body(go, true, {1, 0});
    CircleCollider2D* c = s.Circle(go, 0.5f);
    s.Steps(1);
    // One step has brought x to 0.02. Each bad value below must be dropped and the last good one
    // kept, so the next step ends at 0.04 with velocity still 1.
    rb->SetVelocity({nan, 0});
    rb->AddForce({inf, 0}, ForceMode2D::Impulse);
    rb->MovePosition({nan, nan});
    rb->SetMass(nan);
    c->SetRadius(nan);
    s.Steps(1);
    EXPECT_NEAR(go->transform().position().x, 0.04f, kTol);
    EXPECT_NEAR(rb->velocity().x, 1.0f, kTol);

    // The transform is written directly here, past the body's setters, so the check has to happen
    // when the body takes over the position.
    go->transform().SetPosition({nan, inf});
    s.Steps(2);
    EXPECT_TRUE(std::isfinite(rb->position().x));
    // A finite position must bring the replica back: one step from 2 at velocity 1 gives 2.02, and
    // the queries find its circle there.
    go->transform().SetPosition({2, 3});
    c->SetRadius(0.5f);
    s.Steps(1);
    EXPECT_NEAR(go->transform().position().x, 2.02f, kTol);
    EXPECT_EQ(s.world->OverlapCircle({2.02f, 3}, 0.1f), c);
    EXPECT_EQ(s.world->Raycast({2.02f, 10}, {0, -1}).collider, c);
    // Queries with a non-finite centre, radius, origin or direction report no hit, even though the
    // circle is close by.
    EXPECT_EQ(s.world->OverlapCircle({nan, 3}, 1.0f), nullptr);
    EXPECT_EQ(s.world->OverlapCircle({2, 3}, nan), nullptr);
    EXPECT_FALSE(s.world->Raycast({2, nan}, {0, -1}));
    EXPECT_FALSE(s.world->Raycast({2, 10}, {inf, -1}));
}

}  // namespace
}  // namespace physics_test
