// Commands and locomotion: keyboard map, refusals, walking, jumping, flight, charging, blocking.
#include <gtest/gtest.h>

#include <functional>

#include "FighterFixture.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerCombat.hpp"
#include "fighter/ControllerFly.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTechnique.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerCommand.hpp"
#include "fighter/PlayerInstance.hpp"
#include "techniques/ControllerUpdate.hpp"

namespace arena::test {
namespace {

using engine::KeyCode;

// Sends commands to a landed local fighter, by key, by direct call or through the on-screen
// controls, and checks what its controllers make of them. A command passes a gate of state flags
// on the fighter. If accepted, it changes movement, jump, flight, charge or block, and charging
// and flight then stay in an update list that advances them each frame until they stop. A refused
// direction still leaves its held flag set, which is how walking can resume once a block or charge
// ends. Facing changes also go out through the session as "Flip" calls.
class CommandTest : public FighterWorld {
protected:
    // A fatal assertion here keeps the test body from running, so tests may use `p` and `cmd`
    // without checking them.
    void SetUp() override {
        p = SpawnLanded();
        ASSERT_NE(p, nullptr);
        cmd = p->Controller();
    }
    float VelocityX() const { return p->ControllerRigidbody()->RB()->velocity().x; }
    float VelocityY() const { return p->ControllerRigidbody()->RB()->velocity().y; }
    int Direction() const { return p->ControllerMovement()->Direction(); }
    size_t Flips() const { return session.Named("Flip").size(); }
    // Being in the list is what gives a controller its per-frame update, so this tells whether
    // flight, charging or a combo is really running, apart from the flags on the fighter.
    bool InList(IEasyUpdate* u) const { return p->ControllerUpdate()->Contains(u); }

    PlayerInstance* p = nullptr;
    PlayerCommand* cmd = nullptr;
};

TEST_F(CommandTest, WalkingTurningAndStoppingWithTheKeyboard) {
    EXPECT_TRUE(p->ControllerRigidbody()->RB()->isKinematic());  // standing idle
    // Landed on its shapes (the circle reaches 0.01 below the origin), not held above the ground.
    EXPECT_NEAR(p->transform().position().y, 0.01f, 0.03f);
    Press(KeyCode::D);
    EXPECT_EQ(Direction(), 1);
    EXPECT_EQ(Anim(*p), "R");
    // A standing fighter is kinematic, so neither gravity nor contacts push it. Walking has to
    // free the body first, or the velocity would not be handled as that of a dynamic body.
    EXPECT_FALSE(p->ControllerRigidbody()->RB()->isKinematic());
    ASSERT_EQ(Flips(), 1u);
    EXPECT_EQ(session.Named("Flip")[0].args, engine::net::Values{engine::net::Value(1)});
    EXPECT_EQ(session.Named("Flip")[0].view, kFighterView);
    Frames(3);
    EXPECT_FLOAT_EQ(VelocityX(), 2.0f);  // the ground does not brake a walk

    Press(KeyCode::A);  // left while right is held: turn left
    EXPECT_EQ(Direction(), -1);
    // Facing is shown by mirroring the animation object: local x scale -1 is left. The fighter's
    // own transform is not what is checked here.
    EXPECT_EQ(p->ControllerTransform()->animationObject->transform().localScale().x, -1.0f);
    // D is still down, so letting go of A falls back to the held direction instead of stopping.
    // Only when D is released too does the direction become 0 and the body kinematic again.
    Release(KeyCode::A);  // back to the right
    EXPECT_EQ(Direction(), 1);
    EXPECT_EQ(p->ControllerTransform()->Direction(), 1);
    Release(KeyCode::D);
    EXPECT_EQ(Direction(), 0);
    EXPECT_EQ(Anim(*p), "I");
    EXPECT_TRUE(p->ControllerRigidbody()->RB()->isKinematic());
    Frames(2);
    EXPECT_FLOAT_EQ(VelocityX(), 0.0f);
}

// An idle fighter is kinematic and would hang in the air if nothing reacted to the lost contact.
// The cases remove the ground in three ways: by moving the fighter, deactivating the ground and
// destroying it. Each must clear Grounded and make the body dynamic again.
TEST_F(CommandTest, AnIdleFighterThatLosesItsGroundFalls) {
    struct Case {
        const char* what;
        std::function<void(PlayerInstance&, engine::GameObject&)> act;
    };
    const Case cases[] = {
        {"put above a pit", [](PlayerInstance& f, engine::GameObject& g) {
             // The ledge is 8 wide, so its edge lies 4 from its centre. An x offset of 6 is clear
             // of it, and there is no other ground below.
             f.transform().SetPosition(g.transform().position() + engine::Vector2{6.0f, 3.0f});
         }},
        {"ground deactivated", [](PlayerInstance&, engine::GameObject& g) { g.SetActive(false); }},
        {"ground destroyed", [this](PlayerInstance&, engine::GameObject& g) { e.Destroy(&g); }},
    };
    // The fixture's fighter goes first, since each case spawns its own on a separate ledge, at x =
    // 150, 200 and 250.
    e.DestroyImmediate(&p->gameObject());
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 50.0f;  // each case on its own ledge, far from the others
        engine::GameObject* ledge = Box("Ledge", 0, {x, -0.5f}, {8.0f, 1.0f});
        p = SpawnLanded({}, {x, 0.05f});
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->ControllerRigidbody()->RB()->isKinematic());  // standing idle
        c.act(*p, *ledge);
        Frames(4);  // a deferred destruction, then a physics step
        EXPECT_FALSE(p->Grounded);
        EXPECT_FALSE(p->ControllerRigidbody()->RB()->isKinematic());
        // The height is taken after the release from the ground, so the 0.5 measured below is real
        // falling and not the move made by the case itself.
        const float y = p->transform().position().y;
        Frames(20);
        EXPECT_LT(p->transform().position().y, y - 0.5f);  // falling under gravity
        EXPECT_LT(VelocityY(), -1.0f);
        EXPECT_EQ(Anim(*p), "I");  // leaving the ground sets no animation
        e.DestroyImmediate(&p->gameObject());
    }
    // The last fighter was destroyed in the loop, so the fixture's pointer must not be left
    // pointing at it.
    p = nullptr;
}

TEST_F(CommandTest, ACastInTheAirStillHoldsTheFighterWhereItIs) {
    // Leaving the ground while a technique holds the body does not drop it.
    p->OnTechnique = true;
    // Far to the side of the start and 3 up, so ground contact ends. With OnTechnique set the body
    // must stay kinematic, where the idle fighter above would have been released.
    p->transform().SetPosition({30.0f, 3.0f});
    Frames(10);
    EXPECT_FALSE(p->Grounded);
    EXPECT_TRUE(p->ControllerRigidbody()->RB()->isKinematic());
    EXPECT_NEAR(p->transform().position().y, 3.0f, 1e-4f);
}

TEST_F(CommandTest, TheFacingIsNotSentWhileDisconnected) {
    // Only the sending depends on the connection. Direction and facing still change locally, so
    // the fighter answers its player while offline.
    session.connected = false;
    cmd->OnMovement(-1);
    EXPECT_EQ(Direction(), -1);
    EXPECT_EQ(p->ControllerTransform()->Direction(), -1);
    EXPECT_EQ(Flips(), 0u);
}

TEST_F(CommandTest, AWalkKeyPressedAndReleasedInOneFrameOnlyCountsThePress) {
    // Both events are queued before the single frame, so that frame sees a press and a release
    // together. The press wins and the release is not applied, which leaves the held flag set and
    // the fighter walking.
    e.input().PressKey(KeyCode::A);
    e.input().ReleaseKey(KeyCode::A);
    Frame();
    EXPECT_TRUE(p->LeftButtonPressed);
    EXPECT_EQ(Direction(), -1);
}

TEST_F(CommandTest, TwoJumpsThenFlightOnTheThirdPressAndReleaseEndsIt) {
    // Flight is refused without energy, so some is provided before the jump chain reaches it.
    p->ChargeEnergy = 5.0f;
    Press(KeyCode::Space);
    EXPECT_EQ(Anim(*p), "J1");
    EXPECT_TRUE(p->OnJump);
    EXPECT_FLOAT_EQ(VelocityY(), 5.0f);
    // The second press has to come in the air. Waiting for contact to end also shows OnJump being
    // cleared by the contact change, not by the key release.
    ASSERT_TRUE(FramesUntil([&] { return !p->Grounded; }));
    EXPECT_FALSE(p->OnJump);  // cleared when ground contact changes
    Release(KeyCode::Space);
    Press(KeyCode::Space);
    EXPECT_EQ(Anim(*p), "J2");
    // Two is the end of the jump chain. From here a further press asks for flight instead of a
    // third jump.
    EXPECT_EQ(p->ControllerJump()->currentJump, 2);
    Release(KeyCode::Space);
    EXPECT_FALSE(p->fly);

    Press(KeyCode::Space);
    EXPECT_TRUE(p->fly);
    EXPECT_EQ(Anim(*p), "F");
    EXPECT_TRUE(InList(p->ControllerFly()));
    Frames(3);
    EXPECT_FLOAT_EQ(VelocityY(), 2.0f);  // rises at the flight speed
    EXPECT_LT(p->ChargeEnergy, 5.0f);
    // The gauge shows energy as a share of 10, so just under 5 fills slightly less than half of
    // it.
    EXPECT_NEAR(matchUI->userCharge.fill, p->ChargeEnergy / 10.0f, 1e-6f);

    Release(KeyCode::Space);
    EXPECT_FALSE(p->fly);
    EXPECT_FALSE(InList(p->ControllerFly()));
    EXPECT_EQ(Anim(*p), "I");

    // Falling back to the ground ends the chain: the next press jumps again.
    ASSERT_TRUE(FramesUntil([&] { return p->Grounded; }));
    EXPECT_EQ(p->ControllerJump()->currentJump, 0);
    EXPECT_EQ(Sounds().back(), "landing");
    Press(KeyCode::Space);
    EXPECT_EQ(Anim(*p), "J1");
}

TEST_F(CommandTest, FlightNeedsTheFormTheRoomAndEnergy) {
    // The first row meets all three conditions and each other row withholds exactly one, so a
    // failure points to the condition that was not tested.
    struct Case {
        const char* what;
        bool room;
        bool form;
        float energy;
        bool flies;
    } cases[] = {{"allowed", true, true, 1.0f, true},
                 {"room forbids", false, true, 1.0f, false},
                 {"form cannot fly", true, false, 1.0f, false},
                 {"no energy", true, true, 0.0f, false}};
    for (const auto& c : cases) {
        arenaConfig->podeVoar = c.room;
        p->Attributes()->SetCanFly(c.form);
        p->ChargeEnergy = c.energy;
        p->ControllerJump()->currentJump = 2;  // the chain is used up
        cmd->OnJump();
        EXPECT_EQ(p->fly, c.flies) << c.what;
        // Ends the flight before the next row, which would otherwise find `fly` already true.
        if (p->fly) cmd->StopJump();
    }
}

TEST_F(CommandTest, FlightOnAlmostNoEnergyLastsOneFrame) {
    // Flight checks the energy before spending it. The first frame finds 0.01, flies and uses it
    // up, so energy may end at or below zero. The next frame finds nothing left and takes flight
    // out of the update list.
    p->ChargeEnergy = 0.01f;
    p->ControllerJump()->currentJump = 2;
    cmd->OnJump();
    ASSERT_TRUE(p->fly);
    Frame();  // spends the energy
    EXPECT_TRUE(p->fly);
    EXPECT_LE(p->ChargeEnergy, 0.0f);
    Frame();  // finds none: stops
    EXPECT_FALSE(p->fly);
    EXPECT_FALSE(InList(p->ControllerFly()));
}

TEST_F(CommandTest, ChargingIsRefusedInTheAirAndStopsAWalkOnTheGround) {
    Press(KeyCode::Space);
    ASSERT_TRUE(FramesUntil([&] { return !p->Grounded; }));
    Press(KeyCode::O);
    EXPECT_FALSE(p->Charging);
    Release(KeyCode::O);
    ASSERT_TRUE(FramesUntil([&] { return p->Grounded; }));

    Press(KeyCode::D);
    ASSERT_EQ(Direction(), 1);
    // D stays down during the charge. The walk stops, but RightButtonPressed is kept, and
    // StopCharge reads that state to start the walk again.
    Press(KeyCode::O);
    EXPECT_TRUE(p->Charging);
    EXPECT_EQ(Direction(), 0);
    EXPECT_TRUE(p->RightButtonPressed);
    EXPECT_EQ(Anim(*p), "E");
    EXPECT_TRUE(p->Renderer()->AuraShown());
    EXPECT_TRUE(InList(p->ControllerCharging()));
    Release(KeyCode::O);  // walking resumes in the held direction
    EXPECT_FALSE(p->Charging);
    EXPECT_FALSE(p->Renderer()->AuraShown());
    EXPECT_EQ(Direction(), 1);
    EXPECT_EQ(Anim(*p), "R");
}

TEST_F(CommandTest, ADirectionPressedWhileChargingWaitsForTheEndOfTheCharge) {
    Press(KeyCode::O);
    ASSERT_TRUE(p->Charging);
    // The press is only remembered: no direction, no turn and no "Flip" until the charge ends.
    // Releasing O then starts the walk to the left.
    Press(KeyCode::A);
    EXPECT_TRUE(p->LeftButtonPressed);
    EXPECT_EQ(Direction(), 0);
    EXPECT_EQ(Flips(), 0u);
    Release(KeyCode::O);
    EXPECT_EQ(Direction(), -1);
}

TEST_F(CommandTest, ChargingFillsTheEnergyAndTheSoulGauge) {
    // Both values start just under 10, so one frame carries them over. They end differently:
    // energy keeps its overshoot, while the soul gauge is cut to exactly 10.
    p->ChargeEnergy = 9.99f;
    p->ChargeSP = 9.99f;
    cmd->OnCharge();
    Frame();
    EXPECT_GT(p->ChargeEnergy, 10.0f);  // the last frame may pass 10
    const float energy = p->ChargeEnergy;
    EXPECT_FLOAT_EQ(p->ChargeSP, 10.0f);  // clamped exactly
    // Owned forms 2 and base form: the full gauge offers a step up, once.
    EXPECT_EQ(p->TransformationController()->nextTransformation, Alternative::Alternative1);
    EXPECT_EQ(matchUI->TransformationOffer(), Alternative::Alternative1);
    // Clearing the offer by hand makes a second one visible. If each frame at a full gauge
    // repeated it, the value would be back at Alternative1 after the ten frames.
    p->TransformationController()->nextTransformation = Alternative::Default;
    Frames(10);
    EXPECT_FLOAT_EQ(p->ChargeEnergy, energy);  // no more energy above 10
    EXPECT_FLOAT_EQ(p->ChargeSP, 10.0f);
    EXPECT_EQ(p->TransformationController()->nextTransformation, Alternative::Default);  // notified once only
    EXPECT_TRUE(p->Charging);  // charging lasts until the command is released
    EXPECT_EQ(Anim(*p), "E");
    EXPECT_FLOAT_EQ(matchUI->userSoulPoint.fill, 1.0f);
}

// The offer belongs to the step from below 10 to 10 or more, not to being full. From 8 a gain of 4
// crosses the limit and from 6 it lands on it, while 2 plus 4 falls short. Unlike charging, an
// item does not clamp the gauge, so 12 and 14 stand.
TEST_F(CommandTest, ASoulItemThatFillsTheGaugeOffersTheStepUp) {
    struct Case {
        float before, gain, after;
        Alternative offer;
    } cases[] = {
        {8.0f, 4.0f, 12.0f, Alternative::Alternative1},  // past the limit: offered all the same
        {6.0f, 4.0f, 10.0f, Alternative::Alternative1},  // exactly to it
        {2.0f, 4.0f, 6.0f, Alternative::Default},
    };
    for (const Case& c : cases) {
        p->ChargeSP = c.before;
        p->TransformationController()->nextTransformation = Alternative::Default;
        p->ControllerCharging()->ExternalSoulPoint(c.gain);
        EXPECT_FLOAT_EQ(p->ChargeSP, c.after) << c.before;
        EXPECT_EQ(p->TransformationController()->nextTransformation, c.offer) << c.before;
    }
    // An item on a gauge already full changes nothing.
    p->ChargeSP = 10.0f;
    p->TransformationController()->nextTransformation = Alternative::Default;
    p->ControllerCharging()->ExternalSoulPoint(4.0f);
    EXPECT_FLOAT_EQ(p->ChargeSP, 14.0f);
    EXPECT_EQ(p->TransformationController()->nextTransformation, Alternative::Default) << "offered once";
}

TEST_F(CommandTest, ChargingStartedBeforeFlightComesFirstInTheList) {
    cmd->OnCharge();
    p->ChargeEnergy = 3.0f;
    // Asks the flight controller directly instead of through the jump command, so both run
    // together. The energy of 3 set before it lets the request succeed.
    p->ControllerFly()->RequestFly();
    // The vector keeps the order in which the controllers joined, and charging joined first.
    ASSERT_EQ(p->ControllerUpdate()->updateData.size(), 2u);
    EXPECT_EQ(p->ControllerUpdate()->updateData[0], p->ControllerCharging());
    EXPECT_EQ(p->ControllerUpdate()->updateData[1], p->ControllerFly());
}

TEST_F(CommandTest, BlockingRefusesMovesAndItsEndResumesTheHeldDirection) {
    Press(KeyCode::S);
    EXPECT_TRUE(p->OnBlock);
    EXPECT_EQ(Anim(*p), "B");
    // D, Space and O are all pressed under the block. The jump and charge are refused, but D
    // leaves its held flag, so releasing S starts a walk to the right.
    Press(KeyCode::D);
    EXPECT_EQ(Direction(), 0);
    Press(KeyCode::Space);
    EXPECT_EQ(p->ControllerJump()->currentJump, 0);
    Press(KeyCode::O);
    EXPECT_FALSE(p->Charging);
    Release(KeyCode::S);
    EXPECT_FALSE(p->OnBlock);
    EXPECT_EQ(Direction(), 1);
}

// Records technique requests so that the command gate can be observed.
struct RecordingTechnique : ControllerTechnique {
    std::vector<int> requests;
    // Only notes the slot and casts nothing, so an accepted request leaves the fighter's state as
    // it was for the commands tried after it.
    void RequestTechnique(int index) override { requests.push_back(index); }
};

TEST_F(CommandTest, CommandsTheStateForbidsAreDropped) {
    // Replace the fighter's casting component with one that records the requests it is handed.
    auto* techniques = p->gameObject().AddComponent<RecordingTechnique>();
    // The component was added by hand, so its link to the fighter is set by hand too.
    techniques->_instance = p;
    p->_controllerTechniques = techniques;

    struct Case {
        const char* what;
        std::function<void(PlayerInstance&)> state;
        // What each command is expected to do in the state of its row. Move and jump are allowed
        // in more states than the rest: a fighter not initialised, in a combo or flying still
        // accepts them, and only casting and death refuse all six.
        bool block, technique, combat, charge, move, jump;
    } cases[] = {
        {"free", [](PlayerInstance&) {}, true, true, true, true, true, true},
        {"not initialised", [](PlayerInstance& f) { f.Initialized = false; }, false, false, false, true, true, true},
        {"casting", [](PlayerInstance& f) { f.OnTechnique = true; }, false, false, false, false, false, false},
        {"dead", [](PlayerInstance& f) { f.Dead = true; }, false, false, false, false, false, false},
        {"in a combo", [](PlayerInstance& f) { f.OnCombat = true; }, false, false, true, false, true, true},
        {"flying", [](PlayerInstance& f) { f.fly = true; }, false, false, false, false, true, true},
    };
    // No frame runs inside the loop: the fighter stays where it landed, grounded.
    for (const auto& c : cases) {
        // Each row starts from a clean, free fighter, since flags, jump count and combo data would
        // otherwise carry over from the commands of the row before. The row's own state is applied
        // last, on top of this.
        p->Initialized = true;
        p->OnTechnique = false;
        p->Dead = p->OnCombat = p->fly = p->OnBlock = p->Charging = false;
        p->LeftButtonPressed = p->RightButtonPressed = false;
        p->ControllerMovement()->direction = 0;
        p->ControllerJump()->currentJump = 0;
        ControllerCombat& combat = *p->ControllerCombat();
        combat.sequence = false;
        combat.comboTime = 0.1f;  // late in a window: a running combo would queue the next blow
        techniques->requests.clear();
        c.state(*p);

        cmd->OnBlock();
        EXPECT_EQ(p->OnBlock, c.block) << c.what;
        // An accepted block would make the fighter refuse later commands, so it is cleared before
        // the next one is tried.
        p->OnBlock = false;
        cmd->OnTechnique(1);
        EXPECT_EQ(techniques->requests, c.technique ? std::vector<int>{1} : std::vector<int>{}) << c.what;
        const int comboIndex = combat.comboIndex;
        cmd->OnCombat();
        // An accepted press shows in one of two ways: a free fighter starts a blow and the index
        // changes, while one already in a combo queues the next blow in `sequence`. Either counts
        // as accepted.
        EXPECT_EQ(combat.comboIndex != comboIndex || combat.sequence, c.combat) << c.what;
        // Only a combo that really started is in the list. The "in a combo" row just sets the
        // flag, so there is nothing to end.
        if (InList(&combat)) combat.ResetCombat();
        // The combat step may have changed flags the row relies on, so the state is applied again
        // before charge, move and jump are judged.
        c.state(*p);
        cmd->OnCharge();
        EXPECT_EQ(p->Charging, c.charge) << c.what;
        // A charge left running would refuse the walk that comes next.
        if (p->Charging) p->ControllerCharging()->StopCharge();
        cmd->OnMovement(1);
        EXPECT_EQ(Direction() == 1, c.move) << c.what;
        EXPECT_TRUE(p->RightButtonPressed) << c.what;  // the held flag is kept even when refused
        cmd->OnJump();
        EXPECT_EQ(p->ControllerJump()->currentJump == 1, c.jump) << c.what;
        // A walk or jump frees the body, so it is made kinematic again to start the next row as a
        // standing fighter.
        p->ControllerRigidbody()->ForceKinemactic();
    }
}

TEST_F(CommandTest, TheTechniqueKeysRequestSlotsZeroToTwo) {
    auto* techniques = p->gameObject().AddComponent<RecordingTechnique>();
    p->_controllerTechniques = techniques;
    for (KeyCode k : {KeyCode::Q, KeyCode::E, KeyCode::R}) {
        // Each key is released before the next is pressed, so the three requests arrive separately
        // and in order.
        Press(k);
        Release(k);
    }
    EXPECT_EQ(techniques->requests, (std::vector<int>{0, 1, 2}));
}

TEST_F(CommandTest, AMoveDuringAHeldTechniqueCutsItEvenWhileBlockingOrCharging) {
    p->OnTechnique = true;
    // This flag is what makes the cast interruptible. With OnTechnique alone, as in the "casting"
    // row above, a move is refused. With both set, the move clears both and then takes effect,
    // even though OnBlock is set.
    p->OnTechniqueCallback = true;
    p->OnBlock = true;
    cmd->OnMovement(-1);
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_FALSE(p->OnTechniqueCallback);
    EXPECT_EQ(Direction(), -1);

    // Back to a standing, unblocked fighter, so the jump is judged by the cast alone.
    cmd->OnStopMovement(-1);
    p->OnBlock = false;
    p->OnTechnique = true;
    p->OnTechniqueCallback = true;
    cmd->OnJump();  // a jump cuts it too, then jumps
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_EQ(p->ControllerJump()->currentJump, 1);
}

TEST_F(CommandTest, TheOnScreenControlsDriveTheFighterTheyArePointedAt) {
    // Without a target the controls do nothing, so they may be touched before a fighter is
    // assigned.
    globalInput->OnRight();  // not pointed at anything yet
    EXPECT_EQ(Direction(), 0);
    globalInput->Configure(cmd);
    EXPECT_EQ(globalInput->Instance(), p);
    globalInput->OnRight();
    EXPECT_EQ(Direction(), 1);
    globalInput->OnStopRight();
    EXPECT_EQ(Direction(), 0);
    globalInput->OnCharge();
    EXPECT_TRUE(p->Charging);
    globalInput->OnStopCharge();
    // Destroyed at once, not at the end of a frame, so the controls must notice it on the very
    // next call. `p` and `cmd` must not be used after this.
    e.DestroyImmediate(&p->gameObject());
    globalInput->OnRight();  // the fighter is gone: nothing happens
    EXPECT_EQ(globalInput->Instance(), nullptr);
}

}  // namespace
}  // namespace arena::test
