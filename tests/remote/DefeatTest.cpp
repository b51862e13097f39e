// Kills this player makes: the reward sequence, the extra pay and bet mode, the score badge, the
// counters, and the kill banner.
#include <memory>
#include <string>
#include <vector>

#include "MatchFixture.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "core/LocalisationLoader.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "missions/GlobalMissionManager.hpp"
#include "missions/MissionDatabase.hpp"
#include "network/ArenaChat.hpp"
#include "network/Room.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "remote/KillProps.hpp"
#include "remote/MatchSetup.hpp"
#include "web/GlobalRankingInsert.hpp"

namespace arena::test {
namespace {

// Feeds kill lines into a running match and checks what each one changes: coin balances, the
// banner, the kill counters, the score badge, the team scores and the chat log. A kill by this
// client pays the next entry of the reward sequence, which starts over after its last entry; a
// kill by another player touches only the team scores. The balances, the place in the sequence and
// the money multiplier carry over from kill to kill, so a test that needs a known start resets
// them first.
class KillRewardTest : public MatchWorld {
protected:
    // The score is loaded for one character, whose name ends the stored keys, as in
    // "defeatScorehero".
    KillRewardTest() {
        CreateRoom();
        score->Load("hero");
    }
    DefeatEnemyController& Banner() { return *match.defeatEnemyController; }
    /// The kill line of a kill this client made (owner id = this client's player id).
    void MyKill(const std::string& victimTeam = "NT") { KillLine(static_cast<int>(transport->playerId), victimTeam); }
};

// The first case wraps round: three kills pay Yellow 10, Red 2 and Yellow 10 again, so 20 and 2.
// With a multiplier of 2 the Red entry pays 2 x (1 + 2) = 6.
TEST_F(KillRewardTest, KillsPayTheRewardSequenceInTurnWithTheExtraPayOutsideBetMode) {
    struct Case {
        const char* what;
        int additionalMoney;
        bool betMode;
        bool ownDefeatFirst;
        int kills;
        int yellow;
        int red;
    };
    // Entries (Yellow 10) and (Red 2).
    const std::vector<Case> cases = {
        {"entries in turn", 0, false, false, 3, 20, 2},
        {"money gadget: 10 x (1 + 2)", 2, false, false, 1, 30, 0},
        {"money gadget on both entries", 2, false, false, 2, 30, 6},
        {"bet mode pays the base only", 2, true, false, 2, 10, 2},
        {"the own defeat resets the multiplier", 2, false, true, 1, 10, 0},
    };
    for (const Case& c : cases) {
        // Cases share one match, so the balances are cleared, and the reset count puts the
        // sequence back at its Yellow entry.
        coins->GetData(CoinType::Yellow)->SetValue(0);
        coins->GetData(CoinType::Red)->SetValue(0);
        Banner().ResetDefeatCount();
        Banner().SetAdditionalMoney(c.additionalMoney);
        match.arenaConfig->modoAposta = c.betMode;
        // Has to come after SetAdditionalMoney: the defeat clears the multiplier just set, and the
        // kill then pays the plain 10.
        if (c.ownDefeatFirst) match.defeatController->OnPlayerDefeated();
        for (int i = 0; i < c.kills; ++i) MyKill();
        EXPECT_EQ(Balance(CoinType::Yellow), c.yellow) << c.what;
        EXPECT_EQ(Balance(CoinType::Red), c.red) << c.what;
    }
}

TEST_F(KillRewardTest, BannerShowsTheBaseAmountAndKillsAreCounted) {
    Banner().SetAdditionalMoney(2);
    MyKill();
    // 10 x (1 + 2) is paid, while the banner below keeps to the 10 of the entry.
    EXPECT_EQ(Balance(CoinType::Yellow), 30);
    EXPECT_EQ(Banner().defeatValueTxt.Text(), "10") << "the banner shows the base amount";
    EXPECT_EQ(Banner().defeatMessageTxt.Text(), "First blood");
    EXPECT_EQ(Banner().defeatDiamondImg, "icon:coin/gold");
    EXPECT_EQ(Banner().GetTotalDefeatCount(), 1);
    EXPECT_EQ(ranking->GetKillRank(), 1);
    EXPECT_EQ(score->DefeatScore(), 1);
    // The count is written to the preferences at once, under the character's own key.
    EXPECT_EQ(engine::GuardedPrefs::GetInt("defeatScorehero"), 1);
    EXPECT_EQ(rankingInsert->score.Value(), 1);
}

TEST_F(KillRewardTest, OnlyTheKillersClientIsPaidAndTheVictimsTeamGivesTheOtherSideAPoint) {
    // The victim is on team 1, so team 2 gets the point, whoever made the kill.
    KillLine(99, "T1");
    EXPECT_EQ(Balance(CoinType::Yellow), 0) << "another player's kill pays nothing here";
    EXPECT_EQ(Banner().GetTotalDefeatCount(), 0);
    EXPECT_EQ(match.arenaConfig->scoreTeam2, 1);
    EXPECT_EQ(match.arenaConfig->placarTeam2Text.Text(), "1");
    MyKill("T2");
    // Still the first entry: the other player's kill did not move this client on to the Red one.
    EXPECT_EQ(Balance(CoinType::Yellow), 10);
    EXPECT_EQ(match.arenaConfig->scoreTeam1, 1);
    // The total of both sides stays the same, as "NT" is neither team.
    MyKill("NT");
    EXPECT_EQ(match.arenaConfig->scoreTeam1, 1);
    EXPECT_EQ(match.arenaConfig->scoreTeam2, 1);
}

TEST_F(KillRewardTest, ABadgeChangeIsSentFromTheLocalFighter) {
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    // 0 dealt and 1 suffered: badge 0 of 3 pictures. Kills give 1:1 (score 1, badge 1), 2:1 (1.33,
    // 1), 3:1 (1.5, badge 2: halves go to the even neighbour) and 4:1 (1.6, 2).
    engine::GuardedPrefs::SetInt("defeatScorehero", 0);
    engine::GuardedPrefs::SetInt("defeatedScorehero", 1);
    // The constructor has already loaded this character, so the stored counts take effect only
    // after loading again.
    score->Load("hero");
    ASSERT_EQ(score->Index(), 0);
    std::vector<int> sent;
    for (int kill = 0; kill < 4; ++kill) {
        // Cleared before each kill, so that a message is not collected twice.
        transport->sent.clear();
        MyKill();
        for (const auto& call : Sent("UpdateScore")) {
            // The message goes out on the fighter's own view, not on the room's.
            EXPECT_EQ(call.view, kLocalFighter);
            sent.push_back(call.args.at(0).AsInt());
        }
    }
    // Four kills give two messages: the first kill moves the badge to 1 and the third to 2, while
    // the second and fourth leave it where it was.
    EXPECT_EQ(sent, (std::vector<int>{1, 2})) << "sent exactly when the badge moved";
}

TEST_F(KillRewardTest, AKillerThatDiedInTheSameExchangeTakesTheNewBadgeToItsNextFighter) {
    // A trade of blows: this player's fighter is dead too when the server credits it with the kill.
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    engine::GuardedPrefs::SetInt("defeatScorehero", 0);
    engine::GuardedPrefs::SetInt("defeatedScorehero", 1);
    score->Load("hero");
    // Only the flag is set, without a defeat from the server, so the fighter object is still there
    // when the kill is credited.
    me->Dead = true;
    transport->sent.clear();
    MyKill();
    EXPECT_TRUE(Sent("UpdateScore").empty()) << "sent on a fighter the server is removing";
    // The badge itself moves although nothing was sent, so the respawn request has a new value to
    // carry.
    EXPECT_EQ(score->Index(), 1);
    Room::instance->Respaw(false);
    const auto respawn = Sent("RespawPlayer");
    ASSERT_EQ(respawn.size(), 1u);
    ASSERT_EQ(respawn[0].args.size(), 4u);
    EXPECT_EQ(respawn[0].args[3].AsInt(), 1) << "the next fighter carries the new badge";
}

TEST_F(KillRewardTest, AKillDuringTheBannerOnlyUpdatesIt) {
    MyKill();
    EXPECT_TRUE(Banner().IsPlayingAnimation());
    // Past the fade in of 0.25 s, so the banner is fully visible when the second kill comes.
    Frames(30);  // 0.5 s
    EXPECT_FLOAT_EQ(Banner().bannerAlpha, 1.0f);
    MyKill();
    // The amount of the Red entry: the second kill takes its turn in the sequence even though the
    // banner is already up.
    EXPECT_EQ(Banner().defeatValueTxt.Text(), "2");
    // Fade in 0.25 s, 1 s shown, fade out 0.25 s, 0.1 s: over 1.6 s after the first kill.
    Frames(48);
    EXPECT_TRUE(Banner().IsPlayingAnimation());
    // 102 frames are 1.7 s after the first kill. A banner started again by the second kill at 0.5
    // s would run until 2.1 s and still be playing here.
    Frames(24);
    EXPECT_FALSE(Banner().IsPlayingAnimation()) << "the second kill did not restart the banner";
    EXPECT_FLOAT_EQ(Banner().bannerAlpha, 0.0f);
    // Once the banner has ended, the next kill plays it from the start.
    MyKill();
    EXPECT_TRUE(Banner().IsPlayingAnimation());
}

TEST_F(KillRewardTest, TheShippedKillMessagesShowInThePlayersLanguage) {
    const auto shipped = LoadArenaMatchData(ARENA_SOURCE_DIR "/data");
    const auto shared = std::make_shared<const LocalisationData>(LoadLocalisation(ARENA_SOURCE_DIR "/data"));
    const LocalisationData& tables = *shared;
    auto chosen = std::make_shared<int>(0);
    // The callback holds shared pointers by value, so the tables and the language number live as
    // long as the subsystem does, even past the end of the test. Changing the shared number
    // switches the language without installing another localiser.
    e.AddSubsystem(std::make_unique<engine::TextLocaliser>(
        [shared, chosen](const std::string& source, engine::TextKind kind) {
            return kind == engine::TextKind::Message ? shared->Message(source, *chosen) : shared->Text(source, *chosen);
        }));
    // Replaces the two test entries with the shipped ones, whose texts are what is being checked.
    Banner().defeatConfig = shipped->killRewards.defeatConfig;
    // With an empty list the loops below would pass without checking a single message.
    ASSERT_FALSE(Banner().defeatConfig.empty());
    for (int language = 0; language < 3; ++language) {
        *chosen = language;
        // Puts the sequence back at its first entry, so that each kill lines up with the reward
        // the inner loop is at.
        Banner().ResetDefeatCount();
        for (const KillProps& reward : shipped->killRewards.defeatConfig) {
            MyKill();
            const std::string shown = Banner().defeatMessageTxt.Text();
            // Language 0 shows the source text itself. In the others a text equal to the source
            // counts as untranslated, so a translation spelled exactly like it would fail too.
            if (language == 0)
                EXPECT_EQ(shown, reward.killMessage);
            else
                EXPECT_NE(shown, reward.killMessage) << "\"" << reward.killMessage << "\" has no text in language "
                                                     << language;
            EXPECT_EQ(shown, tables.Message(reward.killMessage, language));
        }
    }
}

TEST_F(KillRewardTest, AKillWithoutRewardsIsStillCounted) {
    // With no entry there is nothing to pay, and the kill must still reach both counters.
    Banner().defeatConfig.clear();
    MyKill();
    EXPECT_EQ(Balance(CoinType::Yellow), 0);
    EXPECT_EQ(Banner().GetTotalDefeatCount(), 1);
    EXPECT_EQ(ranking->GetKillRank(), 1);
}

TEST_F(KillRewardTest, TheKillThatCompletesAMissionSaysSoInTheLog) {
    // A mission of two defeats on the test map.
    MissionDatabase catalogue;
    auto mission = std::make_shared<GlobalMission>();
    mission->Id = 1;
    GlobalInternalMission step;
    step.Objetive = {std::make_shared<MissionObjetive>(kMapId, "", 2)};
    mission->Data = {step};
    // A second one, of another type, needing one defeat more.
    auto longer = std::make_shared<GlobalMission>();
    longer->Id = 2;
    longer->Type = GlobalMissionType::coin;
    GlobalInternalMission longerStep;
    longerStep.Objetive = {std::make_shared<MissionObjetive>(kMapId, "", 3)};
    longer->Data = {longerStep};
    catalogue.database = {mission, longer};
    GlobalMissionManager* missions = statics->gameObject().AddComponent<GlobalMissionManager>();
    // The manager keeps a plain pointer to the catalogue, which is local to this test and has to
    // outlive its use.
    missions->database = &catalogue;
    statics->Mission = missions;
    match.arenaConfig->Configure(RoomRecord());
    ASSERT_TRUE(missions->Register(1));
    ASSERT_TRUE(missions->Register(2));

    // A kill's announcements come just before its own log line.
    auto completions = [&] {
        const auto& log = arenaChat->messageList;
        int n = 0;
        // Walks back from the end, passing over the kill's own line, and stops at the first line
        // that is not an announcement. A log ending in "Mission complete!" and a kill line gives
        // 1; two kill lines in a row give 0. An empty log skips nothing, as stepping past rend()
        // is not allowed.
        for (auto line = log.rbegin() + (log.empty() ? 0 : 1); line != log.rend() && *line == "Mission complete!"; ++line)
            ++n;
        return n;
    };
    // Both missions count the same kills: the first is complete at the second kill, the other at
    // the third, and the fourth completes nothing.
    MyKill();
    EXPECT_EQ(completions(), 0);
    MyKill();
    EXPECT_EQ(completions(), 1);
    MyKill();
    EXPECT_EQ(completions(), 1) << "the second mission finished, while the first was still finished";
    MyKill();
    EXPECT_EQ(completions(), 0) << "only the kills that complete them";
    // The static pointer leads to a manager that uses the local catalogue, so it is cleared before
    // the catalogue goes out of scope.
    statics->Mission = nullptr;
}

}  // namespace
}  // namespace arena::test
