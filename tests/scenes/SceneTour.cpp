// A walk through the game's screens that saves a picture of each (offscreen, 1280×720), for looking
// at the scenes without a display:  scene_tour [OUTPUT_FOLDER]   (default: ./scene-tour)
// Two players on the embedded servers: one registers, creates a protected room and respawns; the
// other registers, browses the rankings, the room list, the password window and the lobby chat.
#include <cstdio>

#include "SceneTestSupport.hpp"
#include "core/GameData.hpp"
#include "scenes/GameDataLoader.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "scenes/EmbeddedServers.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/NoticeMotor.hpp"

using namespace arena;
using namespace arena::scenes_test;

namespace {

// Failed steps so far. Step raises it on the main thread and main turns it into the exit code.
int g_failures = 0;

// Reports a step and counts a failure without stopping the tour, so the later screens are still
// tried. Each later step may then wait out its own time-out.
void Step(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "  ok  " : "FAILED", what);
    if (!ok) ++g_failures;
}

void Shot(GameThread& g, const fs::path& folder, const std::string& name) {
    // A few frames for the windows' transitions to end.
    const auto until = g.Run([](GameClient& c) { return c.engine().time().frameCount + 30; });
    // The count is in the client's own frames, not in time: at frame 100 the picture waits for
    // frame 130. The result is ignored, so a client too slow to get there is still photographed.
    g.WaitFor([until](GameClient& c) { return c.engine().time().frameCount >= until; });
    const fs::path file = folder / (name + ".png");
    // Passing c_str() to a const char* relies on paths being stored as char, as on POSIX systems.
    Step(g.Screenshot(file), file.c_str());
}

// Leaves the prompt open with the name typed in. The caller presses the confirm button itself,
// which lets main take a picture in between.
void Register(GameThread& g, const std::string& name) {
    Step(g.WaitForScene("Cadastro"), "registration scene");
    Step(g.WaitFor([](GameClient& c) { return NoticeShows(c, "Register"); }), "nickname prompt");
    Step(g.Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, name), "typed the nickname");
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("scene-tour");
    std::error_code ec;
    // With an error code this call does not throw. A folder that could not be made shows up later
    // as failed screenshots.
    fs::create_directories(out, ec);
    auto data = LoadGameData(DataDir());
    // Declared before the servers and the clients, so destroyed after them: the folders go only
    // once nothing is using them. Each client has its own, which makes them two separate players.
    TempFolder serverFolder, kaiFolder, zedFolder;
    EmbeddedSettings es;
    es.folder = serverFolder.path();
    es.version = data->settings.version;
    std::string error;
    auto servers = EmbeddedServers::Start(es, error);
    // Nothing on the tour works without the servers, so this one failure ends the program at once.
    if (!servers) {
        std::fprintf(stderr, "scene_tour: %s\n", error.c_str());
        return 1;
    }
    SceneSettings settings = AuthoredSceneSettings(*data);
    settings.web.baseAddress = servers->BackendBase();
    // Reads the authored list and replaces it with one that also holds the embedded server. The
    // tour later connects by pressing the first slot.
    settings.servers = ServerListWith(servers->ServerEntry(), settings.servers);

    // The last argument makes the client offscreen, which Screenshot needs.
    GameThread kai("kai", kaiFolder.path(), settings, "Loader", true);
    Shot(kai, out, "01-loader");
    Register(kai, "Kai");
    Shot(kai, out, "02-registration");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }), "registered");
    Step(kai.WaitForScene("Game"), "menu scene");
    Shot(kai, out, "03-menu");

    // Press keeps trying until the control can be pressed, so most steps need no wait of their own
    // before it.
    Step(kai.Press("Menu Screen/Connect"), "server choice");
    Shot(kai, out, "04-server-choice");
    Step(kai.Press("Menu Windows/Choice Menu/Slot 0"), "connected");

    Step(kai.Press("Menu Screen/CreateRoom"), "room creation");
    // The form and the choice menu each serve two screens of this dialog. Waiting for the screen
    // keeps the next input from landing on the previous one.
    Step(kai.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomInfo); }), "room info");
    Step(kai.Type([](GameClient& c) { return FormInput(c, 0); }, "Friday fights"), "room name");
    // The password makes the room a protected one, which is why zed looks for it under the private
    // tab.
    Step(kai.Type([](GameClient& c) { return FormInput(c, 1); }, "4242"), "password");
    Shot(kai, out, "05-room-info");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }), "applied");
    Step(kai.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomConfig); }), "room config");
    Shot(kai, out, "06-room-config");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->_ui.applyButton; }), "applied");
    Step(kai.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::Map); }), "map");
    Shot(kai, out, "07-map");
    // Pressing a map's slot moves the dialog on by itself; no apply button is pressed here.
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->ui.slotData[0]->button; }), "map chosen");
    Step(kai.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomOptions); }), "room options");
    Shot(kai, out, "08-room-options");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }), "created");
    Step(kai.WaitForScene("Multiplayer"), "arena scene");
    // Press would wait for this button anyway. The wait is here so that the next picture shows it
    // enabled.
    Step(kai.WaitFor([](GameClient& c) {
             auto* b = FindAt<engine::Button>(c.engine(), "Match/Respawn");
             return b && b->interactable;
         }),
         "respawn offered");
    Shot(kai, out, "09-arena-start");
    Step(kai.Press("Match/Respawn"), "respawned");
    Shot(kai, out, "10-arena-hud");
    Step(kai.Press("Match/ChatToggle"), "arena chat");
    Shot(kai, out, "11-arena-chat");
    Step(kai.Press("Match/Pause"), "pause");
    Shot(kai, out, "12-pause");
    Step(kai.Press("Match/PauseDialog/View/Close"), "resumed");

    // Started only now, when kai's room exists. Kai stays in the arena to the end, so the room is
    // there to be listed.
    GameThread zed("zed", zedFolder.path(), settings, "Loader", true);
    Register(zed, "Zed");
    Step(zed.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }), "registered");
    Step(zed.WaitForScene("Game"), "menu scene");
    Step(zed.Press("Menu Screen/Rankings"), "rankings");
    Shot(zed, out, "13-rankings");
    Step(zed.Press("Menu Windows/Global Ranking/Close"), "rankings closed");
    Step(zed.Press("Menu Screen/Play"), "room list");
    Step(zed.Press("Menu Windows/Room List/Tab Private"), "protected rooms");
    Step(zed.WaitFor([](GameClient& c) {
             auto* b = FindAt<engine::Button>(c.engine(), "Menu Windows/Room List/Room 0");
             return b && b->interactable;
         }),
         "a room is listed");
    Shot(zed, out, "14-room-list");
    Step(zed.Press("Menu Windows/Room List/Room 0"), "room chosen");
    Step(zed.WaitFor([](GameClient& c) { return NoticeShows(c, "Password"); }), "password window");
    Shot(zed, out, "15-password");
    // Zed closes the window without a password and never enters the room, so the menu is still
    // there for the chat.
    Step(zed.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.closeButton; }), "password closed");
    Step(zed.Press("Menu Windows/Room List/Close"), "room list closed");
    Step(zed.Press("Menu Screen/Chat"), "lobby chat");
    Shot(zed, out, "16-lobby-chat");
    std::printf("%s: %d step(s) failed\n", out.c_str(), g_failures);
    return g_failures == 0 ? 0 : 1;
}
