// The menu's goals and gifts played as a player plays them, by the labels shown, with the real
// arena program (UI scripts), in English and in Portuguese.
#include <gtest/gtest.h>

#include "UiScriptPlayer.hpp"

namespace {

const char* kRegister = "scene Cadastro\nexpect Register\nclick Input\ntype Kai\nclick Confirm\nscene Game\n";

TEST(GiftsScript, AMissionIsAcceptedAndDeclinedAndACodeRedeemedOnceByTheLabelsShown) {
    test_support::UiScriptPlayer player;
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
    EXPECT_GE(r.LastStatus()["balances"]["Gold"], 150);
}

}  // namespace
