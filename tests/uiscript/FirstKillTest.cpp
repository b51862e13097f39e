// A new player's first run, from the loader to the first opponent taken down: registration skipped,
// a nickname, the menu, the practice arena and the training dummy fought until its life runs out,
// in English and Portuguese at both desktop sizes. The run cannot pass without the defeat: the
// arena's own count of defeated dummies is what ends the fight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "UiScriptPlayer.hpp"

namespace {

// SHOTS/ marks the pictures, taken only when ARENA_FIRSTRUN_SHOTS=DIR asks for them (drawing every
// frame makes the run slower). DEFEATED is the count's label in the run's language.
constexpr const char* kFirstRun = R"(
SHOTS/loader.png
scene Cadastro
expect Registration Skip/PlayOffline
SHOTS/registration.png
click Registration Skip/PlayOffline
click Input
type Kai
SHOTS/nickname.png
key Return
scene Game
expect Menu Screen/Practice
SHOTS/menu.png
click Menu Screen/Practice
scene Practice
expect Practice HUD/Fighter/Name
expect-not Practice HUD/DummyScore
SHOTS/practice.png
# Charge, then a strong technique and three small ones at the dummy, until it is down.
timeout 120
until DEFEATED 1
press O
wait 4
release O
key E
wait 0.7
key Q
SHOTS/fight.png
wait 0.7
key Q
wait 0.7
key Q
wait 0.7
end
SHOTS/first-kill.png
dump
# The dummy stands again, and the count stays.
wait 3
expect DEFEATED 1
)";

std::string FirstRun(const std::string& shots, const std::string& defeated) {
    std::string script = kFirstRun;
    for (size_t at = script.find("DEFEATED"); at != std::string::npos; at = script.find("DEFEATED", at + 1))
        script.replace(at, 8, defeated);
    std::string out;
    size_t from = 0;
    for (size_t at = script.find("SHOTS/"); at != std::string::npos; at = script.find("SHOTS/", from)) {
        out += script.substr(from, at - from);
        const size_t end = script.find('\n', at);
        if (!shots.empty()) out += "screenshot " + shots + script.substr(at + 6, end - at - 6);
        from = end;
    }
    return out + script.substr(from);
}

TEST(FirstKill, ANewPlayerTakesTheTrainingDummyDownInEachLanguageAndSize) {
    struct Case {
        const char* language;
        const char* size;
        const char* defeated;
    };
    const Case cases[] = {{"en", "1280x720", "Dummy defeated:"},
                          {"en", "1920x1080", "Dummy defeated:"},
                          {"pt", "1280x720", "Boneco derrotado:"},
                          {"pt", "1920x1080", "Boneco derrotado:"}};
    const char* keep = std::getenv("ARENA_FIRSTRUN_SHOTS");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.size);
        test_support::UiScriptPlayer player;
        const std::string shots =
            keep ? (std::filesystem::path(keep) / (std::string("firstrun-") + c.language + "-" + c.size + "-")).string()
                 : std::string();
        const auto r = player.Play(FirstRun(shots, c.defeated), {"--language", c.language, "--size", c.size}, 240);
        ASSERT_EQ(r.exitCode, 0) << r.Explain();
        bool counted = false;
        for (const engine::Json& control : r.LastDump())
            if (control["path"].get<std::string>().ends_with("Practice HUD/DummyScore"))
                counted = control["text"].get<std::string>() == std::string(c.defeated) + " 1";
        EXPECT_TRUE(counted) << "the HUD counts the dummy taken down";
        EXPECT_NE(r.err.find("the training dummy is down (1)"), std::string::npos) << "the arena logs the defeat";
    }
}

}  // namespace
