// Accepting, counting, finishing and completing missions, and the stored form of the progress.
#include "MissionTestSupport.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace mission_test;
using arena::CoinType;
using arena::GlobalMissionType;
using engine::GuardedPrefs;

using MissionProgressTest = MissionFixture;

// Refusals are tested in turn: an unknown id, another mission of a type already taken, and the
// same mission a second time.
TEST_F(MissionProgressTest, AcceptRefusalsAreLoggedAndChangeNothing) {
    EXPECT_FALSE(missions_->Register(99));
    EXPECT_TRUE(log_.Contains("mission not found"));

    ASSERT_TRUE(missions_->Register(11));
    // One defeat finishes mission 11, yet it still holds its type until it is completed or
    // declined.
    Defeat(1, kairo_.get());
    ASSERT_TRUE(missions_->IsFinishedMission(catalogue_->GetData(11)));
    log_.Clear();
    EXPECT_FALSE(missions_->Register(10)) << "one mission per type, even when the first is finished";
    EXPECT_TRUE(log_.Contains("Already on mission Type"));
    EXPECT_FALSE(missions_->Register(11));
    EXPECT_EQ(missions_->data.size(), 1u);
    // The slot still belongs to the first mission, so the refused one did not replace it.
    EXPECT_EQ(missions_->GetMissionInProgress(GlobalMissionType::coin), catalogue_->GetData(11));
    EXPECT_EQ(missions_->GetMissionInProgress(GlobalMissionType::bean), nullptr);
}

TEST_F(MissionProgressTest, AnObjectiveCountsUpToItsTargetAndStaysThere) {
    ASSERT_TRUE(missions_->Register(30));
    std::vector<int> seen;
    // Seven defeats against a target of 5, so the last two must be dropped.
    for (int i = 0; i < 7; ++i) {
        missions_->InsertScore(vessa_.get(), 1);
        seen.push_back(Scores(30)[0]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 5, 5}));
    // Without an argument the query covers the accepted missions, here the single finished one.
    EXPECT_TRUE(missions_->IsFinishedMission());
}

TEST_F(MissionProgressTest, DefeatsCountForEveryAcceptedMissionUnderItsConditions) {
    ASSERT_TRUE(missions_->Register(30));  // requires "02"
    ASSERT_TRUE(missions_->Register(40));  // 2 on map 3, 1 anywhere
    ASSERT_TRUE(missions_->Register(10));  // 2 anywhere
    // On map 4 with the wrong character, mission 30 gets nothing and mission 40 counts only its
    // second objective, which takes any map.
    Defeat(1, kairo_.get(), 4);
    EXPECT_EQ(Scores(30), (std::vector<int>{0}));
    EXPECT_EQ(Scores(40), (std::vector<int>{0, 1}));
    EXPECT_EQ(Scores(10), (std::vector<int>{1}));
    // Two defeats on map 3 with "02" count everywhere. The second objective of mission 40 stays at
    // 1, its target, instead of rising to 3.
    Defeat(2, vessa_.get(), 3);
    EXPECT_EQ(Scores(30), (std::vector<int>{2}));
    EXPECT_EQ(Scores(40), (std::vector<int>{2, 1}));
    EXPECT_TRUE(missions_->IsFinishedMission(catalogue_->GetData(40)));
    EXPECT_FALSE(missions_->IsFinishedMission(catalogue_->GetData(30)));
}

TEST_F(MissionProgressTest, ProgressIsStoredInItsJsonForm) {
    ASSERT_TRUE(missions_->Register(40));
    ASSERT_TRUE(missions_->Register(20));
    Defeat(1, kairo_.get(), 3);
    // The whole text is compared, so member names and their order belong to the stored form.
    // Entries follow the order of acceptance, 40 before 20, not the order of ids.
    EXPECT_EQ(
        GuardedPrefs::GetString("missionData"),
        R"([{"id":40,"index":0,"scoreData":[{"Score":1},{"Score":1}]},{"id":20,"index":0,"scoreData":[{"Score":1}]}])");
}

TEST_F(MissionProgressTest, ADefeatWithNoAcceptedMissionStoresNothing) {
    Defeat(3, kairo_.get());
    // The key stays absent; not even an empty list is written.
    EXPECT_FALSE(GuardedPrefs::HasKey("missionData"));
}

TEST_F(MissionProgressTest, CompletingAdvancesThroughTheStepsUntilNoneIsLeft) {
    const arena::GlobalMission& chain = *catalogue_->GetData(10);
    // The key joins the mission id and the name of its type.
    EXPECT_EQ(arena::GlobalMissionManager::StepKey(chain), "missionIndex10coin");
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(missions_->MissionAvaiable(chain));
        ASSERT_TRUE(missions_->Register(10)) << "step " << step;
        // Completing removes the mission from the accepted ones, so each step has to be accepted
        // again, and it resumes at the stored step.
        EXPECT_EQ(missions_->GetProgress(10)->index, step);
        Defeat(2, kairo_.get());
        const auto* paid = missions_->CompleteMission(10);
        ASSERT_NE(paid, nullptr);
        ASSERT_EQ(paid->size(), 1u);
        // The rewards belong to the step just finished, not to the one that follows: 5, 10 and
        // then 15 gold.
        EXPECT_EQ((*paid)[0]->name, std::to_string(5 * (step + 1)) + " gold");
        EXPECT_EQ(missions_->Step(chain), step + 1);
        EXPECT_EQ(missions_->GetProgress(10), nullptr) << "a completed mission is no longer accepted";
    }
    EXPECT_EQ(coins_->Get(CoinType::Yellow), 5 + 10 + 15);
    // The stored step is 3, one past the last index 2, which marks the chain as used up. The
    // default of -1 would reveal a missing key.
    EXPECT_EQ(GuardedPrefs::GetInt("missionIndex10coin", -1), 3);
    EXPECT_FALSE(missions_->MissionAvaiable(chain));
    EXPECT_FALSE(missions_->Register(10));
    EXPECT_TRUE(missions_->data.empty());
}

TEST_F(MissionProgressTest, ALoopingMissionPaysAgainAtTheSameStep) {
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(missions_->Register(20));
        Defeat(1, kairo_.get());
        ASSERT_NE(missions_->CompleteMission(20), nullptr);
        // The item count grows by one per round, so earlier payouts are kept.
        EXPECT_EQ(GuardedPrefs::GetInt("ItemPurchased2", 0), round);
    }
    EXPECT_EQ(missions_->Step(*catalogue_->GetData(20)), 0);
    // A looping mission stays at step 0 and does not write a step key.
    EXPECT_FALSE(GuardedPrefs::HasKey("missionIndex20bean"));
}

// The three refusals have different messages, so they can be told apart without clearing the log:
// not in the catalogue, not accepted, not finished.
TEST_F(MissionProgressTest, CompletionIsRefusedUnlessAcceptedAndFinished) {
    EXPECT_EQ(missions_->CompleteMission(77), nullptr);
    EXPECT_TRUE(log_.Contains("mission not found"));
    EXPECT_EQ(missions_->CompleteMission(30), nullptr);
    EXPECT_TRUE(log_.Contains("Progress not found"));

    ASSERT_TRUE(missions_->Register(30));
    // One defeat short of the target of 5.
    Defeat(4, vessa_.get());
    EXPECT_EQ(missions_->CompleteMission(30), nullptr);
    EXPECT_TRUE(log_.Contains("Mission not finished"));
    // The refusal comes before any payout, so the character is still locked.
    EXPECT_FALSE(GuardedPrefs::GetBool("PersonagemLiberado08", false));
    EXPECT_EQ(Scores(30), (std::vector<int>{4})) << "still accepted, scores kept";

    // The fifth defeat is enough because the four earlier ones survived the refusal.
    Defeat(1, vessa_.get());
    ASSERT_NE(missions_->CompleteMission(30), nullptr);
    EXPECT_TRUE(GuardedPrefs::GetBool("PersonagemLiberado08", false));
}

TEST_F(MissionProgressTest, DecliningDropsTheScores) {
    ASSERT_TRUE(missions_->Register(30));
    Defeat(3, vessa_.get());
    missions_->DeRegister(30);
    EXPECT_EQ(missions_->GetProgress(30), nullptr);
    // The list is stored empty, so the declined mission does not return when the progress is
    // loaded.
    EXPECT_EQ(GuardedPrefs::GetString("missionData"), "[]");
    log_.Clear();
    missions_->DeRegister(30);
    EXPECT_TRUE(log_.Contains("Progress not found"));
    ASSERT_TRUE(missions_->Register(30));
    // Accepting again starts from zero; the three earlier defeats are lost.
    EXPECT_EQ(Scores(30), (std::vector<int>{0}));
}

TEST_F(MissionProgressTest, FinishedQueriesOutsideTheAcceptedMissionsAreLoggedFalse) {
    arena::GlobalMission stranger;
    stranger.Id = 555;
    EXPECT_FALSE(missions_->IsFinishedMission(&stranger));
    EXPECT_TRUE(log_.Contains("Mission not found"));
    EXPECT_FALSE(missions_->IsFinishedMission(nullptr));
    // This mission is in the catalogue but was not accepted, which gives a different message from
    // the stranger's.
    EXPECT_FALSE(missions_->IsFinishedMission(catalogue_->GetData(20)));
    EXPECT_TRUE(log_.Contains("Progress not found"));
    // With nothing accepted, the general query is false too.
    EXPECT_FALSE(missions_->IsFinishedMission());
}

TEST_F(MissionProgressTest, TheDevelopmentKeyCountsADefeatWithoutAMapOnlyWhenEnabled) {
    ASSERT_TRUE(missions_->Register(40));  // 2 on map 3, 1 anywhere
    // The switch has not been set yet, so this press must do nothing.
    engine_.input().PressKey(engine::KeyCode::K);
    engine_.Tick(1.0 / 60);
    EXPECT_EQ(Scores(40), (std::vector<int>{0, 0}));

    missions_->debugKeyEnabled = true;
    // The key is still down from the first part. It needs a tick in the released state before the
    // next press can count as new.
    engine_.input().ReleaseKey(engine::KeyCode::K);
    engine_.Tick(1.0 / 60);
    engine_.input().PressKey(engine::KeyCode::K);
    engine_.Tick(1.0 / 60);
    engine_.Tick(1.0 / 60);  // held, not pressed again
    // The defeat carries no map, so the objective bound to map 3 stays at 0 and the one for any
    // map gets its single point.
    EXPECT_EQ(Scores(40), (std::vector<int>{0, 1}));
}

}  // namespace
