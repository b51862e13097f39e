// Health, death and the fighter's remote-call endpoint.
#include <gtest/gtest.h>

#include "FighterFixture.hpp"
#include <functional>

#include "arena/MatchConfigurationUI.hpp"
#include "arena/PlayerCamera.hpp"
#include "fighter/CameraEffects.hpp"
#include "fighter/ControllerBlock.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerCombat.hpp"
#include "fighter/ControllerDeath.hpp"
#include "fighter/ControllerFly.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"

namespace arena::test {
namespace {

using engine::net::Value;
using engine::net::Values;

using HealthTest = FighterWorld;

TEST_F(HealthTest, LifeStaysWithinItsRangeAndIsShownRounded) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    ControllerHealth& h = *p->Health();
    // `life` is the exact value expected afterwards, `shown` the rounded one that the bar and the
    // reference must carry.
    struct Case {
        const char* what;
        float start;
        bool ignore;
        void (*act)(ControllerHealth&);
        float life, shown;
    } cases[] = {
        {"heal past full", 0.8f, false, [](ControllerHealth& c) { c.ExternalIncrease(0.5f); }, 1.0f, 1.0f},
        {"rounded display", 1.0f, false, [](ControllerHealth& c) { c.OnDamage(0.544f, 5); }, 0.456f, 0.46f},
        {"half to even", 1.0f, false, [](ControllerHealth& c) { c.OnDamage(0.875f, 5); }, 0.125f, 0.12f},
        {"melee step share", 1.0f, false, [](ControllerHealth& c) { c.OnMeleeDamage(0.5f, 5); }, 0.99f, 0.99f},
        {"ignored blow", 0.7f, true, [](ControllerHealth& c) { c.OnDamage(0.3f, 5); }, 0.7f, 0.7f},
        {"ignored melee", 0.7f, true, [](ControllerHealth& c) { c.OnMeleeDamage(0.5f, 5); }, 0.7f, 0.7f},
        {"not a number", 0.7f, false, [](ControllerHealth& c) { c.OnDamage(std::nanf(""), 5); }, 0.7f, 0.7f},
    };
    for (const auto& c : cases) {
        // Life and its displayed value are stored separately, so both are reset; otherwise a row
        // would start with the display of the row before.
        h.life = c.start;
        h.healthReference = c.start;
        p->IgnoreDamage = c.ignore;
        matchUI->userHealth.fill = -1.0f;  // to see whether the HUD was refreshed
        c.act(h);
        EXPECT_NEAR(h.Life(), c.life, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(h.HealthReference(), c.shown) << c.what;
        EXPECT_FALSE(p->Dead) << c.what;
        EXPECT_FLOAT_EQ(h.lifeTransform->transform().localScale().x, c.shown) << c.what;
        // Every row must refresh the HUD except the ignored melee blow; an ignored OnDamage and a
        // damage that is not a number still do. The row is picked by its label, so renaming
        // "ignored melee" changes what is expected. The std::string makes this a comparison of
        // text and not of pointers.
        EXPECT_EQ(matchUI->userHealth.fill != -1.0f, std::string(c.what) != "ignored melee") << c.what;
    }
}

TEST_F(HealthTest, AReplicaShowsTheLifeItReceives) {
    PlayerInstance* r = Spawn(false);
    ASSERT_NE(r, nullptr);
    matchUI->userHealth.fill = 0.3f;
    r->Health()->UpdateOpponentHealth(0.46f);
    EXPECT_FLOAT_EQ(r->Health()->HealthReference(), 0.46f);
    EXPECT_FLOAT_EQ(r->Health()->lifeTransform->transform().localScale().x, 0.46f);
    EXPECT_FLOAT_EQ(r->Health()->Life(), 1.0f);       // the replica's own life is not touched
    EXPECT_FLOAT_EQ(matchUI->userHealth.fill, 0.3f);  // nor the local player's HUD
    // A value that is not a number is discarded, and the last good one stays on display.
    r->Health()->UpdateOpponentHealth(std::nanf(""));
    EXPECT_FLOAT_EQ(r->Health()->HealthReference(), 0.46f);
}

// Starts each test with a fighter that is charging, sparking and has a filled HUD value, so that
// ExpectDead can see a death switch all of it off.
class DeathTest : public FighterWorld {
protected:
    void SetUp() override {
        score->Load("hero");
        p = SpawnLanded(FighterSetup{.networkId = 41});
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
        // `p` without checking it again.
        ASSERT_NE(p, nullptr);
        p->ControllerCharging()->Charge();
        p->Renderer()->EnableSparkObject(true);
        hud->characterKI = 0.7f;
    }
    // The local effects every death has.
    void ExpectDead() {
        EXPECT_TRUE(p->Dead);
        EXPECT_EQ(Anim(*p), "D");
        EXPECT_EQ(p->gameObject().layer(), 19);
        EXPECT_TRUE(p->ControllerRigidbody()->RB()->isKinematic());
        EXPECT_EQ(p->ControllerMovement()->Direction(), 0);
        EXPECT_FALSE(arenaConfig->GameHudShown());
        EXPECT_FLOAT_EQ(hud->characterKI, 0.0f);
        // Exact values, so a death that is counted twice fails here.
        EXPECT_EQ(ranking->GetDeathRank(), 1);
        EXPECT_EQ(score->DefeatedScore(), 1);
        EXPECT_FALSE(p->Renderer()->AuraShown());
        EXPECT_FALSE(p->Renderer()->SparkShown());
    }
    // Owned by the engine. A test that destroys the fighter must point this at a new one before
    // using it again.
    PlayerInstance* p = nullptr;
};

TEST_F(DeathTest, AFatalBlowKillsWithItsAttackerAndLaterBlowsAreIgnored) {
    // The blow equals the remaining life, 0.25 - 0.25 = 0, so reaching zero is already fatal.
    p->Health()->life = 0.25f;
    p->Health()->OnDamage(0.25f, 5);
    EXPECT_FLOAT_EQ(p->Health()->Life(), 0.0f);
    ExpectDead();
    p->Health()->OnDamage(0.5f, 6);  // the same frame: no second death
    EXPECT_EQ(ranking->GetDeathRank(), 1);
    // `Dead` is a state of its own and does not follow from the life, which may rise again after
    // death.
    p->Health()->ExternalIncrease(0.5f);  // healing a dead fighter does not revive it
    EXPECT_FLOAT_EQ(p->Health()->Life(), 0.5f);
    EXPECT_TRUE(p->Dead);
    // The report comes about a second after the death; 90 frames, 1.5 seconds, leave room for it.
    ASSERT_TRUE(FramesUntil([&] { return !session.Named("Death").empty(); }, 90));
    const auto deaths = session.Named("Death");
    ASSERT_EQ(deaths.size(), 1u);
    // The report goes to the room's view, 3, and not to the fighter's own, 7. The killer is 5, the
    // first attacker, although 6 struck later.
    EXPECT_EQ(deaths[0].view, kRoomView);
    EXPECT_EQ(deaths[0].args, Values{Value(5)});
}

TEST_F(DeathTest, TouchingAKillZoneKillsAtOnceAndReportsOneSecondLater) {
    // Past the end of the ground (x = 20) a kill zone waits below.
    Box("KillZone", 9, {30.0f, -2.5f}, {2.0f, 1.0f});
    // The zone's top is at y = -2, two units below this position. A standing fighter is kinematic
    // and would hang in the air, so the next line hands it back to gravity.
    p->transform().SetPosition({30.0f, 0.0f});
    p->ControllerRigidbody()->SetKinematic(false);
    ASSERT_TRUE(FramesUntil([&] { return p->Dead; }, 120));
    // FramesUntil tests its condition before each tick, so this is the time of the very frame in
    // which the fighter died.
    const double diedAt = e.time().time;
    ExpectDead();
    EXPECT_GT(p->Health()->Life(), 0.0f);  // whatever the life
    EXPECT_TRUE(cameraEffects->Zooming());
    ASSERT_NE(p->NetworkSync(), nullptr);

    // The state stream goes at 0.4 s, "Death" with the player itself as killer at 1 s.
    while (e.time().time - diedAt < 0.4 - 1e-4) {
        // At 60 frames a second 0.4 s is 24 frames. The loop's margin of 1e-4 absorbs the rounding
        // of the summed frame times; without it one more pass could run after the component has
        // gone.
        EXPECT_NE(p->gameObject().GetComponent<NetworkSync>(), nullptr) << e.time().time - diedAt;
        Frame();
    }
    EXPECT_EQ(p->gameObject().GetComponent<NetworkSync>(), nullptr);
    // The fighter's own accessor is checked besides the component lookup, because a pointer kept
    // there would outlive the component.
    EXPECT_EQ(p->NetworkSync(), nullptr);
    while (e.time().time - diedAt < 1.0 - 1e-4) {
        EXPECT_TRUE(session.Named("Death").empty()) << e.time().time - diedAt;
        EXPECT_TRUE(camera->followPlayer);
        Frame();
    }
    const auto deaths = session.Named("Death");
    ASSERT_EQ(deaths.size(), 1u);
    // 41 is the network id given in SetUp: with no attacker, the fighter counts as its own killer.
    EXPECT_EQ(deaths[0].args, Values{Value(41)});
    EXPECT_FALSE(camera->followPlayer);
    EXPECT_FALSE(camera->enabled());
    EXPECT_FLOAT_EQ(cameraEffects->finalValue, cameraEffects->toSize);
    // Two more seconds, to show that the report is not repeated.
    Frames(120);
    EXPECT_EQ(session.Named("Death").size(), 1u);
}

TEST_F(DeathTest, AKillZoneKillsWhateverMovesTheBody) {
    // Past the end of the ground (x = 20). A kinematic body (idle, or held by a cast) meets a
    // static kill zone without Box2D's help; a fast one may cross a thin zone within one step.
    struct Case {
        // A speed of 0 selects the standing case, where the zone is put on the fighter; any other
        // speed moves it out past the ground first.
        const char* what;
        bool kinematic;  // held by a cast
        float speed;     // downwards
        engine::Vector2 zoneAt, zoneSize;
    };
    // At 90 units a second the body covers 1.5 units in a 1/60 s frame, and at 60 a full unit,
    // while the thin zones are 0.1 high. A test of the end positions alone could miss them.
    const Case cases[] = {
        {"idle: a kill zone put where it stands", false, 0.0f, {0.0f, 0.3f}, {2.0f, 1.0f}},
        {"held, moving down", true, 10.0f, {30.0f, -3.0f}, {4.0f, 1.0f}},
        {"held, fast through a thin zone", true, 90.0f, {30.0f, -3.0f}, {4.0f, 0.1f}},
        {"falling fast", false, 60.0f, {30.0f, -3.0f}, {4.0f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.speed > 0.0f) {
            p->transform().SetPosition({30.0f, 0.0f});
            p->OnTechnique = c.kinematic;
            p->ControllerRigidbody()->SetKinematic(c.kinematic);
            p->ControllerRigidbody()->SetVelocity(0.0f, -c.speed);
        } else {
            // Makes sure that this row really pairs a kinematic body with a static zone; a body
            // under gravity would not test that.
            ASSERT_TRUE(p->ControllerRigidbody()->RB()->isKinematic());  // standing idle
        }
        engine::GameObject* zone = Box("KillZone", 9, c.zoneAt, c.zoneSize);
        // 30 frames are half a second. The slowest moving row, at 10 units a second, covers 5
        // units in that time, and the zone's top lies 2.5 below the start.
        ASSERT_TRUE(FramesUntil([&] { return p->Dead; }, 30));
        EXPECT_EQ(Anim(*p), "D");
        EXPECT_TRUE(p->ControllerRigidbody()->RB()->isKinematic());
        ASSERT_TRUE(FramesUntil([&] { return !session.Named("Death").empty(); }, 90));
        EXPECT_EQ(session.Named("Death")[0].args, Values{Value(41)});  // credited to itself
        // The next case with a fresh fighter.
        e.DestroyImmediate(zone);
        // The first zone spans y -0.2 to 0.8 around x = 0, which covers the spawn point. If it
        // were still there, the next fighter would meet it on arrival.
        e.DestroyImmediate(&p->gameObject());
        session.calls.clear();
        p = SpawnLanded(FighterSetup{.networkId = 41});
        ASSERT_NE(p, nullptr);
    }
}

TEST_F(DeathTest, DeathEndsWhatTheFighterWasDoingAndNothingLaterMovesOffD) {
    struct Case {
        const char* what;
        // A std::function and not a plain function pointer, since the combo case captures the
        // fixture to run frames.
        std::function<void(PlayerInstance&)> before;  // what it is doing when the blow lands
    };
    const Case cases[] = {
        {"charging", [](PlayerInstance&) {}},  // the fixture charges
        {"flying", [](PlayerInstance& f) {
             // Both SetUp and the end of each round leave the fighter charging, so a case that
             // wants another state must stop that first.
             f.ControllerCharging()->StopCharge();
             f.ControllerFly()->RequestFly();
         }},
        {"mid-combo with a queued blow", [this](PlayerInstance& f) {
             f.ControllerCharging()->StopCharge();
             f.ControllerCombat()->DoCombat();
             Frames(20);  // late in the first window
             f.ControllerCombat()->DoCombat();
             // Inside the lambda a fatal assertion leaves only the lambda; the loop goes on with
             // the same case.
             ASSERT_TRUE(f.ControllerCombat()->sequence);
         }},
        {"blocking", [](PlayerInstance& f) {
             f.ControllerCharging()->StopCharge();
             f.ControllerBlock()->OnBlock();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither value is zero, so a drain after death would show as well as a gain.
        p->ChargeEnergy = 50.0f;
        p->ChargeSP = 2.0f;
        c.before(*p);
        // Five times a full life, so the outcome does not depend on how much life is left.
        p->Health()->OnDamage(5.0f, 7);
        ASSERT_TRUE(p->Dead);
        EXPECT_FALSE(p->Charging || p->fly || p->OnCombat || p->OnBlock);
        // Taken right after the death and compared 90 frames later, so what the blow itself may
        // change does not count.
        const float energy = p->ChargeEnergy, soul = p->ChargeSP;
        // Later presses, a late blow window and the landing all leave the body on "D".
        p->ControllerCombat()->DoCombat();
        p->ControllerMovement()->DoMovement(1);
        Frames(90);
        EXPECT_EQ(Anim(*p), "D");
        EXPECT_FLOAT_EQ(p->ChargeEnergy, energy) << "no flight drain";
        EXPECT_FLOAT_EQ(p->ChargeSP, soul) << "no soul gain";
        EXPECT_FALSE(p->Renderer()->AuraShown());

        e.DestroyImmediate(&p->gameObject());
        session.calls.clear();
        p = SpawnLanded(FighterSetup{.networkId = 41});
        ASSERT_NE(p, nullptr);
        // Puts the new fighter into the state SetUp gives the first one; the "charging" case
        // relies on it.
        p->ControllerCharging()->Charge();
    }
}

using RpcsTest = FighterWorld;

// Calls go in by name through Receive, as they would from the server, and the effects add up from
// step to step, so the order matters. Item 0 heals by 0.5 (0.2 to 0.7), item 1 gives 5 energy and
// also sends it on, item 2 adds 4 to ChargeSP.
TEST_F(RpcsTest, ServerCallsReachTheFighterAndBadOnesAreDropped) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    RPCS& r = *p->NetworkPlayer();
    p->Health()->life = 0.2f;
    EXPECT_TRUE(r.Receive("UseItem", {Value(0)}));
    EXPECT_NEAR(p->Health()->Life(), 0.7f, 1e-6f);
    EXPECT_TRUE(r.Receive("UseItem", {Value(1)}));
    EXPECT_FLOAT_EQ(p->ChargeEnergy, 5.0f);
    ASSERT_EQ(session.Named("ExternalEnergy").size(), 1u);
    EXPECT_EQ(session.Named("ExternalEnergy")[0].args, Values{Value(5.0f)});
    p->ChargeSP = 9.9f;
    EXPECT_TRUE(r.Receive("UseItem", {Value(2)}));
    EXPECT_NEAR(p->ChargeSP, 13.9f, 1e-5f);  // no upper clamp
    // True means that the call was well formed and accepted, not that it had an effect.
    EXPECT_TRUE(r.Receive("UseItem", {Value(3)}));  // no such item: nothing
    EXPECT_NEAR(p->Health()->Life(), 0.7f, 1e-6f);
    // This call sets the charge and does not add to it: 5 becomes 7, not 12.
    EXPECT_TRUE(r.Receive("Energy", {Value(7.0f)}));
    EXPECT_FLOAT_EQ(p->ChargeEnergy, 7.0f);
    EXPECT_FLOAT_EQ(matchUI->userCharge.fill, 0.7f);
    EXPECT_TRUE(r.Receive("OnFlipNetwork", {Value(-1)}));
    EXPECT_EQ(p->ControllerTransform()->Direction(), -1);
    EXPECT_TRUE(r.Receive("OnUpdateScore", {Value(2)}));
    EXPECT_EQ(p->Renderer()->ScoreIndex(), 2);

    engine::LogSink::Current().Clear();
    // One kind of bad input each: a string for a number, a missing argument, not a number, a
    // direction out of range, a negative form and an unknown name.
    const std::pair<const char*, Values> bad[] = {
        {"UseItem", {Value("0")}},         {"UseItem", {}},
        {"Energy", {Value(std::nanf(""))}}, {"OnFlipNetwork", {Value(5)}},
        {"OnRequestTransformation", {Value(-1)}}, {"NoSuchCall", {Value(1)}},
    };
    for (const auto& [method, args] : bad) {
        r.Receive(method, args);
        EXPECT_TRUE(engine::LogSink::Current().Contains("dropped")) << method;
        // Emptied after each call, so that the message of one cannot satisfy the check of the
        // next.
        engine::LogSink::Current().Clear();
    }
    // The values set by the good calls must survive all the bad ones.
    EXPECT_FLOAT_EQ(p->ChargeEnergy, 7.0f);
    EXPECT_EQ(p->ControllerTransform()->Direction(), -1);
    EXPECT_EQ(p->TransformationController() != nullptr, true);
}

// Being offline stops the sending but not the local effect: the energy still rises, while Death,
// which has only a message to send, answers false. SpawnLanded has emptied the record, so an empty
// list at the end proves that nothing went out.
TEST_F(RpcsTest, NothingIsSentWhileDisconnected) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    session.connected = false;
    p->ControllerCharging()->ExternalEnergy(5.0f);
    EXPECT_FLOAT_EQ(p->ChargeEnergy, 5.0f);
    EXPECT_FALSE(p->NetworkPlayer()->Death(3));
    EXPECT_TRUE(session.calls.empty());
}

}  // namespace
}  // namespace arena::test
