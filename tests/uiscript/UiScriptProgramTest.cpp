// The real arena program playing UI scripts headless against its own screens, with the embedded
// web backend and game server: a new player's registration through the menus, pictures at the
// size asked for, the language chosen on the command line, and the exit codes of a failed and of
// a malformed script.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "UiScriptPlayer.hpp"

namespace {

using test_support::UiScriptPlayer;
using test_support::UiScriptResult;

/// Width and height of a PNG file (0, 0 when it is not one).
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != sizeof header || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
    auto be = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    return {be(16), be(20)};
}

/// The control at `path` in a dump, or null JSON.
engine::Json ControlAt(const engine::Json& controls, const std::string& path) {
    for (const auto& c : controls)
        if (c.value("path", "") == path) return c;
    return nullptr;
}

TEST(UiScriptProgram, ANewPlayerRegistersThroughTheScreensAndALaterStartLogsStraightIn) {
    UiScriptPlayer player;
    const auto shot = player.File("menu.png");
    UiScriptResult first = player.Play("scene Cadastro\n"
                                       "expect Register\n"
                                       "click Input\n"
                                       "type Kai\n"
                                       "click Confirm\n"
                                       "scene Game\n"
                                       "expect Player: Kai\n"
                                       "dump\n"
                                       "status\n"
                                       "screenshot " + shot.string() + "\n",
                                       {"--size", "1920x1080"});
    ASSERT_EQ(first.exitCode, 0) << first.Explain();
    const engine::Json store = ControlAt(first.LastDump(), "Menu Screen/Store");
    ASSERT_TRUE(store.is_object()) << first.out;
    EXPECT_EQ(store["kind"], "button");
    EXPECT_EQ(store["text"], "Store");
    EXPECT_EQ(store["interactable"], true);
    // Rectangles are in the picture's pixels: 1.5 times the 1280x720 layout.
    EXPECT_GT(store["rect"][2].get<int>(), 500);
    EXPECT_TRUE(first.LastStatus()["balances"].is_object()) << first.out;
    EXPECT_EQ(PngSize(shot), std::make_pair(1920, 1080));

    // The same player again, in Portuguese: no registration, the menu in that language.
    UiScriptResult again = player.Play("scene Game\nexpect Jogador: Kai\nclick Loja\nscene Loja\n", {"--language", "pt"});
    EXPECT_EQ(again.exitCode, 0) << again.Explain();
}

TEST(UiScriptProgram, AFailedCheckGivesThreeAndAMalformedScriptTwo) {
    UiScriptPlayer player;
    UiScriptResult failed = player.Play("scene Cadastro\ntimeout 0.5\nexpect Welcome back, Zed\n");
    EXPECT_EQ(failed.exitCode, 3) << failed.Explain();
    EXPECT_NE(failed.err.find(":3: expect \"Welcome back, Zed\" failed: nothing shown contains"), std::string::npos)
        << failed.err;
    EXPECT_NE(failed.err.find("scene: Cadastro"), std::string::npos) << failed.err;

    UiScriptResult malformed = player.Play("scene Cadastro\nclick\n");
    EXPECT_EQ(malformed.exitCode, 2) << malformed.Explain();
    EXPECT_NE(malformed.err.find("line 2: click needs an argument"), std::string::npos) << malformed.err;

    // A script still running when the run's time is up has not passed.
    UiScriptResult cut = player.Play("scene Cadastro\nwait 80000\n", {}, 1);
    EXPECT_EQ(cut.exitCode, 3) << cut.Explain();
    EXPECT_NE(cut.err.find("ended before the script did"), std::string::npos) << cut.err;
}

}  // namespace

namespace {

// Game time passes no faster than real time in a script that asks for it (a slower machine only
// makes the run longer), and as fast as the machine allows otherwise.
TEST(UiScriptProgram, ARealTimeScriptTakesAtLeastItsGameTime) {
    UiScriptPlayer player;
    const auto start = std::chrono::steady_clock::now();
    const UiScriptResult r = player.Play("real-time\nscene Cadastro\nwait 3\n", {}, 60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    EXPECT_GE(seconds, 2.9) << "3 s of game time in real time";
}

}  // namespace
