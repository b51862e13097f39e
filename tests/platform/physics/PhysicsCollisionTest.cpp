// Solid contacts: Enter, Stay and Exit, colliders leaving while touching, and the contacts of
// kinematic bodies that ask for them.
#include <string>
#include <vector>

#include "PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

// A static floor whose top surface is at y = 0.5.
GameObject* Floor(Scene& s, const char* name = "Ground", Vector2 at = {0, 0}, Vector2 size = {20, 1}) {
    GameObject* floor = s.Object(name, at);
    s.Box(floor, size);
    return floor;
}

std::vector<uint64_t> Range(uint64_t from, uint64_t to) {
    std::vector<uint64_t> out;
    for (uint64_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

TEST(PhysicsCollision, ATouchingPairHearsEnterThenStayEveryStepThenExit) {
    Scene s;
    GameObject* floor = Floor(s);
    GameObject* ball = s.Object("Ball", {0, 1.5f});
    s.Body(ball, false);
    s.Circle(ball, 0.5f);
    Recorder* ballEars = s.Listen(ball);
    s.Listen(floor);

    ASSERT_LT(s.world->stepCount(), 100u);
    for (int i = 0; i < 100 && s.journal.Count("Ball", "collide", "Ground") == 0; ++i) s.Steps(1);
    const std::vector<uint64_t> entered = s.journal.Steps("Ball", "collide", "Ground");
    ASSERT_EQ(entered.size(), 1u);
    const uint64_t enter = entered[0];
    s.Steps(20);  // resting
    const uint64_t rested = s.world->stepCount();
    EXPECT_EQ(s.journal.Steps("Ball", "collide-stay", "Ground"), Range(enter + 1, rested));
    EXPECT_EQ(s.journal.Steps("Ground", "collide-stay", "Ball"), Range(enter + 1, rested));
    EXPECT_NEAR(ballEars->lastStay.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(ballEars->lastStay.contactCount, 1);
    EXPECT_EQ(s.world->contactPairCount(), 1u);
    EXPECT_TRUE(s.journal.Steps("Ball", "collide-exit", "Ground").empty());

    // Lifted off: one Exit on both sides in the next step, with the contact as last seen.
    ball->transform().SetPosition({0, 5});
    s.Steps(5);
    EXPECT_EQ(s.journal.Steps("Ball", "collide-exit", "Ground"), std::vector<uint64_t>{rested + 1});
    EXPECT_EQ(s.journal.Steps("Ground", "collide-exit", "Ball"), std::vector<uint64_t>{rested + 1});
    EXPECT_EQ(ballEars->lastExit.gameObject, floor);
    EXPECT_NEAR(ballEars->lastExit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(s.journal.Steps("Ball", "collide-stay", "Ground").back(), rested);
    EXPECT_EQ(s.world->contactPairCount(), 0u);
}

TEST(PhysicsCollision, AColliderLeavingWhileTouchingMakesBothSidesHearExitAtOnce) {
    struct Case {
        const char* what;
        bool removeFloor;
        int how;  // 0 disable the collider, 1 deactivate the object, 2 destroy it at once
    };
    const Case cases[] = {{"ball disabled", false, 0},  {"ball deactivated", false, 1}, {"ball destroyed", false, 2},
                          {"floor disabled", true, 0}, {"floor deactivated", true, 1}, {"floor destroyed", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        GameObject* floor = Floor(s);
        GameObject* ball = s.Object("Ball", {0, 1.0f});
        s.Body(ball, false);
        CircleCollider2D* circle = s.Circle(ball, 0.5f);
        s.Listen(ball);
        s.Listen(floor);
        s.Steps(10);
        ASSERT_EQ(s.journal.Count("Ball", "collide", "Ground"), 1u);
        GameObject* leaving = c.removeFloor ? floor : ball;
        const size_t before = s.journal.entries.size();
        if (c.how == 0) {
            if (c.removeFloor)
                floor->GetComponent<BoxCollider2D>()->SetEnabled(false);
            else
                circle->SetEnabled(false);
        } else if (c.how == 1) {
            leaving->SetActive(false);
        } else {
            s.engine.DestroyImmediate(leaving);
        }
        // Heard at once by the side that stays, and by the leaving side when only its collider
        // goes (a deactivated or destroyed object's components are already switched off).
        const std::string stays = c.removeFloor ? "Ball" : "Ground";
        const std::string gone = c.removeFloor ? "Ground" : "Ball";
        const size_t goneHears = c.how == 0 ? 1u : 0u;
        EXPECT_EQ(s.journal.entries.size(), before + 1 + goneHears + (c.how == 0 ? 0u : 1u));  // + "disabled"
        EXPECT_EQ(s.journal.Count(stays, "collide-exit", gone), 1u);
        EXPECT_EQ(s.journal.Count(gone, "collide-exit", stays), goneHears);
        s.Steps(5);
        EXPECT_EQ(s.journal.Count(stays, "collide-exit", gone), 1u);  // not heard again
        EXPECT_EQ(s.journal.Count(gone, "collide-exit", stays), goneHears);
        EXPECT_EQ(s.world->contactPairCount(), 0u);
    }
}

TEST(PhysicsCollision, AHandlerThatRemovesTheOtherSideDuringEnterLeavesNoStrayCallbacks) {
    Scene s;
    GameObject* ball = s.Object("Ball", {0, 2});  // registered first: told first
    s.Body(ball, false);
    s.Circle(ball, 0.5f);
    Recorder* ears = s.Listen(ball);
    GameObject* floor = Floor(s);
    s.Listen(floor);
    ears->onCollision = [&](const Collision2D& c) { c.gameObject->SetActive(false); };
    s.Steps(60);
    EXPECT_EQ(s.journal.Count("Ball", "collide", "Ground"), 1u);
    EXPECT_EQ(s.journal.Count("Ground", "collide", "Ball"), 0u);  // gone before its turn
    // The ball heard the Enter, so it hears the Exit; the floor heard neither.
    EXPECT_EQ(s.journal.Count("Ball", "collide-exit", "Ground"), 1u);
    EXPECT_EQ(s.journal.Count("Ground", "collide-exit", "Ball"), 0u);
    EXPECT_EQ(s.journal.Count("Ball", "collide-stay", "Ground"), 0u);
}

TEST(PhysicsCollision, KinematicBodiesReportSolidContactsOnlyWhenAsked) {
    struct Case {
        const char* what;
        bool full;          // useFullKinematicContacts on the mover
        bool otherKinematic;  // the obstacle is a kinematic body, not a static collider
        float speed;        // downwards, units per second
        float thickness;    // of the obstacle
        bool heard;
    };
    const Case cases[] = {
        {"not asked", false, false, 5.0f, 1.0f, false},
        {"static obstacle", true, false, 5.0f, 1.0f, true},
        {"kinematic obstacle", true, true, 5.0f, 1.0f, true},
        // 2 units per step through a sliver 0.05 thick: found along the move, not at its end.
        {"fast through a sliver", true, false, 100.0f, 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        GameObject* zone = s.Object("Zone", {0, 0});
        if (c.otherKinematic) s.Body(zone, true);
        s.Box(zone, {10, c.thickness});
        s.Listen(zone);
        GameObject* mover = s.Object("Mover", {0, 3});
        Rigidbody2D* rb = s.Body(mover, true, {0, -c.speed});
        rb->SetUseFullKinematicContacts(c.full);
        s.Box(mover, {0.5f, 0.7f});
        s.Circle(mover, 0.2f, false, {0, -0.2f});
        Recorder* ears = s.Listen(mover);
        s.Steps(60);  // far past the obstacle
        const size_t box = s.journal.Count("Mover", "collide", "Zone");
        EXPECT_EQ(box >= 1u, c.heard);
        EXPECT_EQ(s.journal.Count("Zone", "collide", "Mover") >= 1u, c.heard);
        EXPECT_EQ(s.journal.Count("Mover", "collide-exit", "Zone"), box);  // every contact ended
        if (c.heard) {
            EXPECT_NEAR(ears->lastCollision.normal.y, 1.0f, 1e-3f);  // from the obstacle below
            EXPECT_NEAR(ears->lastCollision.relativeVelocity.y, c.speed, 1e-3f);
            EXPECT_EQ(ears->lastCollision.rigidbody, c.otherKinematic ? zone->GetComponent<Rigidbody2D>() : nullptr);
        }
        // The contacts never stop a kinematic body.
        EXPECT_NEAR(rb->velocity().y, -c.speed, 1e-3f);
        EXPECT_LT(mover->transform().position().y, -1.0f);
    }
}

TEST(PhysicsCollision, AKinematicBodyStandingOnTheGroundKeepsItsContactWhenItTurnsDynamic) {
    Scene s;
    Floor(s);
    GameObject* mover = s.Object("Mover", {0, 1.5f});
    Rigidbody2D* rb = s.Body(mover, false);
    rb->SetUseFullKinematicContacts(true);
    rb->SetFreezeRotation(true);
    s.Box(mover, {0.5f, 0.5f});
    s.Listen(mover);
    s.Steps(60);  // landed
    ASSERT_EQ(s.journal.Count("Mover", "collide", "Ground"), 1u);
    rb->SetKinematic(true);
    rb->SetVelocity({});
    s.Steps(5);
    rb->SetKinematic(false);
    s.Steps(5);
    EXPECT_EQ(s.journal.Count("Mover", "collide", "Ground"), 1u);
    EXPECT_EQ(s.journal.Count("Mover", "collide-exit", "Ground"), 0u);
    EXPECT_EQ(s.journal.Steps("Mover", "collide-stay", "Ground").back(), s.world->stepCount());
}

}  // namespace
}  // namespace physics_test
