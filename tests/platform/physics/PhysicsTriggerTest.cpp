// Triggers: Enter / Stay / Exit timing between body kinds, the layer matrix, leaving the world,
// and handlers that destroy or deactivate things while callbacks are being delivered.
#include <map>
#include <random>
#include <set>

#include "PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

std::vector<uint64_t> Range(uint64_t from, uint64_t to) {
    std::vector<uint64_t> v;
    for (uint64_t i = from; i <= to; ++i) v.push_back(i);
    return v;
}

enum class Kind { Static, Kinematic };

struct PairCase {
    const char* name;
    bool moverTrigger;
    Kind targetKind;
    bool targetTrigger;
};

class TriggerTiming : public ::testing::TestWithParam<PairCase> {};

// A circle of radius 0.5 moves right at 5 units/s (0.1 per step) from x = 0 across a unit box
// centred at x = 3.05: its right edge reaches the box (2.55) in step 21, its left edge leaves
// the box (3.55) in step 41.
TEST_P(TriggerTiming, EnterStayAndExitComeAtExactSteps) {
    const PairCase& c = GetParam();
    Scene s;
    GameObject* mover = s.Object("Mover", {0, 0});
    s.Body(mover, true, {5.0f, 0.0f});
    s.Circle(mover, 0.5f, c.moverTrigger);
    s.Listen(mover);
    GameObject* target = s.Object("Target", {3.05f, 0});
    if (c.targetKind == Kind::Kinematic) s.Body(target, true);
    s.Box(target, {1, 1}, c.targetTrigger);
    s.Listen(target);

    s.Steps(50);

    for (auto [who, other] : {std::pair{"Mover", "Target"}, std::pair{"Target", "Mover"}}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(s.journal.Steps(who, "enter", other), std::vector<uint64_t>{21});
        EXPECT_EQ(s.journal.Steps(who, "stay", other), Range(22, 40));
        EXPECT_EQ(s.journal.Steps(who, "exit", other), std::vector<uint64_t>{41});
    }
    EXPECT_EQ(s.journal.Count("Mover", "collide", "Target"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerTiming,
    ::testing::Values(PairCase{"KinematicTriggerWithKinematicSolid", true, Kind::Kinematic, false},
                      PairCase{"KinematicSolidWithStaticTrigger", false, Kind::Static, true},
                      PairCase{"KinematicTriggerWithStaticSolid", true, Kind::Static, false},
                      PairCase{"KinematicTriggerWithKinematicTrigger", true, Kind::Kinematic, true}),
    [](const ::testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

TEST(PhysicsTrigger, NoReportsWithoutATriggerOrWithoutABody) {
    Scene s;
    GameObject* a = s.Object("A", {0, 0});
    s.Circle(a, 1.0f, true);
    s.Listen(a);
    GameObject* b = s.Object("B", {0.5f, 0});  // static trigger on static trigger
    s.Circle(b, 1.0f, true);
    GameObject* c = s.Object("C", {0, 0.5f});  // two kinematic solids
    s.Body(c, true);
    s.Circle(c, 1.0f);
    s.Listen(c);
    GameObject* d = s.Object("D", {0.5f, 0.5f});
    s.Body(d, true);
    s.Circle(d, 1.0f);
    s.Steps(3);
    EXPECT_EQ(s.journal.Count("A", "enter", "B"), 0u);
    EXPECT_EQ(s.journal.Count("C", "enter", "D"), 0u);
    EXPECT_EQ(s.journal.Count("C", "collide", "D"), 0u);
    // C against the static trigger A does report.
    EXPECT_EQ(s.journal.Count("A", "enter", "C"), 1u);
    EXPECT_EQ(s.journal.Count("C", "enter", "A"), 1u);
}

TEST(PhysicsTrigger, CallbacksOfOneStepComeInRegistrationOrder) {
    Scene s;
    GameObject* probe = s.Object("Probe", {0, 0});
    s.Body(probe, true);
    s.Circle(probe, 1.0f, true);
    s.Listen(probe);
    for (const char* name : {"B", "C", "D"}) {
        GameObject* go = s.Object(name, {0, 0});
        s.Box(go, {1, 1});
        s.Listen(go);
    }
    s.Steps(1);
    std::vector<Heard> expected = {{"Probe", "enter", "B", 1}, {"B", "enter", "Probe", 1},
                                   {"Probe", "enter", "C", 1}, {"C", "enter", "Probe", 1},
                                   {"Probe", "enter", "D", 1}, {"D", "enter", "Probe", 1}};
    EXPECT_EQ(s.journal.entries, expected);
}

TEST(PhysicsTrigger, ChildTriggerReportsToItsBodysObjectToo) {
    Scene s;
    GameObject* fighter = s.Object("Fighter", {0, 0});
    s.Body(fighter, true);
    GameObject* area = s.Object("ContactArea", {0, 1}, 0, fighter);
    BoxCollider2D* box = s.Box(area, {1, 1}, true);
    s.Listen(fighter);
    s.Listen(area);
    GameObject* gadget = s.Object("Gadget", {0, 1.2f});
    s.Circle(gadget, 0.2f, true);
    s.Listen(gadget);

    s.Steps(1);
    EXPECT_EQ(s.journal.Count("Fighter", "enter", "Gadget"), 1u);
    EXPECT_EQ(s.journal.Count("ContactArea", "enter", "Gadget"), 1u);
    EXPECT_EQ(s.journal.Count("Gadget", "enter", "ContactArea"), 1u);

    // The child's own offset from the body counts: moving the body away ends the overlap.
    fighter->transform().SetPosition({5, 0});
    s.Steps(1);
    EXPECT_EQ(s.journal.Count("Fighter", "exit", "Gadget"), 1u);
    EXPECT_EQ(s.journal.Count("ContactArea", "exit", "Gadget"), 1u);
    EXPECT_EQ(s.journal.Count("Gadget", "exit", "ContactArea"), 1u);
    EXPECT_TRUE(box->OverlapPoint({5, 1}));
}

// ---------------------------------------------------------------- the layer matrix

PhysicsSettings ShippedSettings() {
    return LoadPhysicsSettings(std::string(ARENA_SOURCE_DIR) + "/data/physics_layers.json");
}

struct LayerCase {
    int a, b;
    bool reports;
};

class TriggerLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(TriggerLayers, MatrixDecidesWhetherOverlappingTriggersReport) {
    const LayerCase& c = GetParam();
    Scene s(ShippedSettings());
    GameObject* a = s.Object("A", {0, 0}, c.a);
    s.Body(a, true);
    s.Circle(a, 0.5f, true);
    s.Listen(a);
    GameObject* b = s.Object("B", {0.3f, 0}, c.b);
    s.Body(b, true);
    s.Box(b, {1, 1});
    s.Listen(b);
    s.Steps(2);
    EXPECT_EQ(s.journal.Count("A", "enter", "B"), c.reports ? 1u : 0u);
    EXPECT_EQ(s.journal.Count("B", "enter", "A"), c.reports ? 1u : 0u);
    EXPECT_EQ(s.journal.Count("A", "stay", "B"), c.reports ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TriggerLayers,
                         ::testing::Values(LayerCase{25, 10,
                                                     true},  // replica technique hits the local fighter
                                           LayerCase{24, 10, false},  // own technique passes
                                           LayerCase{24, 16, true},   // own technique hits a replica
                                           LayerCase{22, 12, true},   // T2 technique hits T1
                                           LayerCase{21, 12, false},  // no friendly fire
                                           LayerCase{21, 22, true},   // opposing techniques clash
                                           LayerCase{25, 25, false},  // replica techniques never meet
                                           LayerCase{16, 10, true},  // replica melee box on the local fighter
                                           LayerCase{15, 10, false},    // a taken gadget touches nothing
                                           LayerCase{19, 25, false}));  // dead fighters are not hit

TEST(PhysicsTrigger, ChangingTheObjectsLayerTakesEffectAtTheNextStep) {
    Scene s(ShippedSettings());
    GameObject* fighter = s.Object("Fighter", {0, 0}, 10);
    s.Body(fighter, true);
    s.Box(fighter, {1, 1});
    s.Listen(fighter);
    GameObject* shot = s.Object("Shot", {0, 0}, 24);
    s.Body(shot, true);
    s.Circle(shot, 0.3f, true);
    s.Steps(2);
    EXPECT_EQ(s.journal.Count("Fighter", "enter", "Shot"), 0u);
    shot->SetLayer(25);
    s.Steps(1);
    EXPECT_EQ(s.journal.Steps("Fighter", "enter", "Shot"), std::vector<uint64_t>{3});
    fighter->SetLayer(19);
    s.Steps(1);
    EXPECT_EQ(s.journal.Steps("Fighter", "exit", "Shot"), std::vector<uint64_t>{4});
}

struct SolidCase {
    int fighterLayer, floorLayer;
    bool lands;
};

class SolidLayers : public ::testing::TestWithParam<SolidCase> {};

TEST_P(SolidLayers, MatrixDecidesWhetherAFallingFighterLands) {
    const SolidCase& c = GetParam();
    Scene s(ShippedSettings());
    GameObject* floor = s.Object("Floor", {0, 0}, c.floorLayer);
    s.Box(floor, {20, 1});
    GameObject* fighter = s.Object("Fighter", {0, 2}, c.fighterLayer);
    s.Body(fighter, false)->SetFreezeRotation(true);
    s.Box(fighter, {1, 1});
    s.Listen(fighter);
    s.Steps(50);
    EXPECT_EQ(s.journal.Count("Fighter", "collide", "Floor"), c.lands ? 1u : 0u);
    if (c.lands)
        EXPECT_NEAR(fighter->transform().position().y, 1.0f, 0.03f);
    else
        EXPECT_LT(fighter->transform().position().y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SolidLayers,
                         ::testing::Values(SolidCase{10, 9, true},   // the local fighter dies on a kill zone
                                           SolidCase{13, 9, true},   // so does a team fighter
                                           SolidCase{19, 9, false},  // a dead fighter falls through
                                           SolidCase{19, 0, true},   // but lies on the ground
                                           SolidCase{15, 0, false}));  // a taken gadget falls through

// ---------------------------------------------------------------- leaving the world

enum class Leave { DisableCollider, DeactivateObject, DestroyImmediate, DestroyDeferred };

struct LeaveCase {
    const char* name;
    Leave how;
    bool leaverHearsExit;       // its own object is still there to hear it
    uint64_t otherHearsExitAt;  // the step count when the other side hears the Exit
};

class LeavingTheWorld : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingTheWorld, GivesExitToWhoeverCanStillHearIt) {
    const LeaveCase& c = GetParam();
    Scene s;
    GameObject* leaver = s.Object("Leaver", {0, 0});
    s.Body(leaver, true);
    CircleCollider2D* collider = s.Circle(leaver, 0.5f, true);
    s.Listen(leaver);
    GameObject* wall = s.Object("Wall", {0.5f, 0});
    s.Box(wall, {1, 1});
    s.Listen(wall);
    s.Steps(3);
    ASSERT_EQ(s.journal.Count("Wall", "enter", "Leaver"), 1u);

    switch (c.how) {
        case Leave::DisableCollider:
            collider->SetEnabled(false);
            break;
        case Leave::DeactivateObject:
            leaver->SetActive(false);
            break;
        case Leave::DestroyImmediate:
            s.engine.DestroyImmediate(leaver);
            break;
        case Leave::DestroyDeferred:
            s.engine.Destroy(leaver);
            break;
    }
    s.Steps(3);

    EXPECT_EQ(s.journal.Steps("Wall", "exit", "Leaver"), std::vector<uint64_t>{c.otherHearsExitAt});
    EXPECT_EQ(s.journal.Count("Leaver", "exit", "Wall"), c.leaverHearsExit ? 1u : 0u);
    EXPECT_EQ(s.journal.Count("Wall", "stay", "Leaver"), c.otherHearsExitAt - 1);  // a Stay each step between
    EXPECT_EQ(s.world->triggerPairCount(), 0u);

    if (c.how == Leave::DisableCollider) {
        collider->SetEnabled(true);
        s.Steps(1);
        EXPECT_EQ(s.journal.Steps("Wall", "enter", "Leaver"), (std::vector<uint64_t>{1, 7}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheWorld,
                         ::testing::Values(LeaveCase{"DisableCollider", Leave::DisableCollider, true, 3},
                                           LeaveCase{"DeactivateObject", Leave::DeactivateObject, false, 3},
                                           LeaveCase{"DestroyImmediate", Leave::DestroyImmediate, false, 3},
                                           // destroyed at the end of the next frame, after its step 4
                                           LeaveCase{"DestroyDeferred", Leave::DestroyDeferred, false, 4}),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) {
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------- handlers that change the scene

enum class Act {
    DestroyOtherNow,
    DestroyOtherLater,
    DeactivateOther,
    DisableOtherCollider,
    DeactivateSelf,
    DestroySelfLater
};

struct ActCase {
    const char* name;
    Act act;
    bool handlerHearsExit;  // the handler's object hears Exit about the other at once
    bool otherHearsEnter;   // the other side still hears its Enter
    bool thirdHearsEnter;   // C, which overlaps A only, hears its Enter
};

class HandlerChangesScene : public ::testing::TestWithParam<ActCase> {};

// A's Enter handler acts on B (or on A itself) in the middle of the step's dispatch; C overlaps
// A as well, so the dispatch has more to deliver after the handler ran.
TEST_P(HandlerChangesScene, DispatchStaysSafeAndPaired) {
    const ActCase& c = GetParam();
    Scene s;
    GameObject* a = s.Object("A", {0, 0});
    s.Body(a, true);
    s.Circle(a, 1.0f, true);
    Recorder* aEars = s.Listen(a);
    GameObject* b = s.Object("B", {0.5f, 0});
    s.Body(b, true);
    CircleCollider2D* bCollider = s.Circle(b, 0.5f);
    s.Listen(b);
    GameObject* cObj = s.Object("C", {-0.5f, 0});
    s.Circle(cObj, 0.5f);
    s.Listen(cObj);

    Handle<GameObject> bHandle(b);
    aEars->onEnter = [&](Collider2D& other) {
        if (other.gameObject().name() != "B") return;
        switch (c.act) {
            case Act::DestroyOtherNow:
                s.engine.DestroyImmediate(&other.gameObject());
                break;
            case Act::DestroyOtherLater:
                s.engine.Destroy(&other.gameObject());
                break;
            case Act::DeactivateOther:
                other.gameObject().SetActive(false);
                break;
            case Act::DisableOtherCollider:
                other.SetEnabled(false);
                break;
            case Act::DeactivateSelf:
                a->SetActive(false);
                break;
            case Act::DestroySelfLater:
                s.engine.Destroy(a);
                break;
        }
    };

    s.Steps(4);

    EXPECT_EQ(s.journal.Count("A", "enter", "B"), 1u);
    EXPECT_EQ(s.journal.Count("A", "exit", "B"), c.handlerHearsExit ? 1u : 0u);
    EXPECT_EQ(s.journal.Count("A", "stay", "B"), 0u);
    EXPECT_EQ(s.journal.Count("B", "enter", "A"), c.otherHearsEnter ? 1u : 0u);
    // Whoever heard Enter and is still listening hears Exit (or Stay while still touching).
    size_t bHeard = s.journal.Count("B", "exit", "A") + s.journal.Count("B", "stay", "A");
    EXPECT_EQ(bHeard > 0, c.otherHearsEnter);
    EXPECT_EQ(s.journal.Count("C", "enter", "A"), c.thirdHearsEnter ? 1u : 0u);  // the dispatch went on
    if (c.act == Act::DestroyOtherNow) {
        EXPECT_FALSE(bHandle);
    }
    if (c.act == Act::DisableOtherCollider) {
        EXPECT_FALSE(bCollider->inWorld());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Acts, HandlerChangesScene,
    ::testing::Values(ActCase{"DestroyOtherNow", Act::DestroyOtherNow, true, false, true},
                      ActCase{"DestroyOtherLater", Act::DestroyOtherLater, true, false, true},
                      ActCase{"DeactivateOther", Act::DeactivateOther, true, false, true},
                      ActCase{"DisableOtherCollider", Act::DisableOtherCollider, true, false, true},
                      // A left the world: the Enters still waiting about it are dropped with their Exits
                      ActCase{"DeactivateSelf", Act::DeactivateSelf, false, false, false},
                      // A stays in the world until the end of the frame but hears nothing more
                      ActCase{"DestroySelfLater", Act::DestroySelfLater, false, true, true}),
    [](const ::testing::TestParamInfo<ActCase>& i) { return std::string(i.param.name); });

// A leaves B and C in the same step; its Exit handler about B removes C, whose Exits are still
// waiting in the dispatch. They must come out at once, while C still exists, and only once.
TEST(PhysicsTrigger, ExitsWaitingForAColliderThatLeavesAreDeliveredAtOnce) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "C destroyed at once" : "C's collider disabled");
        Scene s;
        GameObject* a = s.Object("A", {0, 0});
        s.Body(a, true);
        s.Circle(a, 0.5f, true);
        Recorder* aEars = s.Listen(a);
        GameObject* b = s.Object("B", {0.5f, 0});
        s.Box(b, {0.5f, 0.5f});
        s.Listen(b);
        GameObject* c = s.Object("C", {-0.5f, 0});
        CircleCollider2D* cCollider = s.Circle(c, 0.3f);
        s.Listen(c);
        aEars->onExit = [&](Collider2D& other) {
            if (other.gameObject().name() != "B") return;
            if (destroy)
                s.engine.DestroyImmediate(c);
            else
                cCollider->SetEnabled(false);
        };
        s.Steps(2);
        a->transform().SetPosition({10, 0});
        s.Steps(2);
        EXPECT_EQ(s.journal.Steps("A", "exit", "B"), std::vector<uint64_t>{3});
        EXPECT_EQ(s.journal.Steps("A", "exit", "C"), std::vector<uint64_t>{3});
        EXPECT_EQ(s.journal.Count("C", "exit", "A"), destroy ? 0u : 1u);
        EXPECT_EQ(s.journal.Count("B", "exit", "A"), 1u);
    }
}

TEST(PhysicsTrigger, CollisionHandlerMayDestroyTheOtherObjectAtOnce) {
    Scene s;
    // The ball registers first, so its side of the contact is told first.
    GameObject* ball = s.Object("Ball", {0, 2});
    s.Body(ball, false);
    s.Circle(ball, 0.5f);
    Recorder* ears = s.Listen(ball);
    GameObject* floor = s.Object("Ground", {0, 0});
    s.Box(floor, {20, 1});
    s.Listen(floor);
    ears->onCollision = [&](const Collision2D& c) { s.engine.DestroyImmediate(c.gameObject); };
    s.Steps(60);
    EXPECT_EQ(s.journal.Count("Ball", "collide", "Ground"), 1u);
    EXPECT_EQ(s.journal.Count("Ground", "collide", "Ball"), 0u);  // gone before its turn
    EXPECT_LT(ball->transform().position().y, 0.0f);              // nothing holds the ball now
}

// Many moving triggers whose handlers disable, re-enable, deactivate and destroy each other at
// random: no crash (run it under the sanitizers too), and every listener hears a well-formed
// sequence about every other collider: Enter, then Stays, then Exit. Exit handlers never use
// DestroyImmediate: an Exit caused by a collider leaving runs inside the engine's disabling of
// that collider, where destroying its object at once is not allowed (see PhysicsWorld).
void RandomHandlers(unsigned seed) {
    // Declared before the scene: the handlers use them until the scene is gone.
    std::mt19937 rng(seed);
    std::vector<Handle<GameObject>> objects;
    bool acting = true;
    int done[4] = {0, 0, 0, 0};  // actions taken: disable, deactivate, destroy later, destroy now
    Scene s;
    for (int i = 0; i < 24; ++i) {
        GameObject* go = s.Object("O" + std::to_string(i), {float(i % 6), float(i / 6)});
        std::uniform_real_distribution<float> speed(-3, 3);
        float vx = speed(rng), vy = speed(rng);
        s.Body(go, true, {vx, vy});
        if (i % 3 == 0)
            s.Box(go, {1.2f, 0.8f}, i % 2 == 0);
        else
            s.Circle(go, 0.6f, true);
        Recorder* r = s.Listen(go);
        objects.push_back(Handle<GameObject>(go));
        Handle<GameObject> self(go);
        auto act = [&s, &rng, &objects, &acting, &done, self](bool mayDestroyNow) {
            if (!acting) return;
            int roll = std::uniform_int_distribution<int>(0, 39)(rng);
            GameObject* target =
                objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)].get();
            if (roll > 3 || !target || target->destroyed()) return;
            switch (roll) {
                case 0:
                    if (auto* col = target->GetComponent<Collider2D>()) col->SetEnabled(!col->enabled());
                    break;
                case 1:
                    target->SetActive(!target->activeSelf());
                    break;
                case 2:
                    s.engine.Destroy(target);
                    break;
                case 3:
                    // never the running handler's own object
                    if (!mayDestroyNow || Handle<GameObject>(target) == self) return;
                    s.engine.DestroyImmediate(target);
                    break;
            }
            ++done[roll];
        };
        r->onEnter = [act](Collider2D&) { act(true); };
        r->onStay = [act](Collider2D&) { act(true); };
        r->onExit = [act](Collider2D&) { act(false); };
    }
    for (int frame = 0; frame < 400; ++frame) {
        // Keep the crowd inside a small box and revive the inactive now and then.
        for (auto& h : objects) {
            GameObject* go = h.get();
            if (!go) continue;
            Vector2 p = go->transform().position();
            if (auto* rb = go->GetComponent<Rigidbody2D>()) {
                Vector2 v = rb->velocity();
                if ((p.x < -1 && v.x < 0) || (p.x > 5 && v.x > 0)) v.x = -v.x;
                if ((p.y < -1 && v.y < 0) || (p.y > 4 && v.y > 0)) v.y = -v.y;
                rb->SetVelocity(v);
            }
            if (frame % 25 == 0) {
                go->SetActive(true);
                if (auto* col = go->GetComponent<Collider2D>()) col->SetEnabled(true);
            }
        }
        s.Steps(1);
    }
    acting = false;

    std::map<std::string, std::set<std::string>> touching;
    size_t enters = 0;
    for (const Heard& h : s.journal.entries) {
        SCOPED_TRACE(::testing::PrintToString(h));
        auto& set = touching[h.who];
        if (h.what == "disabled") {
            set.clear();  // an inactive or destroyed listener hears nothing more
        } else if (h.what == "enter") {
            EXPECT_TRUE(set.insert(h.other).second) << "Enter while already touching";
            ++enters;
        } else if (h.what == "stay") {
            EXPECT_TRUE(set.count(h.other)) << "Stay without Enter";
        } else if (h.what == "exit") {
            EXPECT_EQ(set.erase(h.other), 1u) << "Exit without Enter";
        }
    }
    // The scenario really exercised the dispatch.
    EXPECT_GT(enters, 50u);
    for (int n : done) EXPECT_GT(n, 0);
}

TEST(PhysicsTrigger, RandomHandlersKeepEveryListenersSequenceWellFormed) {
    for (unsigned seed : {12345u, 7u, 99u}) {
        SCOPED_TRACE(seed);
        RandomHandlers(seed);
    }
}

}  // namespace
}  // namespace physics_test
