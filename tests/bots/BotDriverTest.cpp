// The driver plays a real local fighter through the arena's controls.
#include <gtest/gtest.h>

#include "FighterFixture.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "bots/BotDriver.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerCommand.hpp"
#include "fighter/PlayerInstance.hpp"

namespace arena::test {
namespace {

// Puts a bot in charge of one fighter against a single enemy. Each test calls SetUpFight first, as
// the pointers are null until then, and afterwards sets the energy, position or animation that
// should provoke one particular reaction.
class BotDriverTest : public FighterWorld {
protected:
    // The local fighter, landed, an enemy replica at `enemyAt`, and a driver playing the local one.
    void SetUpFight(engine::Vector2 enemyAt) {
        me = SpawnLanded();
        ASSERT_NE(me, nullptr);
        FighterSetup other;
        other.userName = "bob";
        other.networkId = 42;
        enemy = Spawn(false, other, enemyAt);
        ASSERT_NE(enemy, nullptr);
        enemy->Initialized = true;
        // The driver acts only through globalInput, so the input has to be tied to the local
        // fighter for the bot's presses to reach it.
        globalInput->Configure(me->Controller());
        driver = e.CreateObject("bot")->AddComponent<bots::BotDriver>();
        driver->input = globalInput;
        // The lambda reads the enemy member each time the driver asks, and the fixture outlives
        // those calls within a test.
        driver->opponents = [this](std::vector<BasePlayerInstance*>& out) { out.push_back(enemy); };
    }

    PlayerInstance* me = nullptr;
    PlayerInstance* enemy = nullptr;
    bots::BotDriver* driver = nullptr;
};

TEST_F(BotDriverTest, ChargesWhenLowWithTheEnemyFarAway) {
    SetUpFight({15.0f, 0.05f});
    me->ChargeEnergy = 0.0f;
    // Empty energy together with an enemy 15 units off is the case for charging; the other tests
    // that need a different reaction set the energy to 9 to keep this one out of the way.
    EXPECT_TRUE(FramesUntil([&] { return me->Charging; }, 10));
    EXPECT_FALSE(me->DirectionHeld());
}

TEST_F(BotDriverTest, WalksUpToTheEnemyThenStrikes) {
    SetUpFight({40.0f, 0.05f});
    me->ChargeEnergy = 9.0f;
    const float start = me->transform().position().x;
    // About one second of play, at the 60 frames a second used throughout these tests.
    Frames(60);
    EXPECT_TRUE(me->RightButtonPressed);
    EXPECT_GT(me->transform().position().x, start + 0.5f) << "walked towards the enemy";

    // The enemy steps next to the bot: it stops walking and lands blows.
    enemy->transform().SetPosition({me->transform().position().x + 0.45f, me->transform().position().y});
    // At 0.45 units the enemy is within striking distance. The walking button must be up again
    // once the blow starts, which the next line checks.
    EXPECT_TRUE(FramesUntil([&] { return me->OnCombat; }, 20));
    EXPECT_FALSE(me->RightButtonPressed);
}

TEST_F(BotDriverTest, TurnsToAnEnemyBehindBeforeStriking) {
    SetUpFight({-0.45f, 0.05f});
    me->ChargeEnergy = 9.0f;
    // Makes sure the fighter starts out facing right, away from the enemy, so that -1 at the end
    // can only come from a turn.
    ASSERT_EQ(me->ControllerTransform()->Direction(), 1);
    EXPECT_TRUE(FramesUntil([&] { return me->OnCombat; }, 30));
    EXPECT_EQ(me->ControllerTransform()->Direction(), -1);
}

TEST_F(BotDriverTest, JumpsOverAWallOnTheWay) {
    Box("Wall", layers::kGround, {2.5f, 0.4f}, {0.4f, 0.8f});
    SetUpFight({14.0f, 0.05f});
    me->ChargeEnergy = 9.0f;
    // Remembers a jump seen in any frame. The counter alone would not do, as it may be back at 0
    // by the time the fighter is past the wall.
    bool jumped = false;
    // The wall is centred at x 2.5, so 3.2 lies beyond it; 600 frames allow about ten seconds to
    // get there.
    ASSERT_TRUE(FramesUntil(
        [&] {
            jumped = jumped || me->ControllerJump()->currentJump > 0;
            return me->transform().position().x > 3.2f;
        },
        600))
        << "stuck at x " << me->transform().position().x;
    EXPECT_TRUE(jumped) << "got past the wall without jumping";
}

TEST_F(BotDriverTest, BlocksAnEnemyBlowInReach) {
    SetUpFight({0.6f, 0.05f});
    me->ChargeEnergy = 9.0f;
    // The blow is staged by switching the enemy's animation, with no input for the enemy. Setting
    // "I" afterwards ends it, and the block has to be released too.
    enemy->Animation()->UpdateAnimation("CO1");
    EXPECT_TRUE(FramesUntil([&] { return me->OnBlock; }, 10));
    enemy->Animation()->UpdateAnimation("I");
    EXPECT_TRUE(FramesUntil([&] { return !me->OnBlock; }, 10)) << "lets go once the blow is over";
}

TEST_F(BotDriverTest, BlocksAnEnemyTechniqueFlyingIn) {
    SetUpFight({14.0f, 0.05f});
    me->ChargeEnergy = 9.0f;
    // Lets the driver run without a threat first. If the bot were already blocking, the check
    // after the shot appears would prove nothing.
    Frames(2);
    ASSERT_FALSE(me->OnBlock);
    // Placed 1.5 units from the fighter while the enemy stays far off at 14, so the block must be
    // an answer to the tagged object.
    engine::GameObject* shot = Box("Shot", layers::kGround, {me->transform().position().x + 1.5f, 0.6f}, {0.3f, 0.3f}, true);
    shot->AddTag(tags::kOpponentTechnique);
    EXPECT_TRUE(FramesUntil([&] { return me->OnBlock; }, 10));
}

TEST_F(BotDriverTest, TakesAnOfferedTransformation) {
    SetUpFight({15.0f, 0.05f});
    me->ChargeEnergy = 9.0f;
    me->ChargeSP = 10.0f;  // a full soul gauge offers the next form
    // Called directly, so the offer is there at once and does not depend on the gauge being
    // noticed in a later frame.
    me->TransformationController()->OnSoulPointComplete();
    ASSERT_EQ(me->TransformationController()->nextTransformation, Alternative::Alternative1);
    // Looks for the request recorded by the session, not for a changed form: asking is all the
    // driver has to do here.
    EXPECT_TRUE(FramesUntil([&] { return !session.Named("UpdateTransformation").empty(); }, 10));
    const auto asked = session.Named("UpdateTransformation");
    ASSERT_FALSE(asked.empty());
    ASSERT_EQ(asked[0].args.size(), 1u);
    EXPECT_TRUE(asked[0].args[0].AsBool()) << "asked for the next form up";
}

TEST_F(BotDriverTest, AnEnemyDartingFromSideToSideDoesNotTurnTheFighterEveryFrame) {
    // Every press of a direction turns the fighter and sends "Flip": an enemy crossing over the
    // bot's head every frame must not make it press a direction every frame.
    // On a ledge a little above: out of a blow's reach, not worth a jump.
    SetUpFight({0.5f, 0.85f});
    me->ChargeEnergy = 9.0f;
    // The enemy jumps around this fixed starting point, 0.5 to the right on even frames and 0.5 to
    // the left on odd ones.
    const float x = me->transform().position().x;
    const std::size_t before = session.Named("Flip").size();
    constexpr int kFrames = 120;  // two seconds
    for (int i = 0; i < kFrames; ++i) {
        enemy->transform().SetPosition({x + (i % 2 == 0 ? 0.5f : -0.5f), 0.85f});
        Frames(1);
    }
    const std::size_t flips = session.Named("Flip").size() - before;
    // The lower bound catches a driver that keeps the flips down by no longer turning at all.
    EXPECT_GE(flips, 2u) << "the bot still follows the enemy";
    // One turn for each full interval in the two seconds, plus one for a turn right at the start.
    // With an interval of 0.25, for example, that allows 8 + 1 = 9 flips, against about 120 when
    // turning every frame.
    EXPECT_LE(flips, static_cast<std::size_t>(2.0f / driver->directionInterval) + 1) << "turned at every frame's whim";
}

TEST_F(BotDriverTest, DoesNothingWithoutAFighter) {
    SetUpFight({15.0f, 0.05f});
    // Unties the input from the fighter, which itself stays in the scene. The call count is taken
    // after this, so the setup's own calls are not held against the bot.
    globalInput->Configure(nullptr);
    const std::size_t calls = session.calls.size();
    Frames(30);
    EXPECT_FALSE(me->Charging);
    EXPECT_FALSE(me->DirectionHeld());
    EXPECT_EQ(session.calls.size(), calls);
}

}  // namespace
}  // namespace arena::test
