/*
 * Plays one session from start to exit code. PlayGame checks the options, starts the embedded
 * servers, registers the scenes against their addresses, opens a window or sets a screen size,
 * applies the stored settings and loads the first scene. Then one of two frame loops runs until
 * the engine has a quit request, which the stop watch subsystem can also raise. The order matters:
 * the scenes need the backend's address, and the servers must outlive the frames that talk to
 * them.
 */
#include "scenes/GamePlay.hpp"

#include "fighter/KeyBindings.hpp"
#include "scenes/GameSettings.hpp"

#include "rewards/RewardData.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/GameData.hpp"
#include "core/StaticComponents.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/json/Json.hpp"
#include "platform/ui/UISystem.hpp"
#include "platform/window/Window.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/SceneList.hpp"

namespace arena {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;

/// Ends the frame loop when the program is asked to stop or its time is up.
class StopWatch final : public engine::Subsystem {
public:
    // The clock starts at construction, so time spent opening the window and loading the first
    // scene counts towards the limit.
    StopWatch(engine::Engine& e, std::function<bool()> stop, double seconds)
        : engine_(e), stop_(std::move(stop)), seconds_(seconds), start_(Clock::now()) {}
    void DeliverEvents() override {
        // A quit already requested is left alone, so its exit code is not replaced by 0.
        if (engine_.quitRequested()) return;
        // Zero or negative seconds switch the limit off, leaving only the stop callback, which may
        // itself be empty.
        const bool timeUp = seconds_ > 0 && std::chrono::duration<double>(Clock::now() - start_).count() >= seconds_;
        if (timeUp || (stop_ && stop_())) engine_.RequestQuit(0);
    }

private:
    engine::Engine& engine_;
    std::function<bool()> stop_;
    double seconds_;
    Clock::time_point start_;
};

/// The desktop's fullscreen keys when they come as keys (a script, a test): the window takes its
/// own F11 and Alt+Enter before they become keys.
class FullscreenKeys final : public engine::Subsystem {
public:
    explicit FullscreenKeys(engine::Engine& e) : engine_(e) {}
    void EndFrame() override { settings::PollFullscreenKeys(engine_); }

private:
    engine::Engine& engine_;
};

/// Frames at the display's pace without a window (the servers run in real time), or back to back
/// when `unpaced` (each still one 60th of a second of game time).
int RunHeadless(engine::Engine& e, bool unpaced) {
    // The deadline moves on by a fixed step instead of being measured from the end of each frame,
    // so small sleep errors do not add up.
    auto next = Clock::now();
    while (!e.quitRequested()) {
        e.Tick(kFrameSeconds);
        if (unpaced) {
            std::this_thread::yield();
            continue;
        }
        // A frame that took 50 ms leaves the deadline about 33 ms in the past. It is then reset to
        // the present, so the loop goes on at its normal pace and does not rush through frames to
        // catch up.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        const auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
    return e.quitRequested().value_or(0);
}

bool KnownScene(const std::string& name) {
    for (const char* known : {scenelist::kLoader, scenelist::kCadastro, scenelist::kGame, scenelist::kMultiplayer,
                              scenelist::kLoja, scenelist::kPractice, scenelist::kCustomizacao})
        if (name == known) return true;
    return false;
}

}  // namespace

bool OpenGameWindow(engine::Engine& e, const GameWindow& window) {
    engine::WindowOptions options;
    options.title = window.title;
    options.screenshot = window.screenshot;
    options.screenshotFrames = window.frames;
    options.width = window.width;
    options.height = window.height;
    options.offscreen = window.offscreen;
    // An offscreen target runs without a sound device.
    if (window.offscreen) options.audio = false;
    if (engine::InstallWindow(e, options)) return true;
    std::fprintf(stderr, "arena: there is no display to open %s on (add --headless)\n", window.what.c_str());
    return false;
}

int RunGameWindow(engine::Engine& e, const GameWindow& window) {
    engine::FrameLoopOptions loop;
    if (!window.screenshot.empty()) loop.fixedFrameSeconds = kFrameSeconds;
    return engine::RunFrameLoop(e, loop);
}

void InstallStopWatch(engine::Engine& engine, std::function<bool()> stop, double seconds) {
    engine.AddSubsystem(std::make_unique<StopWatch>(engine, std::move(stop), seconds));
}

bool ParseHostPort(const std::string& text, Host& host, std::string& error) {
    // The last colon splits the text, so a host may contain colons itself: "::1:7777" gives host
    // "::1" and port 7777. A missing host or port is refused here, which also keeps the substring
    // and pointer steps below in range.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        error = "a game server is given as HOST:PORT, not '" + text.substr(0, 80) + "'";
        return false;
    }
    const std::string name = text.substr(0, colon);
    for (char ch : name)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == '/' || ch == '@') {
            error = "'" + name.substr(0, 80) + "' is not a host name or address";
            return false;
        }
    int port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, port);
    // All the text after the colon must be used up: "80x" stops early, "70000" parses but is out
    // of range, and a number too big for int sets the error code.
    if (ec != std::errc() || end != last || port < 1 || port > 65535) {
        error = "the port of '" + text.substr(0, 80) + "' must be a whole number from 1 to 65535";
        return false;
    }
    // The host is written only after every check has passed, so a failed call leaves the caller's
    // value untouched.
    host.ipToConnect = name;
    host.port = port;
    return true;
}

EmbeddedSettings EmbeddedSettingsFor(const GameData& data, const std::filesystem::path& userDir, bool gameServer) {
    EmbeddedSettings s;
    s.folder = userDir / "embedded";
    s.version = data.settings.version;
    s.gameServer = gameServer;
    s.dataDir = data.dataDir;
    // Without reward data the backend simply gets no daily packs and no codes.
    if (data.rewards) {
        s.dailyPacks = data.rewards->DailyIds();
        for (const LocalRedeemCode& c : data.rewards->localCodes)
            s.codes.push_back({c.code, c.coinType, c.amount, c.characterId});
    }
    return s;
}

// Returns 2 for a bad server address, an unknown scene or a missing display, and 1 when the
// servers or the scene data fail. On these early returns the local unique_ptr releases any servers
// already started. Otherwise the frame loop's exit code is returned.
int PlayGame(engine::Engine& e, const GameData& data, const std::filesystem::path& userDir, const PlayOptions& options,
             const std::function<bool()>& stop, const CompanionFactory& companions) {
    e.MakeCurrent();
    std::string error;
    const bool remote = !options.server.empty();
    Host remoteHost;
    // The address and scene name are checked before anything is started, so a typing mistake costs
    // no server start.
    if (remote && !ParseHostPort(options.server, remoteHost, error)) {
        std::fprintf(stderr, "arena: %s\n", error.c_str());
        return 2;
    }
    const std::string firstScene = options.scene.empty() ? scenelist::kLoader : options.scene;
    if (!KnownScene(firstScene)) {
        std::fprintf(stderr, "arena: no scene '%s' (scenes: Loader, Cadastro, Game, Multiplayer, Loja, Practice, Customizacao)\n",
                     firstScene.substr(0, 80).c_str());
        return 2;
    }

    // The web backend runs in both cases; the embedded game server is left out when a remote one
    // was given.
    std::unique_ptr<EmbeddedServers> servers = EmbeddedServers::Start(EmbeddedSettingsFor(data, userDir, !remote), error);
    if (!servers) {
        std::fprintf(stderr, "arena: %s\n", error.c_str());
        return 1;
    }
    // Companions join only the embedded game server. One that cannot start is reported, but the
    // game goes on without it.
    if (!remote && companions) {
        if (std::unique_ptr<IEmbeddedCompanion> companion = companions(data))
            if (!servers->AddCompanion(std::move(companion), error))
                std::fprintf(stderr, "arena: the practice room's players could not start: %s\n", error.c_str());
    }

    SceneSettings settings;
    try {
        settings = AuthoredSceneSettings(data);
        // The authored backend address gives way to the one the embedded backend really has, so
        // this has to come after the servers start and before the scenes copy the settings.
        settings.web.baseAddress = servers->BackendBase();
        const HostConfig first = remote ? HostConfig{options.server, EmbeddedServers::kServerIcon, {remoteHost}}
                                        : servers->ServerEntry();
        settings.servers = ServerListWith(first, settings.servers);
        settings.directory = options.directory;
        RegisterGameScenes(e, data, std::move(settings));
    } catch (const engine::DataError& ex) {
        std::fprintf(stderr, "arena: broken game data: %s\n", ex.what());
        return 1;
    }
    InstallStopWatch(e, stop, options.seconds);

    // The window before the first scene, so that its drawing parts find the render world.
    GameWindow window;
    window.screenshot = options.screenshot;
    window.frames = options.frames;
    window.width = options.width;
    window.height = options.height;
    // Headless runs that still draw go through the same window call with an offscreen target.
    // Those that draw nothing only tell the interface its screen size.
    window.offscreen = options.headless;
    if (!options.headless || options.drawHeadless) {
        if (!OpenGameWindow(e, window)) return 2;
    } else {
        engine::UISystem::Of(e).SetScreenSize(options.width, options.height);
    }
    // The player's settings: volumes, window, controller buttons on the key bindings.
    KeyBindings::Reset();
    // The stored settings also map the controllers onto the current key bindings, so the bindings
    // are reset first.
    settings::ApplyStored(e);
    e.AddSubsystem(std::make_unique<FullscreenKeys>(e));
    if (options.beforeFirstScene) options.beforeFirstScene(e);
    e.LoadSceneNow(firstScene);

    int code = 0;
    if (options.headless)
        code = RunHeadless(e, options.unpaced);
    else
        code = RunGameWindow(e, window);

    // Leave the game server politely before it stops.
    if (StaticComponents* registry = StaticComponents::instance; registry && registry->networkClient) {
        // The frame of zero seconds after the disconnect runs the subsystems once more without
        // advancing game time, while the server is still up.
        registry->networkClient->DisconnectFromServer();
        e.Tick(0.0);
    }
    servers->Stop();
    return code;
}

}  // namespace arena
