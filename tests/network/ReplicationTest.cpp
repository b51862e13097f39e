// Fighters as network objects over a scripted transport: the owner's state stream, the replica's
// catch-up movement, animation and life changes, and the room object's calls.
#include <gtest/gtest.h>

#include <cmath>

#include "NetworkTestSupport.hpp"
#include "core/UserData.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/CatchUp.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/NetworkClient.hpp"
#include "network/Room.hpp"
#include "arena/ScoreManager.hpp"

namespace arena::test {
namespace {
using engine::net::Value;
using engine::net::Values;
using engine::net::Vec3;

class ReplicationTest : public ScriptedClientTest {
protected:
    // Logging in and entering the room come first because the helpers and cases below push events
    // for objects that live in a joined room.
    ReplicationTest() : ScriptedClientTest("replication") {
        LogIn();
        EnterDefaultRoom();
    }
    // Announces a fighter as the server would, runs one frame so that the client builds it, then
    // finds it by its owner's id. Returns null if no such fighter came up, so callers assert on
    // the result before using it.
    PlayerInstance* Spawn(engine::net::ViewId view, bool mine, int owner) {
        const std::string record = UserNetworkData("hero", 0, 0, 0).ToJsonText();
        const std::string upgrades = R"([{"Type":0,"Value":0.0},{"Type":1,"Value":0.0},{"Type":2,"Value":0.0}])";
        // Ownership decides the template: the own fighter is "Fighter", another player's is
        // "FighterReplica". The ten creation values are read by position, so their order matters,
        // and "vvsf" is the layout of the states that follow: two vectors, a string and a float.
        net->Push(engine::net::ObjectCreatedEvent{
            view, static_cast<engine::net::PlayerId>(owner), mine, mine ? "Fighter" : "FighterReplica",
            {Value("p" + std::to_string(owner)), Value(owner), Value("NT"), Value(record), Value(upgrades), Value(0),
             Value(0), Value(0), Value(0), Value(0)},
            "vvsf"});
        w->Frame();
        for (PlayerInstance* p : w->Fighters())
            if (p->NetworkID() == owner) return p;
        return nullptr;
    }
    // Delivers one state with zero velocity and runs the frame that applies it. By the time this
    // returns the replica has also made that frame's move.
    void State(engine::net::ViewId view, Vec3 at, const std::string& animation, float life, double stamp = 0.0) {
        net->Push(engine::net::StateReceivedEvent{view, stamp, {Value(at), Value(Vec3{}), Value(animation), Value(life)}});
        w->Frame();
    }
};

TEST_F(ReplicationTest, TheOwnerStreamsPositionVelocityAnimationAndLife) {
    PlayerInstance* me = Spawn(40, true, 5);
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(me->IsNetworkClient());
    me->transform().SetPosition({1.5f, 0.5f});
    // Several frames are needed because a state leaves only when a network tick is due.
    w->Frames(10);
    ASSERT_FALSE(net->states.empty());
    const Values& s = net->states.back().args;
    EXPECT_EQ(net->states.back().view, 40u);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(engine::net::TypeLetters(s), "vvsf");
    // The position is compared with where the fighter is now, not with the 1.5 set above, since it
    // may have moved during the ten frames.
    EXPECT_NEAR(s[0].AsVec3().x, me->transform().position().x, 1e-4);
    EXPECT_EQ(s[1].AsVec3(), Vec3{}) << "the owner never measures its velocity";
    EXPECT_FLOAT_EQ(s[3].AsFloat(), me->Health()->HealthReference());
    // Only states sent from here on count: over 30 frames there must be more than 5 and fewer than
    // 30.
    const size_t before = net->states.size();
    w->Frames(30);
    EXPECT_LT(net->states.size() - before, 30u) << "states leave at the tick rate, not every frame";
    EXPECT_GT(net->states.size() - before, 5u);
}

TEST_F(ReplicationTest, TheReplicaJumpsToItsFirstStateThenGlidesAtTheCappedSpeed) {
    PlayerInstance* bo = Spawn(41, false, 8);
    ASSERT_NE(bo, nullptr);
    NetworkSync* sync = bo->NetworkSync();
    ASSERT_NE(sync, nullptr);
    // The replica template keeps up with a running owner; the glide itself is the same with the
    // component's own values, which this case uses.
    EXPECT_FLOAT_EQ(sync->maxSpeed, catchup::kReplicaMaxSpeed);
    // Dividing the top speed by the arrival distance makes the two speed rules meet: at exactly
    // that distance, distance times arrivalSpeed equals maxSpeed, so the replica doesn't jerk when
    // it starts to slow down.
    EXPECT_FLOAT_EQ(sync->arrivalSpeed, catchup::kReplicaMaxSpeed / catchup::kReplicaArrivalDistance);
    // The values are set before any state arrives, so the whole glide uses them. With a distance
    // of 1 and both speeds at 4.6, the slowdown starts one unit from the target.
    sync->maxSpeed = 4.6f;
    sync->arrivalDistance = 1.0f;
    sync->arrivalSpeed = 4.6f;
    State(41, {2.0f, 1.0f, 0.0f}, "I", 1.0f);
    // The first state places the replica directly. Gliding there would show it crossing the arena
    // from its spawn point.
    EXPECT_FLOAT_EQ(bo->transform().position().x, 2.0f);
    EXPECT_FLOAT_EQ(sync->targetDistance, 0.0f);

    State(41, {5.0f, 1.0f, 0.0f}, "I", 1.0f);  // three units to the right
    const float dt = w->e.time().deltaTime;
    // The state arrived in this frame's first step and the replica already moved once.
    const float x1 = bo->transform().position().x;
    // Three units away is beyond the arrival distance, so the cap applies and one frame covers 4.6
    // * dt, however far the target is.
    EXPECT_NEAR(x1, 2.0f + 4.6f * dt, 1e-4);
    w->Frame();
    EXPECT_NEAR(bo->transform().position().x, x1 + 4.6f * dt, 1e-4);
    // Within one unit the speed falls off with the remaining distance.
    w->Frames(40);
    // The distance is read before the frame, because the next step is computed from it. With 0.5
    // units left, for example, that step is 0.5 * 4.6 * dt, or half the capped one.
    const float remaining = sync->targetDistance;
    ASSERT_LT(remaining, 1.0f);
    const float x = bo->transform().position().x;
    w->Frame();
    EXPECT_NEAR(bo->transform().position().x - x, remaining * 4.6f * dt, 1e-4);
}

TEST_F(ReplicationTest, OnlyChangedAnimationsAndLifeAreApplied) {
    PlayerInstance* bo = Spawn(42, false, 9);
    ASSERT_NE(bo, nullptr);
    State(42, {0.0f, 0.0f, 0.0f}, "R", 0.8f);
    // The count tells a restarted animation from one left running, which the animation name alone
    // can't show.
    const unsigned triggers = bo->Animation()->TriggerCount();
    EXPECT_EQ(bo->Animation()->LastAnimation(), "R");
    EXPECT_FLOAT_EQ(bo->Health()->HealthReference(), 0.8f);
    // The same state again must not trigger "R" a second time; otherwise a looping animation would
    // restart with each state received.
    State(42, {0.0f, 0.0f, 0.0f}, "R", 0.8f);
    EXPECT_EQ(bo->Animation()->TriggerCount(), triggers);
    State(42, {0.0f, 0.0f, 0.0f}, "CO1", 0.5f);
    EXPECT_EQ(bo->Animation()->LastAnimation(), "CO1");
    EXPECT_FLOAT_EQ(bo->Health()->HealthReference(), 0.5f);
    // Malformed states change nothing.
    net->Push(engine::net::StateReceivedEvent{42, 0.0, {Value(1), Value("x")}});
    // This one has the right number and types of values and fails only on the NaN coordinate,
    // which would otherwise spread into each later position computed from it.
    net->Push(engine::net::StateReceivedEvent{
        42, 0.0, {Value(Vec3{NAN, 0, 0}), Value(Vec3{}), Value("I"), Value(1.0f)}});
    w->Frame();
    EXPECT_EQ(bo->Animation()->LastAnimation(), "CO1");
}

TEST_F(ReplicationTest, ARespawnCreditsTheCharacterItFightsAs) {
    // The store browsed another character last; the fighter is the selected "hero".
    w->score->Load("rival");
    // These three defeats belong to "rival", the record loaded at this moment.
    w->score->IncreaseScore(ScoreType::Defeat, 3);
    ASSERT_EQ(w->score->DefeatScore(), 3);
    // The respawn loads the record of the selected character, replacing whichever one was loaded
    // before.
    Room::instance->Respaw(false);
    EXPECT_EQ(w->score->characterId.Get(), "hero");
    EXPECT_EQ(w->score->DefeatScore(), 0) << "hero's own record, not rival's";
    w->score->IncreaseScore(ScoreType::Defeat, 1);
    w->score->Load("rival");
    // Loading "rival" again still gives 3, so its count outlived the switch and didn't receive
    // hero's single defeat.
    EXPECT_EQ(w->score->DefeatScore(), 3) << "the kill went to hero";
}

TEST_F(ReplicationTest, TheRoomObjectRespawnsReportsDeathsAndScoresKills) {
    ASSERT_NE(Room::instance, nullptr);
    Room::instance->Respaw(false);
    ASSERT_EQ(net->Named("RespawPlayer").size(), 1u);
    const Values a = net->Named("RespawPlayer")[0].args;
    // View 30 is the room object, so the call goes to the room and not to a fighter.
    EXPECT_EQ(net->Named("RespawPlayer")[0].view, 30u);
    // Two strings and two integers: first the fighter's record as JSON text, then the upgrade
    // list, checked below through its "Type" key.
    EXPECT_EQ(engine::net::TypeLetters(a), "ssii");
    const auto record = UserNetworkData::FromJsonText(a[0].AsString());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->data, "hero");
    EXPECT_NE(a[1].AsString().find("\"Type\""), std::string::npos);

    Room::instance->Death(8);
    EXPECT_EQ(net->Named("Death").back().args, (Values{Value(8)}));

    ArenaProbe* arena = w->Arena();
    ASSERT_NE(arena, nullptr);
    // One kill report and what it should cause. A kill is credited to this player when the owner
    // is 5 and the target id is not: owner 5 with target 9 counts, owner 5 with target 5 is a
    // fall, and owner 6 is someone else's kill.
    struct Kill {
        int owner;
        std::string targetTeam;
        bool mine;
        std::string point;
        std::string target = "tgt";
        int targetId = 9;
    };
    // A fall: the server names the victim (this player, 5) as its own killer. A victim who shares
    // the killer's name is still another player.
    for (const Kill& k : std::vector<Kill>{{5, "T1", true, "point T1"},
                                           {6, "T2", false, "point T2"},
                                           {6, "NT", false, ""},
                                           {5, "NT", false, "", "own", 5},
                                           {5, "T1", true, "point T1", "own", 9}}) {
        // Cleared for each case, or an event from an earlier report could satisfy the checks.
        arena->events.clear();
        // The values are read by position. The expected point follows the sixth one, which changes
        // between cases, while the seventh stays "T2" throughout. "NT" in sixth place gives no
        // point to either team.
        net->ServerCall(30, "UpdateLogPVP",
                        {Value("own"), Value(k.owner), Value(0), Value(k.target), Value(0), Value(k.targetTeam),
                         Value("T2"), Value(0), Value(0), Value(k.targetId)});
        w->Frame();
        EXPECT_EQ(arena->Saw("kill"), k.mine) << k.owner;
        if (k.point.empty()) EXPECT_TRUE(arena->events.empty()) << "no team scores for a kill without teams";
        else EXPECT_TRUE(arena->Saw(k.point)) << k.targetTeam;
    }
    // With 0 as its argument this call makes the arena report the defeat.
    net->ServerCall(30, "SetRespawEnabled", {Value(0)});
    w->Frame();
    EXPECT_TRUE(arena->Saw("defeated"));
}

}  // namespace
}  // namespace arena::test
