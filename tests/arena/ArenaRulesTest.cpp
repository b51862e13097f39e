/*
 * Checks the arena's rules on small hand-made data and on the shipped files. The room and table
 * tests build their characters and tables in memory, so their expected values can be worked out
 * from the test itself. The map tests load the real data folder, then write altered copies of
 * maps.json to a scratch folder and expect the loader to refuse them by place and reason. The last
 * test puts spawn points on a hand-built floor and reads the problem text, which is empty for a
 * good spot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "arena/ArenaData.hpp"
#include "catalogue/Character.hpp"
#include "platform/core/Engine.hpp"
#include "platform/json/Json.hpp"
#include "ScratchFolder.hpp"

using namespace arena;

namespace {

const std::filesystem::path kData = std::filesystem::path(ARENA_SOURCE_DIR) / "data";

// A character whose forms allow the listed room kinds.
Character MakeCharacter(std::vector<std::vector<CharacterMatch>> forms) {
    Character c;
    c.id = "t";
    // The outer list's position becomes the form's index, which is what CanJoinRoom's second
    // argument selects.
    for (auto& kinds : forms) {
        CharacterInternal f;
        f.MatchPermission = kinds;
        c.Data.push_back(std::move(f));
    }
    return c;
}

// CanJoinRoom answers with empty text for a welcome character and with a code for a refused one;
// the code tells which kind of room refused.
TEST(ArenaRules, AcceptanceRulesJudgeTheRightForm) {
    using M = CharacterMatch;
    // Form 0 may enter beginner and hero rooms; form 1 god and villain rooms.
    Character c = MakeCharacter({{M::Beginner, M::Hero}, {M::God, M::Villain}});
    GameMode gods{{{"Gods"}}, "G", {}, GameModeEnum::Gods};
    GameMode beginners{{{"Beginners"}}, "B", {}, GameModeEnum::Beginner};
    GameMode open{{{"Open"}}, "O", {}, GameModeEnum::Free};
    CharacterType heroes{{{"Heroes"}}, "H", {}, CharacterTypeEnum::Hero};
    CharacterType villains{{{"Villains"}}, "V", {}, CharacterTypeEnum::Villain};
    struct Case {
        std::string got, want, what;
    };
    // Form 0 lacks God, so the gods room answers "#04" for it, while form 1 has God and passes.
    // Index 7 is past the two forms and is judged as form 1. The hero room accepts selection 1
    // although that form lacks Hero, because form 0 has it.
    const std::vector<Case> cases = {
        {gods.CanJoinRoom(c, 0), "#04", "gods room, base form"},
        {gods.CanJoinRoom(c, 1), "", "gods room, second form"},
        {gods.CanJoinRoom(c, 7), "", "a form past the last is the last"},
        {beginners.CanJoinRoom(c, 1), "", "beginner rooms judge form 0 whatever is selected"},
        {open.CanJoinRoom(c, 0), "", "open rooms take everyone"},
        {heroes.CanJoinRoom(c, 1), "", "hero rooms judge form 0"},
        {villains.CanJoinRoom(c, 0), "#11", "villain rooms judge the selected form"},
        {villains.CanJoinRoom(c, 1), "", "villain form"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    // The reverse of the table's hero case: Hero sits on form 1 alone and form 1 is selected, yet
    // the room refuses because form 0 is judged.
    Character noHero = MakeCharacter({{M::Beginner}, {M::Hero}});
    EXPECT_EQ(heroes.CanJoinRoom(noHero, 1), "#12");
    EXPECT_EQ(beginners.CanJoinRoom(MakeCharacter({{M::God}}), 0), "#03");
}

TEST(ArenaRules, OthersTables) {
    OthersData d;
    // A rank is the index of the last threshold reached: 9 stays at 0, 10 reaches 1, 75 passes 50
    // and gives 2, and -1 is below them all and gives -1.
    d.rankValues = {0, 10, 50};
    d.rankSprite = {"r0", "r1", "r2"};
    d.layerData = {{10, "<color=white>"}, {12, "<color=blue>"}};
    d.nicknameProperties = {{"1", "[MOD] "}};
    d.matchList = {{{{"Free"}}, "DM", {}, 10}, {{{"Teams"}}, "TM", {}, 10}};
    engine::Engine e;
    Others* o = e.CreateObject("o")->AddComponent<Others>();
    // The component keeps a plain pointer to d. Since d is declared before the engine, it is
    // destroyed after it and outlasts the component.
    o->data = &d;
    EXPECT_EQ(Others::instance, o);
    EXPECT_EQ(o->GetPlayerRanking(9), 0);
    EXPECT_EQ(o->GetPlayerRanking(10), 1);
    EXPECT_EQ(o->GetPlayerRanking(75), 2);
    EXPECT_EQ(o->GetPlayerRanking(-1), -1);
    EXPECT_EQ(o->GetRankingSprite(-1), "") << "no badge below the first threshold";
    // The argument is a score and not a rank: 12 lies between 10 and 50, so it takes the badge at
    // index 1.
    EXPECT_EQ(o->GetRankingSprite(12), "r1");
    EXPECT_EQ(o->GetLayerName(12), "<color=blue>");
    EXPECT_EQ(o->GetLayerName(99), "<color=white>") << "an unknown layer takes the first entry";
    EXPECT_EQ(Others::GetEspecialTeam(12), 21);
    EXPECT_EQ(Others::GetEspecialTeam(13), 22);
    EXPECT_EQ(Others::GetEspecialTeam(5), 23);
    EXPECT_EQ(o->ConfigureNickname("1"), "[MOD] ");
    EXPECT_EQ(o->ConfigureNickname("9"), "");
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(o->GetMatchWithProperly("TM"), nullptr);
    EXPECT_EQ(o->GetMatchWithProperly("TM")->matchMode.First(), "Teams");
    EXPECT_EQ(o->GetMatchWithProperly("XX"), nullptr);
    EXPECT_EQ(o->GetMatchByIndex(5), nullptr);
    EXPECT_EQ(o->GetColor(3), engine::Color::White()) << "an unknown colour reads as white";
}

TEST(ArenaData, ShippedMapsHaveSoundLevels) {
    auto data = LoadArenaData(kData);
    ASSERT_GE(data->maps.mapList.size(), 3u);
    for (size_t i = 0; i < data->maps.mapList.size(); ++i) {
        const Map& m = data->maps.mapList[i];
        // Ids must equal list positions; the test below breaks this very rule with an id of 5 at
        // position 1.
        EXPECT_EQ(m.id, static_cast<int>(i));
        EXPECT_LT(m.Min_x, m.Max_x);
        EXPECT_FALSE(m.mapObject.killZones.empty());
        EXPECT_GE(static_cast<int>(m.mapObject.spawnPoints.size()), 1);
    }
    EXPECT_NE(data->others.gameModeList.size(), 0u);
}

// Each broken variant of the shipped maps is refused with the place and the expectation named.
TEST(ArenaData, BrokenFilesNameTheFault) {
    // Parsed once and kept unchanged; the cases alter copies of it.
    engine::Json good = engine::LoadJsonFile(kData / "maps.json");
    struct Case {
        std::function<void(engine::Json&)> breakIt;
        std::string path, expected;
    };
    // A case makes one change, so the reported path can be traced to it. The path may be wider
    // than the change: altering one kill zone is reported on the whole killZones list, while a bad
    // spawn point is reported with its own index.
    const std::vector<Case> cases = {
        {[](engine::Json& j) { j["maps"][1]["id"] = 5; }, "$.maps[1].id", "the map's position in the list (1)"},
        {[](engine::Json& j) { j["maps"][0]["level"]["killZones"][0] = {-3.0, -9.0, 3.0, -2.5}; },
         "$.maps[0].level.killZones", "kill zones spanning"},
        {[](engine::Json& j) { j["maps"][0]["level"]["killZones"][0] = {-12.0, -9.0, 12.0, 0.5}; },
         "$.maps[0].level.killZones", "kill zones spanning"},
        {[](engine::Json& j) { j["maps"][2]["level"]["spawnPoints"] = engine::Json::array(); },
         "$.maps[2].level.spawnPoints", "at least one spawn point"},
        {[](engine::Json& j) { j["maps"][0]["level"]["blocks"][0]["w"] = -1.0; }, "$.maps[0].level.blocks[0]",
         "a block with a positive width and height"},
        {[](engine::Json& j) { j["maps"][0]["Max_x"] = -9.0; }, "$.maps[0].Max_x", "a number not below Min_x"},
        // Spawn points: next to the pit, over it, on a narrow ledge, against a wall, high in the air.
        {[](engine::Json& j) { j["maps"][0]["level"]["spawnPoints"][3] = {-1.8, 0.4}; },
         "$.maps[0].level.spawnPoints[3]", "before the drop on its right"},
        {[](engine::Json& j) { j["maps"][0]["level"]["spawnPoints"][0] = {0.0, 0.4}; },
         "$.maps[0].level.spawnPoints[0]", "ground within"},
        {[](engine::Json& j) { j["maps"][0]["level"]["spawnPoints"][1] = {-5.4, 2.1}; },
         "$.maps[0].level.spawnPoints[1]", "before the drop on its left"},
        {[](engine::Json& j) { j["maps"][0]["level"]["spawnPoints"][2] = {-9.5, 0.4}; },
         "$.maps[0].level.spawnPoints[2]", "before the wall on its left"},
        {[](engine::Json& j) { j["maps"][2]["level"]["spawnPoints"][4] = {-0.9, 0.4}; },
         "$.maps[2].level.spawnPoints[4]", "before the wall on its right"},
        {[](engine::Json& j) { j["maps"][1]["level"]["spawnPoints"][0] = {-6.5, 3.0}; },
         "$.maps[1].level.spawnPoints[0]", "ground within"},
    };
    const test_support::ScratchFolder scratch("arena-maps");
    const std::filesystem::path& dir = scratch.path();
    // The other two files are copied as shipped, so maps.json is the one file that differs from
    // good data.
    for (const char* f : {"others.json", "game.json"}) std::filesystem::copy_file(kData / f, dir / f,
        std::filesystem::copy_options::overwrite_existing);
    for (const auto& c : cases) {
        engine::Json broken = good;
        c.breakIt(broken);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the loader opens the file. Opening it again also clears the previous case's text.
        std::ofstream(dir / "maps.json") << broken.dump(2);
        try {
            LoadArenaData(dir);
            // Reached when the loader did not throw; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.path;
        } catch (const engine::DataError& e) {
            // The path must match exactly, while the expectation and the file name are searched
            // for as parts of longer text.
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(e.file().find("maps.json"), std::string::npos);
        }
    }
}

// Ground is one surface across abutting blocks of one height; a wall closes an end, a gap or a
// step down does not.
TEST(ArenaData, SpawnSafetyFollowsTheSurface) {
    // Describes a block by its left and right edges and its top. The wall below, from -4.5 to -4
    // with top 6 and height 8, gets centre (-4.25, 2) and size (0.5, 8), so it reaches from -2 up
    // to 6.
    auto block = [](LevelBlock::Kind kind, float x0, float x1, float top, float h = 1.0f) {
        LevelBlock b;
        b.kind = kind;
        b.center = {(x0 + x1) / 2, top - h / 2};
        b.size = {x1 - x0, h};
        return b;
    };
    using K = LevelBlock::Kind;
    MapLevel level;
    // Two blocks form one floor at height 0 from -4 to 4, with a wall at its left end and a floor
    // half a unit lower from 4 to 9.
    level.blocks = {block(K::Ground, -4, 0, 0), block(K::Ground, 0, 4, 0), block(K::Wall, -4.5, -4, 6, 8),
                    block(K::Ground, 4, 9, -0.5)};
    EXPECT_EQ(level.SpawnProblem({-0.5f, 0.4f}), "") << "the seam between two blocks is no drop";
    EXPECT_EQ(level.SpawnProblem({-2.9f, 0.4f}), "") << "1.1 from a wall is room enough";
    // The floor's edge is at 4, so a point at 3 has 1.0 of room and that is too little.
    EXPECT_NE(level.SpawnProblem({3.0f, 0.4f}).find("drop on its right"), std::string::npos) << "a step down is a drop";
    // Only 0.5 from the wall's face at -4, against the 1.1 accepted above.
    EXPECT_NE(level.SpawnProblem({-3.5f, 0.4f}).find("wall on its left"), std::string::npos);
    // The middle of the lower block, 2.5 from both of its ends and 0.5 above its top.
    EXPECT_EQ(level.SpawnProblem({6.5f, 0.0f}), "") << "the lower block is ground of its own";
}

}  // namespace
