// The dressing editor played through the real program: choosing an item and a colour, buying a
// locked item, a purchase the balance cannot pay, the way back through the levels, and a later
// start that finds the bought item owned.
#include <gtest/gtest.h>

#include "UiScriptPlayer.hpp"
#include "customisation/CustomRecord.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace arena {
namespace {

using custom::SlotChoice;
using test_support::UiScriptPlayer;

engine::Json ControlAt(const engine::Json& controls, const std::string& pathEnd) {
    for (const auto& c : controls) {
        const std::string path = c.value("path", "");
        if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
            return c;
    }
    return nullptr;
}

// Runs `fn` with the player's saved data bound to this thread.
template <class Fn>
auto WithPrefs(const std::filesystem::path& folder, Fn fn) {
    std::filesystem::create_directories(folder);
    engine::PrefsOpenResult open = engine::PrefsDatabase::Open(folder);
    if (!open.database) throw std::runtime_error(open.error);
    engine::PrefsDatabase::SetCurrent(open.database.get());
    auto result = fn();
    engine::PrefsDatabase::SetCurrent(nullptr);
    return result;
}

std::vector<SlotChoice> StoredChoice() {
    std::string why;
    auto list = custom::ReadSlotList(engine::GuardedPrefs::GetString("CustomData"), 16, why);
    return list ? *list : std::vector<SlotChoice>{};
}

TEST(EditorScript, ChooseColourBuyAndFindItOwnedAfterARestart) {
    UiScriptPlayer player;
    // A player with 1000 gold coins and no blue ones.
    WithPrefs(player.userDir(), [] {
        return engine::GuardedPrefs::SetString("key", "12345") && engine::GuardedPrefs::SetInt("gdv12345Yellow", 1000);
    });

    auto first = player.Play("scene Customizacao\n"
                             "expect \"Choose what to change\"\n"
                             "dump\n"
                             "click Hair\n"
                             "expect \"Choose a layer\"\n"
                             "click \"Hair style\"\n"
                             "click \"Crest (300)\"\n"
                             "click Buy\n"
                             "expect-not \"Crest (300)\"\n"
                             "click \"Colours/Slot 7\"\n"
                             "click \"Puff (8)\"\n"
                             "click Buy\n"
                             "expect \"Not enough coins\"\n"
                             "expect \"Puff (8)\"\n"
                             "click Back\n"
                             "expect \"Choose a layer\"\n"
                             "click Back\n"
                             "expect \"Choose what to change\"\n"
                             "status\n",
                             {"--scene", "Customizacao"});
    ASSERT_EQ(first.exitCode, 0) << first.Explain();
    // Back does nothing at the type level: it cannot even be pressed there.
    const engine::Json back = ControlAt(first.lines.front()["controls"], "Choices/Back");
    ASSERT_TRUE(back.is_object()) << first.out;
    EXPECT_EQ(back["interactable"], false);
    EXPECT_EQ(first.LastStatus()["balances"]["Gold"], 700) << first.out;

    auto stored = WithPrefs(player.userDir(), [] {
        return std::make_tuple(StoredChoice(), engine::GuardedPrefs::GetBool("item unlockedLayer1Hair1"),
                               engine::GuardedPrefs::GetBool("item unlockedLayer1Hair5"));
    });
    const std::vector<SlotChoice> choice = std::get<0>(stored);
    ASSERT_EQ(choice.size(), 4u);
    // The bought crest in colour 7; the other slots keep the authored choice.
    EXPECT_EQ(choice[0], (SlotChoice{0, 0, 1, 7}));
    EXPECT_EQ(choice[1], (SlotChoice{0, 1, 0, 2}));
    EXPECT_EQ(choice[2], (SlotChoice{1, 0, 0, 8}));
    EXPECT_EQ(choice[3], (SlotChoice{1, 1, 0, 4}));
    EXPECT_TRUE(std::get<1>(stored));
    EXPECT_FALSE(std::get<2>(stored)) << "a failed purchase leaves the item locked";

    // A later start: the crest is owned, chosen again without paying, and keeps its colour.
    auto again = player.Play("scene Customizacao\n"
                             "click Hair\n"
                             "click \"Hair style\"\n"
                             "expect-not \"Crest (300)\"\n"
                             "click Crest\n"
                             "expect-not \"Crest (300)\"\n"
                             "status\n",
                             {"--scene", "Customizacao", "--language", "en"});
    ASSERT_EQ(again.exitCode, 0) << again.Explain();
    EXPECT_EQ(again.LastStatus()["balances"]["Gold"], 700);
    auto after = WithPrefs(player.userDir(), [] { return StoredChoice(); });
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], (SlotChoice{0, 0, 1, 7}));
}

}  // namespace
}  // namespace arena
