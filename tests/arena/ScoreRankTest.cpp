// Per-character scores and badges, the run's kill rank, the store's record panel, and the match
// side's authored data.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../remote/MatchFixture.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "arena/StoreScoreManager.hpp"
#include "platform/json/Json.hpp"
#include "platform/prefs/Prefs.hpp"
#include "ScratchFolder.hpp"

namespace arena::test {
namespace {

// Checks how fights turn into badges and ranks, and how the authored match data is validated.
// Defeats dealt and suffered are stored per character id; the score service loads one character at
// a time and derives a score from 0 to 2 and a badge index from them. The in-match rank is
// separate: it counts kills in memory and compares them with a list of thresholds. The store panel
// goes through the same score service, so browsing there changes which character is loaded. The
// data test works on copies of the shipped files and breaks one value at a time.
class ScoreRankTest : public MatchWorld {
protected:
    // Writes the stored counts only; the service does not see them until Load is called for that
    // id.
    void Record(const std::string& id, int dealt, int suffered) {
        engine::GuardedPrefs::SetInt("defeatScore" + id, dealt);
        engine::GuardedPrefs::SetInt("defeatedScore" + id, suffered);
    }
};

// The score is twice the dealt share: 3 dealt and 1 suffered give 2 * 3 / 4 = 1.5. With three
// badges the index is the score rounded, and the ties go to the even number: 1.5 gives 2, while
// 0.5 gives 0. No fights at all give 0 instead of a division by zero.
TEST_F(ScoreRankTest, TheBadgeIsTheRatioOfDefeatsDealtOverTheBadgeRange) {
    struct Case {
        int dealt;
        int suffered;
        float score;
        int badge;
    };
    // Three badge pictures.
    for (const Case& c : {Case{3, 1, 1.5f, 2}, Case{1, 1, 1.0f, 1}, Case{1, 3, 0.5f, 0}, Case{5, 0, 2.0f, 2},
                          Case{0, 4, 0.0f, 0}, Case{0, 0, 0.0f, 0}}) {
        // Each case gets its own id, so no counts from an earlier case are read.
        const std::string id = "c" + std::to_string(c.dealt) + "_" + std::to_string(c.suffered);
        Record("gold", 9, 0);
        score->Load("gold");  // a higher badge loaded before does not carry over
        Record(id, c.dealt, c.suffered);
        score->Load(id);
        EXPECT_FLOAT_EQ(score->Score(), c.score) << id;
        EXPECT_EQ(score->Index(), c.badge) << id;
        EXPECT_EQ(score->GetIcon(), score->iconData[static_cast<size_t>(c.badge)]) << id;
    }
    // An index beyond the pictures gives an empty name.
    EXPECT_EQ(score->GetIcon(7), "");
}

// The return value tells only whether the badge index changed; the new counts are stored in either
// case.
TEST_F(ScoreRankTest, IncreaseScoreStoresEveryChangeAndTellsWhenTheBadgeMoved) {
    Record("hero", 1, 1);
    score->Load("hero");  // badge 1
    struct Step {
        ScoreType type;
        bool moved;
        int dealt;
        int suffered;
    };
    // 2:1 -> 1.33 (1); 3:1 -> 1.5 (2); 3:2 -> 1.2 (1); 3:3 -> 1.0 (1).
    for (const Step& s : {Step{ScoreType::Defeat, false, 2, 1}, Step{ScoreType::Defeat, true, 3, 1},
                          Step{ScoreType::Defeated, true, 3, 2}, Step{ScoreType::Defeated, false, 3, 3}}) {
        EXPECT_EQ(score->IncreaseScore(s.type, 1), s.moved) << s.dealt << ":" << s.suffered;
        EXPECT_EQ(engine::GuardedPrefs::GetInt("defeatScorehero"), s.dealt);
        EXPECT_EQ(engine::GuardedPrefs::GetInt("defeatedScorehero"), s.suffered);
    }
}

TEST_F(ScoreRankTest, TheRunsKillCountGivesTheInMatchRank) {
    // The rank is the index of the highest threshold reached, and reaching it exactly is enough: 4
    // kills give rank 0 and 5 give rank 1.
    othersData.rankValues = {0, 5, 20};
    struct Case {
        int kills;
        int rank;
    };
    int counted = 0;
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{7, 1}, Case{20, 2}, Case{31, 2}}) {
        // Adds only the kills missing since the last case, so the cases must stay in ascending
        // order.
        for (; counted < c.kills; ++counted) ranking->IncreaseRank(Rank::Kill);
        EXPECT_EQ(ranking->GetPlayerRanking(), c.rank) << c.kills;
    }
    // All adds to neither counter: the kills stay at 31, and the single death comes from the next
    // line.
    ranking->IncreaseRank(Rank::All);
    ranking->IncreaseRank(Rank::Death);
    EXPECT_EQ(ranking->GetKillRank(), 31);
    EXPECT_EQ(ranking->GetDeathRank(), 1);

    othersData.rankValues = {3};
    RankingCharacter fresh;
    // No kills against a first threshold of 3 gives -1, so a caller must check the rank before
    // using it as an index.
    EXPECT_EQ(fresh.GetPlayerRanking(), -1) << "below the first threshold";
}

TEST_F(ScoreRankTest, StoredRanksAreReadPerCharacterAndForm) {
    // The key is the prefix, the character id and the form number joined together: hero in form 1
    // reads killRankhero1.
    engine::GuardedPrefs::SetInt("killRankhero1", 12);
    engine::GuardedPrefs::SetInt("deathRankhero1", 4);
    ranking->GetRankPrefs("hero", 1);
    EXPECT_EQ(ranking->GetKillRank(), 12);
    EXPECT_EQ(ranking->GetDeathRank(), 4);
    // Nothing is stored for form 2, so the counters must drop to 0 and not keep the values of form
    // 1.
    ranking->GetRankPrefs("hero", 2);
    EXPECT_EQ(ranking->GetKillRank(), 0);
}

TEST_F(ScoreRankTest, TheStorePanelShowsTheBrowsedCharactersRecord) {
    Record("walker", 3, 1);
    StoreScoreManager* panel = e.CreateObject("Record")->AddComponent<StoreScoreManager>();
    panel->LoadScore("walker");
    EXPECT_EQ(panel->lastId, "walker");
    EXPECT_EQ(panel->defeat_text.Text(), "3");
    EXPECT_EQ(panel->defeated_text.Text(), "1");
    // 3 dealt and 1 suffered score 1.5, which is badge 2, the picture named gold.
    EXPECT_EQ(panel->sphere_image, "gold");
    EXPECT_EQ(std::string(score->characterId.Get()), "walker") << "the store loads the score service";
}

TEST(MatchData, ShippedFilesLoadAndBrokenOnesNameTheFault) {
    const std::filesystem::path data = std::filesystem::path(ARENA_SOURCE_DIR) / "data";
    auto shipped = LoadArenaMatchData(data);
    EXPECT_FALSE(shipped->killRewards.defeatConfig.empty());
    EXPECT_EQ(shipped->items.size(), 3u);
    EXPECT_FALSE(shipped->scoreBadges.empty());
    EXPECT_FALSE(shipped->advertisingIcon.empty());

    // The broken files go into a scratch folder, so the shipped data is never written to.
    const test_support::ScratchFolder scratch("arena-match-data");
    const std::filesystem::path& dir = scratch.path();
    for (const char* f : {"gadgets.json", "items.json", "ads.json"}) std::filesystem::copy_file(data / f, dir / f,
                                                                                               std::filesystem::copy_options::overwrite_existing);
    struct Case {
        // Each case names the file, the JSON pointer to the value, its bad replacement and the
        // text expected in the reported path.
        const char* file;
        const char* pointer;
        engine::Json value;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"gadgets.json", "/killRewards/sequence/0/coinType", 9, "coinType"},
        {"gadgets.json", "/killRewards/sequence/1/value", -5, "value"},
        {"gadgets.json", "/killRewards/sequence", engine::Json::array(), "sequence"},
        {"items.json", "/items/1/id", 5, "id"},
        {"ads.json", "/network/rewardedSeconds", -1.0, "rewardedSeconds"},
    };
    for (const Case& c : cases) {
        // Starts from the shipped file each time, so a document contains exactly one fault.
        engine::Json doc = engine::LoadJsonFile(data / c.file);
        doc[engine::Json::json_pointer(c.pointer)] = c.value;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded.
        std::ofstream(dir / c.file) << doc.dump();
        try {
            LoadArenaMatchData(dir);
            // Records the failure without leaving the test, so the file is still restored and the
            // remaining cases run.
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const engine::DataError& err) {
            EXPECT_EQ(err.file(), c.file) << c.pointer;
            EXPECT_NE(err.path().find(c.path), std::string::npos) << err.path();
        }
        // Puts the good file back; otherwise the next case could report this fault instead of its
        // own.
        std::filesystem::copy_file(data / c.file, dir / c.file, std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
}  // namespace arena::test
