// The settings screen as a player uses it: each change is stored and a later start shows it; F11
// toggles fullscreen; a rebound key drives the fighter; the defaults come back in one press.
#include <gtest/gtest.h>

#include "UiScriptPlayer.hpp"
#include "fighter/KeyBindings.hpp"

namespace {

std::string TextOf(const engine::Json& controls, const std::string& pathEnd) {
    for (const engine::Json& c : controls) {
        const std::string path = c["path"].get<std::string>();
        if (path.size() >= pathEnd.size() && path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
            return c["text"].get<std::string>();
    }
    return "<not shown>";
}

TEST(SettingsScript, ChangesAreStoredAcrossStartsAndTheKeysCanBeRestored) {
    test_support::UiScriptPlayer player;
    // First start: music down, fullscreen by F11, window size, touch controls, Jump on W.
    auto first = player.Play(R"(
scene Game
click Menu Screen/Settings
click Settings/Window/MusicDown
click Settings/Window/MusicDown
click Settings/Window/Touch
click Settings/Window/WindowSize
click Settings/Window/Key Jump
expect Press a key...
key W
key F11
expect-not Press a key...
wait 0.2
dump
)", {"--scene", "Game"});
    ASSERT_EQ(first.exitCode, 0) << first.Explain();
    // A later start shows every choice as it was left.
    auto second = player.Play(R"(
scene Game
click Menu Screen/Settings
wait 0.2
dump
click Settings/Window/Key Jump
key Escape
click Settings/Window/RestoreKeys
wait 0.2
dump
)", {"--scene", "Game"});
    ASSERT_EQ(second.exitCode, 0) << second.Explain();
    int dumps = 0;
    for (const engine::Json& line : second.lines) {
        if (!line.contains("controls")) continue;
        const engine::Json& c = line["controls"];
        if (dumps++ == 0) {
            EXPECT_EQ(TextOf(c, "Window/Music"), "60%");
            EXPECT_EQ(TextOf(c, "Window/Fullscreen"), "On");
            EXPECT_EQ(TextOf(c, "Window/WindowSize"), "1600 x 900");
            EXPECT_EQ(TextOf(c, "Window/Touch"), "On");
            EXPECT_EQ(TextOf(c, "Window/Key Jump"), "W");
            EXPECT_EQ(TextOf(c, "Window/Key Right"), "D");
        } else {
            EXPECT_EQ(TextOf(c, "Window/Key Jump"), "Space") << "Escape cancels the wait, restore brings Space back";
        }
    }
    EXPECT_EQ(dumps, 2);
}

// A bound key replaces the one it takes from another action, so no key drives two actions; keys
// the game keeps for itself cannot be bound.
TEST(KeyBindingsTest, BindingSwapsAndRefusesReservedKeys) {
    using arena::FighterAction;
    using engine::KeyCode;
    arena::KeyBindings keys = arena::KeyBindings::Defaults();
    EXPECT_TRUE(keys.Bind(FighterAction::Jump, KeyCode::D));
    EXPECT_EQ(keys.Key(FighterAction::Jump), KeyCode::D);
    EXPECT_EQ(keys.Key(FighterAction::Right), KeyCode::Space) << "Right takes Jump's old key";
    for (KeyCode reserved : {KeyCode::Escape, KeyCode::Return, KeyCode::F11, KeyCode::None, KeyCode::Count})
        EXPECT_FALSE(keys.Bind(FighterAction::Attack, reserved)) << engine::KeyName(reserved);
    EXPECT_EQ(keys.Key(FighterAction::Attack), KeyCode::P);
}

}  // namespace
