// The menu's goals and gifts played as a player plays them, by the labels shown, with the real
// arena program (UI scripts), in English and in Portuguese.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ChildProcess.hpp"
#include "UiScriptPlayer.hpp"

namespace {

// Each test writes a text script, lets the real program play it, and judges the exit code and the
// balances or missions in the last status line. This prefix takes a new player from the nickname
// prompt to the menu, and it ends in a newline so that added steps start on their own line. The
// last test starts the program directly so it can kill it, then plays on as the same player
// without this prefix.
const char* kRegister = "scene Cadastro\nexpect Register\nclick Input\ntype Kai\nclick Confirm\nscene Game\n";

TEST(GiftsScript, AMissionIsAcceptedAndDeclinedAndACodeRedeemedOnceByTheLabelsShown) {
    test_support::UiScriptPlayer player;
    // The two Close clicks leave the missions and then their types. "welcome" and "Welcome" count
    // as one code, so Gold ends at 500, not 1000.
    const std::string script = std::string(kRegister) +
        "click Missions\nclick Fighters\nexpect Defeat 5 opponents in any arena.\n"
        "click Accept\nexpect defeat 5/0\nclick Decline\nexpect Accept\nclick Close\nclick Close\n"
        "click Code\nclick Input\ntype welcome\nclick Confirm\nexpect Reward: Gold - 500\nclick Confirm\n"
        "click Input\ntype Welcome\nclick Confirm\nexpect already used\nclick Confirm\n"
        "click Input\ntype nothing-here\nclick Confirm\nexpect Code not Found\nclick Confirm\nclick Close\n"
        "status\n";
    auto r = player.Play(script);
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    EXPECT_EQ(r.LastStatus()["balances"]["Gold"], 500);
    EXPECT_TRUE(r.LastStatus()["missions"].empty());
}

TEST(GiftsScript, TheDailyRewardAndARouletteSpinInPortuguese) {
    test_support::UiScriptPlayer player;
    const std::string script = std::string(kRegister) +
        "click \"Prêmio diário\"\nexpect \"Aqui está o seu prêmio!\"\nclick Close\n"
        "click \"Prêmio diário\"\nexpect \"O prêmio de hoje já foi entregue!\"\nclick Close\n"
        "click Roleta\nclick \"Bronze Wheel\"\ntimeout 40\nclick Girar\nexpect Girando\nexpect Prêmio:\n"
        "status\n";
    auto r = player.Play(script, {"--language", "pt"});
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    // A lower bound: the daily reward alone pays 150, and the spin's prize may add to it.
    EXPECT_GE(r.LastStatus()["balances"]["Gold"], 150);
}

TEST(GiftsScript, ADailyRewardShownSurvivesTheProgramBeingKilledAtOnce) {
    test_support::UiScriptPlayer player;
    // The program is killed as soon as the notice has been seen (the status line comes right after).
    const auto script = player.File("killed.txt");
    // The temporary stream closes with this statement, so the script is complete before the
    // program starts. The long wait keeps the program alive until the kill.
    std::ofstream(script) << kRegister << "click \"Daily Reward\"\nexpect \"Here is your reward!\"\nstatus\nwait 600\n";
    const auto out = player.File("killed.out").string(), err = player.File("killed.err").string();
    const pid_t pid = test_support::SpawnProcess({test_support::UiScriptPlayer::Program(), "--headless", "--ui-script",
                                                  script.string(), "--user-dir", player.userDir().string(), "--data-dir",
                                                  test_support::UiScriptPlayer::DataFolder()},
                                                 out, err);
    // With 0 or -1, kill would signal many processes instead of one child.
    ASSERT_GT(pid, 0);
    bool seen = false;
    // Up to 600 looks 50 ms apart, about 30 seconds.
    for (int i = 0; i < 600 && !seen; ++i) {
        seen = test_support::ReadFile(out).find("\"balances\"") != std::string::npos;
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Killed and reaped before seen is asserted, so a failed wait leaves no child running.
    kill(pid, SIGKILL);
    EXPECT_EQ(test_support::WaitExit(pid), -SIGKILL);
    ASSERT_TRUE(seen) << test_support::ReadFile(err);

    // The next start has the reward, and the backend does not give it again today.
    auto r = player.Play("scene Game\nclick \"Daily Reward\"\nexpect \"Reward has already been delivered today!\"\nstatus\n");
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    EXPECT_EQ(r.LastStatus()["balances"]["Gold"], 150);
}

}  // namespace
