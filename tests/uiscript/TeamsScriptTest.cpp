// A room of two teams, from the creation form to the arena: the form says how the server forms the
// teams (and only for that match), and the arena tells the player which side they were put on.
#include <gtest/gtest.h>

#include <string>

#include "UiScriptPlayer.hpp"

namespace {

constexpr const char* kTwoTeams = R"(
click Registration Skip/PlayOffline
click Input
type Kai
key Return
scene Game
click Menu Screen/CreateRoom
click Room name/Input
type Duel
click Settings Form/Window/Buttons/Apply
expect Free for all
click Buttons/Apply
click Slots/Slot 0
expect Room Options
expect-not Teams are formed
expect-not Toolkit Note Row/Text
click Settings Form/Window/Buttons/Close
click Choice Menu/Window/Buttons/Close
expect Free for all
click Slots/Slot 0
expect Two teams
click Buttons/Apply
click Slots/Slot 0
expect Teams are formed by the server: each player who enters joins the smaller team
click Settings Form/Window/Buttons/Apply
scene Multiplayer
click Tap to respaw..
expect GameHud/Item 0
expect Your team: Team 1
dump
)";

TEST(TeamsScript, TwoTeamsSayHowTeamsAreFormedAndShowThePlayersSide) {
    test_support::UiScriptPlayer player;
    const auto r = player.Play(kTwoTeams, {}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    // Alone in the room, the creator is put on team 1: both teams are empty and level on points.
    bool scores = false;
    for (const engine::Json& c : r.LastDump())
        if (c["path"].get<std::string>().ends_with("TeamScores/Scores/Team1Name")) scores = true;
    EXPECT_TRUE(scores) << "the team scores are shown in a room of two teams";
}

TEST(TeamsScript, TheNoteIsInThePlayersLanguage) {
    test_support::UiScriptPlayer player;
    std::string script = kTwoTeams;
    // The same walk by object names only, in Portuguese.
    for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
             {"expect Free for all\n", "expect Todos contra todos\n"},
             {"expect Room Options\n", "expect Opções da sala\n"},
             {"expect-not Teams are formed\n", "expect-not As equipes são formadas\n"},
             {"expect Two teams\n", "expect Duas equipes\n"},
             {"expect Teams are formed by the server: each player who enters joins the smaller team\n",
              "expect As equipes são formadas pelo servidor: quem entra vai para a equipe menor\n"},
             {"click Tap to respaw..\n", "click StartScreen/Panel/Respawn\n"},
             {"expect Your team: Team 1\n", "expect Sua equipe: Equipe 1\n"}}) {
        ASSERT_NE(script.find(from), std::string::npos) << from;
        for (size_t at = script.find(from); at != std::string::npos; at = script.find(from, at + to.size()))
            script.replace(at, from.size(), to);
    }
    const auto r = player.Play(script, {"--language", "pt"}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
}

}  // namespace
