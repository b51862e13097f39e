// Every screen in every language: a walk through the scenes and their windows in English,
// Portuguese and Spanish that fails on one of the interface's own texts left in English and on
// any text running past its control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "UiScriptPlayer.hpp"
#include "core/LocalisationLoader.hpp"

namespace {

// Clicks go by object name or path, never by a label, so the same walk serves every language.
// A screenshot before each dump draws the frame, which measures every text.
constexpr const char* kWalk = R"(
wait 1
screenshot walk/registration.png
dump
click Registration Skip/PlayOffline
wait 0.5
screenshot walk/offline.png
dump
click Input
type Kai
key Return
scene Game
wait 0.5
screenshot walk/menu.png
dump
click Menu Screen/Rankings
wait 1
screenshot walk/rankings.png
dump
click Window/Close
wait 0.5
click Menu Screen/Nickname
wait 0.5
screenshot walk/nickname.png
dump
click Buttons/Close
wait 0.5
click Menu Screen/Connect
wait 0.5
screenshot walk/servers.png
dump
click Slots/Slot 0
wait 1
click Menu Screen/Chat
wait 0.5
screenshot walk/chat.png
dump
click Lobby Chat/Window/Close
wait 0.5
click Menu Screen/CreateRoom
wait 1
screenshot walk/room-info.png
dump
click Room name/Input
type Walk
click Settings Form/Window/Buttons/Apply
wait 1
screenshot walk/room-config.png
dump
click Slots/Slot 0
wait 0.5
click Buttons/Apply
wait 1
screenshot walk/maps.png
dump
click Slots/Slot 0
wait 1
screenshot walk/room-options.png
dump
click Settings Form/Window/Buttons/Close
wait 0.5
click Choice Menu/Window/Buttons/Close
wait 0.5
click Choice Menu/Window/Buttons/Close
wait 0.5
click Settings Form/Window/Buttons/Close
wait 0.5
click Menu Screen/Store
scene Loja
wait 1
screenshot walk/store.png
dump
click Store Screen/Top/Back
scene Game
click Menu Screen/Practice
scene Practice
wait 1
key Escape
wait 0.5
screenshot walk/practice.png
dump
click Buttons/Confirm
scene Game
click Menu Screen/Play
wait 1
click Window/Tab Open
wait 1
screenshot walk/rooms.png
dump
click Window/Room 0
scene Multiplayer
wait 1
screenshot walk/arena.png
dump
key Escape
wait 0.5
screenshot walk/arena-pause.png
dump
)";

TEST(LanguageWalk, EveryScreenInEveryLanguageIsTranslatedAndFits) {
    const arena::LocalisationData tables = arena::LoadLocalisation(ARENA_SOURCE_DIR "/data");
    const char* codes[] = {"en", "pt", "es"};
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(codes[language]);
        test_support::UiScriptPlayer player;
        // The pictures land in the player's scratch folder (ARENA_WALK_SHOTS=DIR keeps them).
        std::string walk = kWalk;
        const char* keep = std::getenv("ARENA_WALK_SHOTS");
        const std::string shots = (keep ? std::filesystem::path(keep) : player.File("walk")).string() + "/" +
                                  codes[language] + "-";
        for (size_t at = walk.find("walk/"); at != std::string::npos; at = walk.find("walk/", at + shots.size()))
            walk.replace(at, 5, shots);
        const auto r = player.Play(walk, {"--language", codes[language]}, 120);
        ASSERT_EQ(r.exitCode, 0) << r.Explain();
        int dumps = 0;
        std::set<std::string> faults;
        for (const engine::Json& line : r.lines) {
            if (!line.contains("controls")) continue;
            ++dumps;
            const std::string where = "line " + std::to_string(line["line"].get<int>()) + " ";
            for (const engine::Json& c : line["controls"]) {
                const std::string text = c["text"].get<std::string>(), path = c["path"].get<std::string>();
                if (c.contains("overflow"))
                    faults.insert(where + path + " \"" + text + "\" runs " + std::to_string(c["overflow"].get<int>()) +
                                  " px past its control");
                if (language == 0) continue;
                // A dialog's title and message are translated only when the game's own list has them.
                const bool message = (path.find("/Notice/") != std::string::npos ||
                                      path.find("/View/Window/") != std::string::npos) &&
                                     (path.ends_with("/Title") || path.ends_with("/Description"));
                const auto& table = message ? tables.messages : tables.texts;
                auto own = table.find(text);
                if (own != table.end() && own->second[static_cast<size_t>(language)] != text)
                    faults.insert(where + path + " \"" + text + "\" is still English (\"" +
                                  own->second[static_cast<size_t>(language)] + "\")");
            }
        }
        EXPECT_GE(dumps, 16) << "the walk saw every screen";
        for (const std::string& f : faults) ADD_FAILURE() << f;
    }
}

}  // namespace
