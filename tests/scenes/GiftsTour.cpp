// Pictures of the menu's goals and gifts: the mission type menu and window, a mission accepted,
// the daily reward, the code prompt and a redeemed code, the roulette before, during and after a
// spin. Offscreen, at any size and in any of the game's languages:
//   gifts_tour [OUTPUT_FOLDER] [WIDTHxHEIGHT] [LANGUAGE_INDEX]     (default: ./gifts-tour 1280x720 0)
#include <cstdio>

#include "SceneTestSupport.hpp"
#include "core/GameData.hpp"
#include "scenes/GameDataLoader.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/SceneRegistries.hpp"
#include "economy/RewardedVideo.hpp"
#include "platform/ui/Button.hpp"
#include "rewards/RewardData.hpp"
#include "rewards/RouletteMotor.hpp"
#include "scenes/EmbeddedServers.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/NoticeMotor.hpp"

using namespace arena;
using namespace arena::scenes_test;

namespace {

// Walks one client through the menu against servers embedded in this process, saving a numbered
// picture at each stop. Step reports every action and counts the failures here, Shot saves a
// picture and reports it as a step, and main turns the count into the exit code. A failed step
// does not end the tour, so later steps still run from whatever screen the client is on. The order
// matters, because each window is opened from the state the steps before it left.
int g_failures = 0;

void Step(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "  ok  " : "FAILED", what);
    if (!ok) ++g_failures;
}

void Shot(GameThread& g, const fs::path& folder, const std::string& name) {
    // Lets 30 more frames pass so the picture shows the result of the last step: at frame 100 it
    // waits for frame 130. The count is read on the client and captured by value for the wait.
    const auto until = g.Run([](GameClient& c) { return c.engine().time().frameCount + 30; });
    g.WaitFor([until](GameClient& c) { return c.engine().time().frameCount >= until; });
    const fs::path file = folder / (name + ".png");
    Step(g.Screenshot(file), file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering shows each step as it ends even when the output goes to a pipe or file; it
    // has to be set before the first print.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("gifts-tour");
    int width = 1280, height = 720, language = 0;
    // Both numbers must be read: "1280" alone gives 1 and ends with code 2, while a failed server
    // start ends with 1.
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "gifts_tour: size must be WIDTHxHEIGHT\n");
        return 2;
    }
    // Text that is not a number gives 0, the default language.
    if (argc > 3) language = std::atoi(argv[3]);
    std::error_code ec;
    fs::create_directories(out, ec);
    auto data = LoadGameData(DataDir());
    // Declared before the servers and the client, so these folders are destroyed after both.
    TempFolder serverFolder, kaiFolder;
    EmbeddedSettings es;
    es.folder = serverFolder.path();
    // The backend publishes the version of the loaded data, so the loader does not stop the client
    // as outdated.
    es.version = data->settings.version;
    es.dailyPacks = data->rewards->DailyIds();
    // The backend gets the codes of the game data; the "welcome" typed later has to be among them.
    for (const LocalRedeemCode& c : data->rewards->localCodes)
        es.codes.push_back({c.code, c.coinType, c.amount, c.characterId});
    std::string error;
    auto servers = EmbeddedServers::Start(es, error);
    if (!servers) {
        std::fprintf(stderr, "gifts_tour: %s\n", error.c_str());
        return 1;
    }
    SceneSettings settings = AuthoredSceneSettings(*data);
    // The addresses are known only once the servers have started.
    settings.web.baseAddress = servers->BackendBase();
    settings.servers = ServerListWith(servers->ServerEntry(), settings.servers);

    // The size is static, shared by all GameThreads, and is set before the client is created.
    GameThread::offscreenWidth = width;
    GameThread::offscreenHeight = height;
    GameThread kai("kai", kaiFolder.path(), settings, "Loader", true);
    Step(kai.WaitForScene("Cadastro"), "registration scene");
    Step(kai.WaitFor([](GameClient& c) { return NoticeShows(c, "Register"); }), "nickname prompt");
    Step(kai.Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, "Kai"), "typed the nickname");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }), "registered");
    Step(kai.WaitForScene("Game"), "menu scene");
    // The language changes only after registration, because the wait above looks for the English
    // "Register". The later steps find controls by path or pointer, so they work in any language.
    // Without a config the language stays as it was.
    kai.Run([language](GameClient&) {
        IdiomaConfig* config = GameComponents::instance ? GameComponents::instance->idiomaConfig : nullptr;
        if (config) {
            config->Traduzir(language);
            config->idioma = language;
        }
        return 0;
    });
    Shot(kai, out, "01-menu");

    Step(kai.Press("Menu Screen/Missions"), "mission types");
    Shot(kai, out, "02-mission-types");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* {
             auto* slot = FindAt<ChoiceSlot>(c.engine(), "Menu Windows/Mission Types/Slot 0");
             // A missing slot gives null instead of being dereferenced.
             return slot ? slot->button : nullptr;
         }),
         "fighter missions");
    Shot(kai, out, "03-missions");
    Step(kai.Press("Menu Windows/Missions/Main"), "accepted");
    Shot(kai, out, "04-mission-accepted");
    // The first mission is still accepted here, so the picture shows how another of its type looks
    // meanwhile.
    Step(kai.Press("Menu Windows/Missions/Mission 1"), "another mission of the type");
    Shot(kai, out, "05-mission-busy");
    Step(kai.Press("Menu Windows/Missions/Close"), "back to the types");
    Step(kai.Press("Menu Windows/Mission Types/Close"), "types closed");

    Step(kai.Press("Menu Screen/DailyReward"), "daily reward");
    // An open notice is not enough: its active close button marks the answer, and it is also what
    // the next press needs.
    Step(kai.WaitFor([](GameClient& c) { return Notice(c)->IsOpen() && Notice(c)->_ui.closeButton->gameObject().activeSelf(); }),
         "daily reward answered");
    Shot(kai, out, "06-daily-reward");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.closeButton; }), "closed");

    Step(kai.Press("Menu Screen/Code"), "code prompt");
    Step(kai.Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, "welcome"), "typed a code");
    Shot(kai, out, "07-code-prompt");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }), "sent");
    // Prompt and answer share one notice, and onInput tells them apart: set for the prompt, empty
    // for the answer. Without this wait the next confirm could reach the prompt instead of the
    // answer.
    Step(kai.WaitFor([](GameClient& c) { return Notice(c)->IsOpen() && !Notice(c)->onInput; }), "code answered");
    Shot(kai, out, "08-code-reward");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }), "confirmed");
    Step(kai.WaitFor([](GameClient& c) { return Notice(c)->IsOpen() && Notice(c)->onInput; }), "prompt again");
    Step(kai.Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, "Welcome"), "the same code again");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }), "sent");
    // The same condition as for an accepted code, so the picture is what shows which answer came.
    Step(kai.WaitFor([](GameClient& c) { return Notice(c)->IsOpen() && !Notice(c)->onInput; }), "refused");
    Shot(kai, out, "09-code-used");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }), "confirmed");
    Step(kai.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.closeButton; }), "prompt closed");

    Step(kai.Press("Menu Screen/Roulette"), "roulette");
    Step(kai.Press("Menu Windows/Roulette/Choice 0"), "first roulette");
    Shot(kai, out, "10-roulette");
    kai.Run([](GameClient&) {
        // Set before the spin is pressed, so the whole spin runs with this delay.
        if (auto* m = FindAt<RouletteMotor>(engine::Engine::Current(), "Menu Windows/Roulette")) m->delay = 0.08f;
        return 0;
    });
    Step(kai.Press("Menu Windows/Roulette/Spin", 30000ms), "spin (video)");
    // The start is awaited first because a wheel that has not begun is not spinning either. The
    // later wait also asks for a reward, which marks a finished spin.
    Step(kai.WaitFor([](GameClient& c) {
             auto* m = FindAt<RouletteMotor>(c.engine(), "Menu Windows/Roulette");
             return m && m->Spinning();
         }, 30000ms),
         "spinning");
    Shot(kai, out, "11-roulette-spinning");
    Step(kai.WaitFor([](GameClient& c) {
             auto* m = FindAt<RouletteMotor>(c.engine(), "Menu Windows/Roulette");
             return m && !m->Spinning() && m->reward;
         }, 30000ms),
         "prize");
    Shot(kai, out, "12-roulette-prize");
    Step(kai.Press("Menu Windows/Roulette/Close"), "roulette closed");

    Step(kai.Press("Menu Screen/Store"), "store");
    Step(kai.WaitForScene("Loja"), "store scene");
    Step(kai.Press("Store Screen/Missions"), "the character's missions");
    Shot(kai, out, "13-store-missions");
    std::printf("%s: %d step(s) failed\n", out.c_str(), g_failures);
    return g_failures == 0 ? 0 : 1;
}
