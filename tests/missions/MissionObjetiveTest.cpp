// Which defeats count for an objective: the map, the objective's character and the mission's
// required character.
#include "MissionTestSupport.hpp"

namespace {
using namespace mission_test;

// One defeat set against one objective. The map and character of the objective, the mission's
// required character and what was actually played are varied; counts is the verdict.
struct ValidateCase {
    const char* name;
    int mapTarget;
    const char* characterTarget;
    bool requireCharacter;
    const char* missionCharacter;
    const char* played;  // null: no character known
    // Empty when the defeat happened on no known map. That still satisfies an objective for any
    // map, but not one that names a map.
    std::optional<int> map;
    bool counts;
};

class MissionObjetiveValidateTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(MissionObjetiveValidateTest, CountsOnlyDefeatsThatMeetEveryCondition) {
    const ValidateCase& c = GetParam();
    arena::GlobalMission mission;
    mission.requireCharacter = c.requireCharacter;
    mission.characterId = c.missionCharacter;
    // The last argument is the same in all rows, so the verdict depends on the conditions alone.
    const arena::MissionObjetive objective(c.mapTarget, c.characterTarget, 5);
    // DefeatData is given a raw pointer, so the owner is kept in a local until the check is done.
    // A null name gives a null character.
    std::unique_ptr<arena::Character> played = c.played ? MakeCharacter(c.played) : nullptr;
    EXPECT_EQ(objective.Validate(mission, arena::DefeatData(played.get(), c.map)), c.counts);
}

// Most rows vary one condition and leave the others open; "AllMet" sets them together. An unknown
// character fails any condition that names one, and ids are compared exactly, so "ab" does not
// match "AB".
INSTANTIATE_TEST_SUITE_P(
    Conditions, MissionObjetiveValidateTest,
    ::testing::Values(ValidateCase{"AnyMap", -1, "", false, "", "00", 3, true},
                      ValidateCase{"SameMap", 3, "", false, "", "00", 3, true},
                      ValidateCase{"OtherMap", 4, "", false, "", "00", 3, false},
                      ValidateCase{"MapNamedButNoMap", 3, "", false, "", "00", std::nullopt, false},
                      ValidateCase{"AnyMapWithoutMap", -1, "", false, "", "00", std::nullopt, true},
                      ValidateCase{"ObjectiveCharacterPlayed", -1, "01", false, "", "01", 0, true},
                      ValidateCase{"ObjectiveCharacterNotPlayed", -1, "01", false, "", "00", 0, false},
                      ValidateCase{"ObjectiveCharacterUnknown", -1, "01", false, "", nullptr, 0, false},
                      ValidateCase{"MissionCharacterPlayed", -1, "", true, "02", "02", 0, true},
                      ValidateCase{"MissionCharacterNotPlayed", -1, "", true, "02", "00", 0, false},
                      ValidateCase{"MissionCharacterUnknown", -1, "", true, "02", nullptr, 0, false},
                      ValidateCase{"AllMet", 2, "02", true, "02", "02", 2, true},
                      ValidateCase{"IdsAreCaseSensitive", -1, "ab", false, "", "AB", 0, false}),
    [](const ::testing::TestParamInfo<ValidateCase>& info) { return info.param.name; });

TEST(GlobalMissionTest, StepsAreClampedAndTheFirstStepIsTheSlot) {
    arena::GlobalMission mission;
    // Without steps there is nothing to clamp to, so the result is null and the description falls
    // back to empty text.
    EXPECT_EQ(mission.GetInternalData(0), nullptr);
    EXPECT_EQ(mission.Description(), "");
    mission.Data.emplace_back("icon:first", "first step");
    mission.Data.emplace_back("icon:second", "second step");
    EXPECT_EQ(mission.GetInternalData(1)->Description(), "second step");
    // With two steps, index 7 is clamped to 1 and -2 to 0.
    EXPECT_EQ(mission.GetInternalData(7)->Description(), "second step");
    EXPECT_EQ(mission.GetInternalData(-2)->Description(), "first step");
    // The mission's own icon and text come from its first step, whatever step a player has
    // reached.
    EXPECT_EQ(mission.Icon(), "icon:first");
    EXPECT_EQ(mission.Description(), "first step");
}

TEST(GlobalMissionProgressTest, RegisterFitsTheScoresToTheStepKeepingTheirPlaces) {
    arena::MissionDatabase db = ParseCatalogue(kTestCatalogue);
    const arena::GlobalMission& twoObjectives = *db.GetData(40);
    arena::GlobalMissionProgress entry(40);
    // Three stored scores meet a step with two objectives: the first two keep their places and the
    // third is dropped.
    entry.scoreData = {{3}, {4}, {5}};
    entry.Register(twoObjectives, 0);
    ASSERT_EQ(entry.scoreData.size(), 2u);
    EXPECT_EQ(entry.scoreData[0].Score, 3);
    EXPECT_EQ(entry.scoreData[1].Score, 4);
    // The entry keeps a pointer to the mission, so the database must outlive it.
    EXPECT_EQ(entry.property, &twoObjectives);

    arena::GlobalMissionProgress fresh(40);
    fresh.Register(twoObjectives, 0);
    // A new entry is filled up to one score per objective.
    EXPECT_EQ(fresh.scoreData.size(), 2u);
    EXPECT_FALSE(fresh.AsFinishedMission());
    // Exactly the two targets of this mission, 2 and 1; reaching a target is enough.
    fresh.scoreData = {{2}, {1}};
    EXPECT_TRUE(fresh.AsFinishedMission());

    arena::GlobalMission noObjectives;
    noObjectives.Data.emplace_back("", "nothing to do");
    arena::GlobalMissionProgress atOnce(1);
    atOnce.Register(noObjectives, 0);
    // No objective is left open, so the mission counts as finished at once.
    EXPECT_TRUE(atOnce.AsFinishedMission());
    // An entry that was never registered has no scores either, but without a mission it must not
    // pass as finished.
    EXPECT_FALSE(arena::GlobalMissionProgress(1).AsFinishedMission()) << "no mission attached";
}

}  // namespace
