// Progress across restarts and catalogue changes, and stored lists that are damaged in every way
// that matters: what survives, what is dropped, and that nothing crashes or spreads.
#include "MissionTestSupport.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace mission_test;
using engine::GuardedPrefs;

// Checks what a mission service restores from the preferences after a restart, after a catalogue
// change and from damaged text. The helpers share the fixture's prefs_, catalogue_ and missions_:
// Restart reopens the first and replaces the service, and AcceptedIds and Scores then read the new
// one. A test therefore arranges stored state first, through Register, Defeat or direct
// GuardedPrefs writes, then reloads and inspects. MissionDamageTest takes the same path over a
// table of stored lists.
class MissionStorageTest : public MissionFixture {
protected:
    /// Restarts: reopens the preferences and loads a new mission service over `catalogue`.
    void Restart(std::shared_ptr<arena::MissionDatabase> catalogue = nullptr) {
        prefs_.Reopen();
        // A null argument keeps the current catalogue. The swap has to precede NewManager, which
        // gives the new service the raw pointer catalogue_.get().
        if (catalogue) catalogue_ = std::move(catalogue);
        missions_ = NewManager();
        missions_->Load();
    }
    // Ids come back in the order of the service's list, so comparisons check order as well as
    // membership.
    std::vector<int> AcceptedIds() const {
        std::vector<int> ids;
        for (const auto& entry : missions_->data) ids.push_back(entry.id);
        return ids;
    }
};

TEST_F(MissionStorageTest, ProgressSurvivesARestart) {
    ASSERT_TRUE(missions_->Register(40));
    ASSERT_TRUE(missions_->Register(10));
    Defeat(1, kairo_.get(), 3);
    Restart();
    EXPECT_EQ(AcceptedIds(), (std::vector<int>{40, 10}));
    // One defeat on map 3 counts for both objectives of mission 40: 1 of 2 on that map and 1 of 1
    // anywhere.
    EXPECT_EQ(Scores(40), (std::vector<int>{1, 1}));
    // The loaded entry must be tied again to what the catalogue returns for 40, not only carry the
    // right scores.
    EXPECT_EQ(missions_->GetProgress(40)->property, catalogue_->GetData(40));
    // The second defeat on map 3 brings the first objective to 2 of 2. Had the restart lost the
    // scores, it would stand at 1 and the mission would stay open.
    Defeat(1, kairo_.get(), 3);
    EXPECT_TRUE(missions_->IsFinishedMission(catalogue_->GetData(40)));
}

TEST_F(MissionStorageTest, NothingStoredLoadsNothing) {
    missions_->Load();
    EXPECT_TRUE(missions_->data.empty());
    GuardedPrefs::SetString("missionData", "");
    missions_->Load();
    EXPECT_TRUE(missions_->data.empty());
    // Having nothing to read is not damage, so no copy is set aside.
    EXPECT_FALSE(GuardedPrefs::HasKey(arena::GlobalMissionManager::kDamagedDataKey));
}

TEST_F(MissionStorageTest, AMissionRemovedFromTheCatalogueIsDroppedAndTheOthersKept) {
    ASSERT_TRUE(missions_->Register(30));
    ASSERT_TRUE(missions_->Register(20));
    // The id of vessa_ is the one mission 30 requires. Two defeats stay below its target of 5, so
    // 30 is unfinished when its catalogue entry goes.
    Defeat(2, vessa_.get());
    // Erasing from a copy leaves the list that the running service points to unchanged.
    auto smaller = std::make_shared<arena::MissionDatabase>(*catalogue_);
    std::erase_if(smaller->database, [](const auto& m) { return m->Id == 30; });
    Restart(smaller);
    EXPECT_EQ(AcceptedIds(), (std::vector<int>{20}));
    EXPECT_FALSE(GuardedPrefs::HasKey(arena::GlobalMissionManager::kDamagedDataKey))
        << "a catalogue change is not damage";
}

TEST_F(MissionStorageTest, AStepWithFewerObjectivesKeepsTheFirstScores) {
    auto three = std::make_shared<arena::MissionDatabase>(ParseCatalogue(R"({"missions": [{"Id": 5, "Type": 0,
        "Data": [{"description": "x", "Reward": [{"kind": "BeanReward", "name": "b", "itemId": 0}],
        "Objetive": [{"target": 9}, {"target": 9}, {"target": 9}]}]}]})"));
    Restart(three);
    ASSERT_TRUE(missions_->Register(5));
    // Three different scores, all below the target of 9, show afterwards which positions were
    // kept.
    missions_->data[0].scoreData = {{4}, {5}, {6}};
    // Writing to data directly stores nothing, so the scores must be saved before the restart.
    missions_->Save();
    auto two = std::make_shared<arena::MissionDatabase>(ParseCatalogue(R"({"missions": [{"Id": 5, "Type": 0,
        "Data": [{"description": "x", "Reward": [{"kind": "BeanReward", "name": "b", "itemId": 0}],
        "Objetive": [{"target": 9}, {"target": 9}]}]}]})"));
    Restart(two);
    // Scores are matched by position: 4 and 5 stay with the two remaining objectives, and 6 has
    // none left.
    EXPECT_EQ(Scores(5), (std::vector<int>{4, 5}));
}

// One row of the table: what is written to the preferences, and what the service must hold after
// loading it. The name becomes the suffix of the test's name.
struct DamageCase {
    const char* name;
    const char* stored;
    std::vector<std::pair<std::string, int>> stepKeys;  // stored "missionIndex" values
    std::vector<int> survivors;
    std::vector<int> firstScores;  // scores of the first survivor
    // True when the original text must be set aside under kDamagedDataKey. Entries dropped because
    // the catalogue no longer fits them leave it false.
    bool keptAsDamaged;
};

class MissionDamageTest : public MissionStorageTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(MissionDamageTest, KeepsEveryEntryThatCanStillBeRead) {
    const DamageCase& c = GetParam();
    GuardedPrefs::SetString("missionData", c.stored);
    // The step keys must be in place before the restart, because loading weighs them against each
    // entry's index.
    for (const auto& [key, value] : c.stepKeys) GuardedPrefs::SetInt(key, value);
    Restart();
    EXPECT_EQ(AcceptedIds(), c.survivors);
    // Calling front() on an empty list is undefined, so scores are compared only when something
    // survived.
    if (!c.survivors.empty()) {
        EXPECT_EQ(Scores(c.survivors.front()), c.firstScores);
    }
    EXPECT_EQ(GuardedPrefs::HasKey(arena::GlobalMissionManager::kDamagedDataKey), c.keptAsDamaged);
    if (c.keptAsDamaged) {
        // The copy must equal the text as it was stored, not the repaired list.
        EXPECT_EQ(GuardedPrefs::GetString(arena::GlobalMissionManager::kDamagedDataKey), c.stored);
        // The repaired list replaced the damaged one and reads back without complaint.
        log_.Clear();
        Restart();
        EXPECT_EQ(AcceptedIds(), c.survivors);
        EXPECT_FALSE(log_.Contains("missions: stored"));
    }
    // Whatever was stored, the service keeps working.
    Defeat(1, vessa_.get(), 3);
    // The result is left unchecked because the surviving missions differ from row to row; in
    // SameTypeTwice, 11 is one of them.
    missions_->Register(11);
}

// The last column depends on the cause. A stored step of 3 lies past mission 10's steps 0 to 2, so
// the entry goes without a copy, while entry index 0 against stored step 1 is a contradiction and
// keeps one. Bad scores such as -4 or "lots" become 0 without costing the entry, and an empty
// score list is filled with 0. Of two entries for one mission, or of one type like 11 and 10, the
// first wins. A stored step of -6 does not drop the entry.
INSTANTIATE_TEST_SUITE_P(
    StoredLists, MissionDamageTest,
    ::testing::Values(
        DamageCase{"NotJson", "{{{ definitely not json", {}, {}, {}, true},
        DamageCase{"NotAList", R"({"id":40,"index":0})", {}, {}, {}, true},
        DamageCase{"Truncated", R"([{"id":40,"index":0,"scoreData":[{"Score":1},)", {}, {}, {}, true},
        DamageCase{"ElementWithoutId",
                   R"([{"index":0},{"id":40,"index":0,"scoreData":[{"Score":2},{"Score":0}]}])",
                   {},
                   {40},
                   {2, 0},
                   true},
        DamageCase{"ElementNotAnObject",
                   R"([7,"x",null,{"id":20,"index":0,"scoreData":[{"Score":1}]}])",
                   {},
                   {20},
                   {1},
                   true},
        DamageCase{"IdOutOfRange",
                   R"([{"id":99999999999,"index":0},{"id":20,"index":0,"scoreData":[]}])",
                   {},
                   {20},
                   {0},
                   true},
        DamageCase{"UnknownMission",
                   R"([{"id":12345,"index":0,"scoreData":[]},{"id":20,"index":0,"scoreData":[]}])",
                   {},
                   {20},
                   {0},
                   false},
        DamageCase{"BrokenScores",
                   R"([{"id":40,"index":0,"scoreData":[{"Score":-4},{"Score":"lots"}]}])",
                   {},
                   {40},
                   {0, 0},
                   true},
        DamageCase{
            "ScoresNotAList", R"([{"id":40,"index":0,"scoreData":{"Score":3}}])", {}, {40}, {0, 0}, true},
        DamageCase{"IndexPastTheSteps",
                   R"([{"id":10,"index":0,"scoreData":[{"Score":1}]}])",
                   {{"missionIndex10coin", 3}},
                   {},
                   {},
                   false},
        DamageCase{"IndexBehindTheStoredStep",
                   R"([{"id":10,"index":0,"scoreData":[{"Score":2}]}])",
                   {{"missionIndex10coin", 1}},
                   {},
                   {},
                   true},
        DamageCase{
            "EntryIndexPastTheSteps", R"([{"id":20,"index":9,"scoreData":[{"Score":1}]}])", {}, {}, {}, true},
        DamageCase{"NegativeStoredStep",
                   R"([{"id":10,"index":0,"scoreData":[{"Score":1}]}])",
                   {{"missionIndex10coin", -6}},
                   {10},
                   {1},
                   false},
        DamageCase{
            "SameMissionTwice",
            R"([{"id":20,"index":0,"scoreData":[{"Score":1}]},{"id":20,"index":0,"scoreData":[{"Score":0}]}])",
            {},
            {20},
            {1},
            true},
        DamageCase{
            "SameTypeTwice",
            R"([{"id":11,"index":0,"scoreData":[{"Score":0}]},{"id":10,"index":0,"scoreData":[{"Score":1}]}])",
            {},
            {11},
            {0},
            true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(MissionStorageTest, WithoutACatalogueStoredProgressIsLeftAlone) {
    ASSERT_TRUE(missions_->Register(20));
    const std::string stored = GuardedPrefs::GetString("missionData");
    prefs_.Reopen();
    // Created without NewManager, which would have set the catalogue.
    auto* blind = holder_->AddComponent<arena::GlobalMissionManager>();
    blind->Load();
    // Saving after a load that had no catalogue to match against must not replace the stored list
    // with an empty one.
    blind->Save();
    blind->InsertScore(kairo_.get(), 0);
    EXPECT_FALSE(blind->Register(20));
    EXPECT_EQ(GuardedPrefs::GetString("missionData"), stored);
}

}  // namespace
