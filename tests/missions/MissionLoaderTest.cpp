// The mission catalogue file: the shipped catalogue's coverage and references, and each kind of
// authoring fault reported with the file, the JSON path and what was expected.
#include <filesystem>
#include <map>
#include <set>

#include "MissionTestSupport.hpp"
#include "catalogue/CatalogueData.hpp"

namespace {
using namespace mission_test;
using arena::GlobalMissionType;

// Walks the shipped missions once and notes which features occur, so that removing the last
// mission using one of them fails here.
TEST(MissionLoaderTest, ShippedCatalogueCoversEveryKindOfMission) {
    const arena::MissionDatabase db = arena::LoadMissionDatabase(ARENA_SOURCE_DIR "/data");
    EXPECT_GE(db.database.size(), 8u);
    // Repeated types collapse in the set, so a size of 4 means that each type from 0 to 3 occurs.
    std::set<GlobalMissionType> types;
    bool multiStep = false, loop = false, mapBound = false, characterBound = false,
         objectiveCharacter = false, formGated = false;
    std::set<std::string> rewardKinds;
    for (const auto& m : db.database) {
        types.insert(m->Type);
        // The flags are only ever or-ed, so one mission with the feature is enough, wherever it
        // stands in the list.
        multiStep |= m->Data.size() > 1;
        loop |= m->Loop;
        characterBound |= m->requireCharacter;
        for (const auto& step : m->Data) {
            formGated |= step.requireTransformation;
            for (const auto& o : step.Objetive) {
                // A cast to a reference throws std::bad_cast on another objective type, so an
                // unexpected one fails the test instead of being skipped.
                const auto& objective = dynamic_cast<const arena::MissionObjetive&>(*o);
                // A map target of -1 means any map; other values tie the objective to one map.
                mapBound |= objective.mapTarget != -1;
                objectiveCharacter |= !objective.characterTarget.empty();
            }
            for (const auto& r : step.Reward) {
                // A pointer cast gives null for the other reward types, so a plain reward adds
                // just its own label to the set.
                if (dynamic_cast<const arena::CharacterReward*>(r.get())) rewardKinds.insert("character");
                if (dynamic_cast<const arena::TransformationReward*>(r.get())) rewardKinds.insert("form");
                if (dynamic_cast<const arena::DiamondReward*>(r.get())) rewardKinds.insert("coins");
                if (dynamic_cast<const arena::BeanReward*>(r.get())) rewardKinds.insert("item");
                EXPECT_FALSE(r->name.empty());
            }
        }
    }
    EXPECT_EQ(types.size(), 4u);
    EXPECT_TRUE(multiStep && loop && mapBound && characterBound && objectiveCharacter && formGated);
    EXPECT_EQ(rewardKinds.size(), 4u);
}

TEST(MissionLoaderTest, ShippedCatalogueNamesOnlyKnownCharactersFormsMapsAndItems) {
    // Character ids and their form counts, read from the character files themselves.
    std::map<std::string, int> forms;
    // The form counts come straight from the JSON and not through the character loader, which
    // keeps this check independent of it.
    for (const auto& file : std::filesystem::directory_iterator(ARENA_SOURCE_DIR "/data/catalogue")) {
        if (file.path().extension() != ".json") continue;
        const engine::Json doc = engine::LoadJsonFile(file.path());
        // Other catalogue files share the directory and have no character list.
        if (!doc.contains("characters")) continue;
        for (const auto& c : doc["characters"])
            forms[c["id"].get<std::string>()] = static_cast<int>(c["Data"].size());
    }
    // With an empty map each character reference would be reported as unknown, which would hide
    // the real cause.
    ASSERT_FALSE(forms.empty());
    const arena::MissionDatabase db = arena::LoadMissionDatabase(ARENA_SOURCE_DIR "/data");
    arena::MissionReferenceChecks checks;
    // The lambdas hold forms by reference, so these checks must not outlive this test's scope.
    checks.characterExists = [&](const std::string& id) { return forms.count(id) != 0; };
    checks.formExists = [&](const std::string& id, int form) {
        // Forms are numbered from 0: a character with three entries in Data has forms 0, 1 and 2.
        // The count test comes first because at() throws for an unknown id.
        return forms.count(id) && form >= 0 && form < forms.at(id);
    };
    // The map and item ranges are written out here and not read from data, so a mission that uses
    // a new map or item needs these limits raised too.
    checks.mapExists = [](int map) { return map >= 0 && map <= 2; };
    checks.itemExists = [](int item) { return item >= 0 && item <= 3; };
    EXPECT_NO_THROW(arena::CheckMissionReferences(db, "missions.json", checks));
}

// Each case rejects a single value that the test catalogue uses and expects the error to point at
// the exact member holding it.
TEST(MissionLoaderTest, UnknownReferencesAreReportedWhereTheyAreWritten) {
    const arena::MissionDatabase db = ParseCatalogue(kTestCatalogue);
    struct Case {
        arena::MissionReferenceChecks checks;
        const char* path;
    };
    // The predicates not assigned below stay empty, and an empty one leaves that kind of reference
    // unchecked. This way a case can fail for one reason alone.
    arena::MissionReferenceChecks noCharacter08, noCharacter02, noForm2, noMap3;
    noCharacter08.characterExists = [](const std::string& id) { return id != "08"; };
    noCharacter02.characterExists = [](const std::string& id) { return id != "02"; };
    noForm2.formExists = [](const std::string&, int form) { return form < 2; };
    noMap3.mapExists = [](int map) { return map != 3; };
    // The indices in the paths are positions in the file, counted from 0, not mission ids.
    // Character ids are looked up in two places: the mission's own requirement and the reward.
    for (const Case& c : {Case{noCharacter08, "$.missions[3].Data[0].Reward[0].id"},
                          Case{noCharacter02, "$.missions[3].characterId"},
                          Case{noForm2, "$.missions[4].Data[0].Reward[0].transformation"},
                          Case{noMap3, "$.missions[4].Data[0].Objetive[0].mapTarget"}}) {
        try {
            arena::CheckMissionReferences(db, "missions.json", c.checks);
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "accepted an unknown reference at " << c.path;
        } catch (const engine::DataError& e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_EQ(e.file(), "missions.json");
        }
    }
    // With no predicates at all, the same catalogue passes.
    EXPECT_NO_THROW(arena::CheckMissionReferences(db, "missions.json", {}));
}

TEST(MissionLoaderTest, CatalogueChecksAnswerFromTheCharacterCatalogue) {
    const arena::MissionDatabase db = ParseCatalogue(kTestCatalogue);
    // The catalogue below receives raw pointers, so these owners have to live until the last
    // check.
    auto vessa = MakeCharacter("02");
    auto brakk = MakeCharacter("08");
    vessa->Data.resize(2);  // forms 0 and 1: the reward's form 2 does not exist
    arena::CatalogueData catalogue;
    // A source entry pairs a character with the file and the JSON path it came from.
    catalogue.characterSources = {{vessa.get(), "vessa.json", "$"}, {brakk.get(), "brakk.json", "$"}};
    try {
        arena::CheckMissionReferences(db, "missions.json", arena::CatalogueChecks(catalogue));
        ADD_FAILURE() << "accepted a form the character does not have";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(e.path(), "$.missions[4].Data[0].Reward[0].transformation");
    }
    // With three entries form 2 exists, and the same reward is accepted. The checks are built
    // again after the change. Map 3, which the test catalogue also names, is not refused although
    // no maps are listed here.
    vessa->Data.resize(3);
    EXPECT_NO_THROW(arena::CheckMissionReferences(db, "missions.json", arena::CatalogueChecks(catalogue)));
}

// One fault: an edit that breaks a valid catalogue in a single place, and where and how it must be
// reported. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct BrokenCase {
    const char* name;
    std::function<void(engine::Json&)> edit;
    const char* path;
    // A fragment of the expectation text, so the wording around it may change.
    const char* expected;
};

class MissionLoaderBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(MissionLoaderBrokenTest, ReportsFilePathAndExpectation) {
    // Parsed anew for each case, so an edit cannot leak into another one.
    engine::Json doc = engine::Json::parse(kTestCatalogue);
    GetParam().edit(doc);
    try {
        arena::ParseMissionDatabase(doc, "missions.json");
        // Ends the test here; without an exception there is nothing to compare.
        FAIL() << "accepted a broken catalogue";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(e.file(), "missions.json");
        EXPECT_EQ(e.path(), GetParam().path);
        EXPECT_NE(e.expected().find(GetParam().expected), std::string::npos) << e.what();
    }
}

// Returns a reference into the document, so assignments through it change the catalogue under
// test. The mission is given by its position, not its id.
engine::Json& Step0(engine::Json& d, int mission) {
    return d["missions"][mission]["Data"][0];
}

// Many rows sit just outside a limit: a target of 0 when 1 is the least, a map of -2 when -1 means
// any, a reward for form 0 when rewards start at form 1. A duplicate id is reported at the later
// mission. A looping step needs an objective because a step without one is finished as soon as it
// is accepted, and the mission could then pay out again and again.
INSTANTIATE_TEST_SUITE_P(
    Faults, MissionLoaderBrokenTest,
    ::testing::Values(
        BrokenCase{"DuplicateId", [](engine::Json& d) { d["missions"][1]["Id"] = 10; }, "$.missions[1].Id",
                   "not used by another"},
        BrokenCase{"UnknownType", [](engine::Json& d) { d["missions"][0]["Type"] = 4; }, "$.missions[0].Type",
                   "from 0 to 3"},
        BrokenCase{"NoSteps", [](engine::Json& d) { d["missions"][0]["Data"] = engine::Json::array(); },
                   "$.missions[0].Data", "at least one step"},
        BrokenCase{"RequiredCharacterWithoutId",
                   [](engine::Json& d) { d["missions"][3]["characterId"] = ""; }, "$.missions[3].characterId",
                   "character id"},
        BrokenCase{"NoRewards", [](engine::Json& d) { Step0(d, 0)["Reward"] = engine::Json::array(); },
                   "$.missions[0].Data[0].Reward", "at least one reward"},
        BrokenCase{"ZeroTarget", [](engine::Json& d) { Step0(d, 0)["Objetive"][0]["target"] = 0; },
                   "$.missions[0].Data[0].Objetive[0].target", "from 1"},
        BrokenCase{"MapBelowAny", [](engine::Json& d) { Step0(d, 4)["Objetive"][0]["mapTarget"] = -2; },
                   "$.missions[4].Data[0].Objetive[0].mapTarget", "from -1"},
        BrokenCase{"LoopWithoutObjectives",
                   [](engine::Json& d) { Step0(d, 2)["Objetive"] = engine::Json::array(); },
                   "$.missions[2].Data[0].Objetive", "looping"},
        BrokenCase{"UnknownRewardKind", [](engine::Json& d) { Step0(d, 0)["Reward"][0]["kind"] = "Hat"; },
                   "$.missions[0].Data[0].Reward[0].kind", "DiamondReward"},
        BrokenCase{"RewardWithoutName", [](engine::Json& d) { Step0(d, 0)["Reward"][0].erase("name"); },
                   "$.missions[0].Data[0].Reward[0].name", "member"},
        BrokenCase{"UnknownCurrency", [](engine::Json& d) { Step0(d, 0)["Reward"][0]["coinType"] = 0; },
                   "$.missions[0].Data[0].Reward[0].coinType", "from 1 to 4"},
        BrokenCase{"NoCoins", [](engine::Json& d) { Step0(d, 0)["Reward"][0]["value"] = 0; },
                   "$.missions[0].Data[0].Reward[0].value", "from 1"},
        BrokenCase{"NegativeItem", [](engine::Json& d) { Step0(d, 2)["Reward"][0]["itemId"] = -1; },
                   "$.missions[2].Data[0].Reward[0].itemId", "from 0"},
        BrokenCase{"CharacterRewardWithoutId", [](engine::Json& d) { Step0(d, 3)["Reward"][0]["id"] = ""; },
                   "$.missions[3].Data[0].Reward[0].id", "character id"},
        BrokenCase{"BaseFormReward", [](engine::Json& d) { Step0(d, 4)["Reward"][0]["transformation"] = 0; },
                   "$.missions[4].Data[0].Reward[0].transformation", "from 1"},
        BrokenCase{"StepWithoutText", [](engine::Json& d) { Step0(d, 1).erase("description"); },
                   "$.missions[1].Data[0].description", "member"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

}  // namespace
