// The game client program.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "scenes/GameClient.hpp"
#include "app/Options.hpp"
#include "app/Status.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"
#include "platform/process/StopSignals.hpp"
#include "bots/PracticeBots.hpp"
#include "practice/PracticeArena.hpp"
#include "practice/PracticeRunner.hpp"
#include "practice/PracticeScript.hpp"
#include "scenes/GamePlay.hpp"
#include "scenes/PracticeHud.hpp"
#include "scenes/GameSettings.hpp"
#include "fighter/KeyBindings.hpp"
#include "core/AntiTamper.hpp"
#include "uiscript/UiScriptRunner.hpp"

#ifndef ARENA_VERSION
#define ARENA_VERSION "0.0.0"
#endif

namespace {

// Largest practice script read (a script is a few lines per second of play).
constexpr std::streamsize kMaxScriptBytes = 4 << 20;

bool ReadScript(const std::string& file, arena::PracticeScript& script, std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        error = "cannot read the practice script '" + file + "': it is not a file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the practice script '" + file + "'";
        return false;
    }
    std::string text(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
    in.read(text.data(), kMaxScriptBytes + 1);
    if (in.gcount() > kMaxScriptBytes) {
        error = "the practice script '" + file + "' is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    std::string why;
    auto parsed = arena::PracticeScript::Parse(text, why);
    if (!parsed) {
        error = file + ": " + why;
        return false;
    }
    script = std::move(*parsed);
    return true;
}

// --practice: the offline arena against the training dummy, headless or in the window.
// The script was read (and checked) before the client started.
int RunPractice(arena::GameClient& client, const arena::ClientOptions& options, arena::PracticeScript script) {
    engine::Engine& e = client.engine();
    const bool windowed = !options.headless;
    arena::GameWindow window;
    window.title = "arena: practice";
    window.what = "the practice window";
    window.screenshot = options.screenshot;
    window.frames = options.frames;
    window.width = options.width;
    window.height = options.height;
    // The window first: the arena's drawing parts find the render world when they are built.
    if (windowed && !arena::OpenGameWindow(e, window)) return 2;
    arena::KeyBindings::Reset();
    arena::settings::ApplyStored(e);
    std::string error;
    arena::PracticeSetup setup;
    setup.character = options.character;
    setup.form = options.form;
    setup.skin = options.skin;
    setup.map = options.map < 0 ? 0 : options.map;
    arena::PracticeArena* practice = arena::BuildPracticeArena(e, client.data(), setup, error);
    if (!practice) {
        std::fprintf(stderr, "arena: practice: %s\n", error.c_str());
        return 1;
    }
    engine::InstallStopSignals();
    std::ostream* trace = options.trace ? &std::cout : nullptr;
    int code = 0;
    if (!windowed) {
        arena::PracticeRunner& runner = arena::PracticeRunner::Install(e, *practice, std::move(script), trace);
        code = runner.RunHeadless(options.seconds, engine::StopRequested);
    } else {
        // Leave in the pause dialog ends the practice window, as closing it does.
        arena::BuildPracticeHud(e, *practice, [&e] { e.RequestQuit(0); });
        // A script or a trace hooks into the frame exactly as headless; otherwise the keyboard plays.
        if (!script.steps.empty() || trace) arena::PracticeRunner::Install(e, *practice, std::move(script), trace);
        arena::InstallStopWatch(e, engine::StopRequested, options.seconds);
        code = arena::RunGameWindow(e, window);
    }
    arena::ClosePracticeArena(e, practice);
    return code;
}

// ---- The game (scenes): the embedded web backend and game server, or --server HOST:PORT ----
// Practice-room bots: the embedded game server starts them as soon as it listens.
std::unique_ptr<arena::IEmbeddedCompanion> MakePracticeCompanion(const arena::GameData& data) {
    return arena::bots::MakePracticeBots(data);
}

// A UI script (already read) plays the screens; its outcome is the exit code.
int RunGame(arena::GameClient& client, const arena::ClientOptions& options, std::optional<uiscript::Script> script,
            arena::StaticComponents& registry) {
    arena::PlayOptions play;
    play.server = options.server;
    play.directory = options.directory;
    play.scene = options.scene;
    play.headless = options.headless;
    play.seconds = options.seconds;
    play.screenshot = options.screenshot;
    play.frames = options.frames;
    play.width = options.width;
    play.height = options.height;
    uiscript::UiScriptRunner* runner = nullptr;
    if (script) {
        play.drawHeadless = script->TakesScreenshots();
        play.unpaced = !script->PlaysInRealTime();
        play.beforeFirstScene = [&](engine::Engine& e) {
            uiscript::RunnerHooks hooks;
            hooks.scriptName = options.uiScript;
            hooks.status = [&registry] { return arena::CollectStatus(registry); };
            runner = &uiscript::UiScriptRunner::Install(e, std::move(*script), std::move(hooks));
        };
    }
    const int code =
        arena::PlayGame(client.engine(), client.data(), client.userDir(), play, engine::StopRequested, MakePracticeCompanion);
    if (!runner) return code;
    if (runner->FailIfUnfinished("the game ended before the script did (exit code " + std::to_string(code) + ")"))
        return uiscript::kScriptFailed;
    return runner->state() == uiscript::UiScriptRunner::State::Passed ? uiscript::kScriptPassed
                                                                       : uiscript::kScriptFailed;
}
// ---- end of the game section ----

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = arena::ParseClientOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "arena: %s\nTry 'arena --help'.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(arena::ClientUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("arena %s\n", ARENA_VERSION);
        return 0;
    }
    if (options->status) engine::LogSink::Current().SetEcho(false);  // stdout carries only the JSON
    std::optional<uiscript::Script> uiScript;
    if (!options->uiScript.empty()) {
        uiScript = uiscript::ReadScriptFile(options->uiScript, error);
        if (!uiScript) {
            std::fprintf(stderr, "arena: %s\n", error.c_str());
            return uiscript::kScriptMalformed;
        }
    }
    arena::PracticeScript script;
    if (options->practice) {
        if (!options->script.empty() && !ReadScript(options->script, script, error)) {
            std::fprintf(stderr, "arena: %s\n", error.c_str());
            return 2;
        }
    }

    arena::GameClientConfig config = arena::GameClientConfig::For(options->userDir, options->dataDir);
    config.presentation = !options->status;  // the status is read and printed; nothing is drawn or played
    auto client = arena::GameClient::Create(config, error);
    if (!client) {
        std::fprintf(stderr, "arena: %s\n", error.c_str());
        return 1;
    }
    arena::StaticComponents* registry = client->StartRegistry();
    if (!registry) {
        std::fprintf(stderr, "arena: the service registry could not be created\n");
        return 1;
    }
    if (auto quit = client->engine().quitRequested()) {
        // The log (silent under --status) said why; a program reading the status gets a line too.
        if (*quit == arena::kTamperExitCode)
            std::fprintf(stderr, "arena: the saved data failed its integrity check (changed outside the game); "
                                 "exit status 3\n");
        return *quit;
    }
    if (options->language >= 0) arena::IdiomaConfig::SaveLanguage(options->language);
    if (options->status) {
        std::cout << arena::CollectStatus(*registry).dump() << "\n";
        return 0;
    }
    if (options->practice) return RunPractice(*client, *options, std::move(script));
    engine::InstallStopSignals();
    return RunGame(*client, *options, std::move(uiScript), *registry);
}
