// A player who skips registration plays online under the name typed for the offline profile: the
// menu, the arena's HUD and the room's log all show it (the log line is made from the name the game
// server gives the player, the one every member's name tags and log lines show), and no "Guest"
// name stands in for it.
#include <gtest/gtest.h>

#include <string>

#include "UiScriptPlayer.hpp"

namespace {

constexpr const char* kOfflineRoom = R"(
click Registration Skip/PlayOffline
click Input
type Kai
key Return
scene Game
expect Player: Kai
click Menu Screen/CreateRoom
click Room name/Input
type Duel
click Settings Form/Window/Buttons/Apply
click Buttons/Apply
click Slots/Slot 0
click Settings Form/Window/Buttons/Apply
scene Multiplayer
click Tap to respaw..
expect GameHud/Item 0
expect GameHud/Fighter/Name
expect Kai joined the fight
expect-not Guest
dump
)";

// The same room for a player who registers a nickname instead: the game server takes the name
// from the backend's ticket, and it is the registered one.
constexpr const char* kRegisteredRoom = R"(
scene Cadastro
expect Choose Google Play nickname
click Input
type Ryoko
key Return
scene Game
expect Player: Ryoko
click Menu Screen/CreateRoom
click Room name/Input
type Duel
click Settings Form/Window/Buttons/Apply
click Buttons/Apply
click Slots/Slot 0
click Settings Form/Window/Buttons/Apply
scene Multiplayer
click Tap to respaw..
expect GameHud/Item 0
expect Ryoko joined the fight
expect-not Guest
)";

// "Play offline" leaves while its own name prompt is open (it would sit bright over the prompt's
// dimmed backdrop), comes back when the prompt is closed, and opens the prompt again.
constexpr const char* kPromptClosedAndReopened = R"(
click Registration Skip/PlayOffline
expect Choose a name to play with on this device
expect-not Registration Skip/PlayOffline
click Buttons/Close
expect-not Choose a name to play with on this device
expect Registration Skip/PlayOffline
click Registration Skip/PlayOffline
expect Choose a name to play with on this device
expect-not Registration Skip/PlayOffline
click Input
type Kai
key Return
scene Game
expect Player: Kai
)";

TEST(OfflineNameScript, PlayOfflineLeavesWhileItsPromptIsOpenAndComesBackWhenItCloses) {
    test_support::UiScriptPlayer player;
    const auto r = player.Play(kPromptClosedAndReopened, {}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
}

TEST(OfflineNameScript, TheOfflineNameIsTheOneTheRoomSees) {
    test_support::UiScriptPlayer player;
    const auto r = player.Play(kOfflineRoom, {}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    bool hud = false;
    for (const engine::Json& c : r.LastDump())
        if (c["path"].get<std::string>().ends_with("GameHud/Fighter/Name")) hud = c["text"].get<std::string>() == "Kai";
    EXPECT_TRUE(hud) << "the HUD names the player";
}

TEST(OfflineNameScript, ARegisteredPlayerKeepsTheRegisteredNickname) {
    test_support::UiScriptPlayer player;
    const auto r = player.Play(kRegisteredRoom, {}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
}

}  // namespace
