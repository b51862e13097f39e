#pragma once
// The game as `arena` plays it by default: the embedded web backend and game server started on
// loopback (or a game server given on the command line), the scenes registered against them, the
// loader opened, and the frame loop run in a window or headless.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "scenes/EmbeddedServers.hpp"

namespace engine {
class Engine;
}

namespace arena {

struct GameData;

/// How the game is played.
struct PlayOptions {
    /// "HOST:PORT" of a game server to play on instead of the embedded one (empty: embedded).
    std::string server;
    /// Address of a web backend whose server directory adds live game servers (empty: none).
    std::string directory;
    /// The scene opened first (empty: the loader).
    std::string scene;
    /// No window.
    bool headless = false;
    /// Stop after this many seconds (0: until closed).
    double seconds = 0;
    /// Save the frame drawn after `frames` frames here and stop (window mode, also offscreen).
    std::filesystem::path screenshot;
    int frames = 60;
    /// The window's size (also the offscreen picture's, and the interface's when nothing is drawn).
    int width = 1280;
    int height = 720;
    /// Headless, draw every frame offscreen all the same (a script that takes screenshots).
    bool drawHeadless = false;
    /// Headless, run frames back to back instead of at the display's pace (scripted runs).
    bool unpaced = false;
    /// Called once the scenes are registered and the window is open, before the first scene
    /// loads (the UI script runner installs itself here).
    std::function<void(engine::Engine&)> beforeFirstScene;
};

/// Makes what runs beside the embedded servers once the game server listens (the computer players
/// of the practice room); may return null. Called once, with the servers' endpoints.
using CompanionFactory = std::function<std::unique_ptr<IEmbeddedCompanion>(const GameData& data)>;

/// The window a game is played in, and the screenshot it may save.
struct GameWindow {
    std::string title = "arena";
    /// How the "no display" message names the window.
    std::string what = "the game's window";
    /// Save the frame drawn after `frames` frames here and stop (empty: no screenshot).
    std::filesystem::path screenshot;
    int frames = 60;
    int width = 1280;
    int height = 720;
    /// Draw into memory only, even when a display exists.
    bool offscreen = false;
};

/// Opens the window on `engine` (an offscreen target for a screenshot without a display); false,
/// reported on standard error, when there is no display to open it on.
bool OpenGameWindow(engine::Engine& engine, const GameWindow& window);

/// Runs the frame loop of the opened window until the engine asks to quit and returns its exit
/// code; a screenshot run steps a fixed 1/60 s per frame, so the picture does not depend on speed.
int RunGameWindow(engine::Engine& engine, const GameWindow& window);

/// Asks `engine` to quit (exit code 0) once `stop` returns true or `seconds` of real time have
/// passed (0: no limit); polled at the start of every frame.
void InstallStopWatch(engine::Engine& engine, std::function<bool()> stop, double seconds);

/// Splits "HOST:PORT"; false with a one-line reason for anything else.
bool ParseHostPort(const std::string& text, Host& host, std::string& error);

/// The embedded servers' settings for a player whose saved data lives in `userDir`.
EmbeddedSettings EmbeddedSettingsFor(const GameData& data, const std::filesystem::path& userDir, bool gameServer);

/// Plays on `engine` (its registry already started) until the window closes, the engine asks to
/// quit, `stop` returns true or the time is up; returns the exit code. Problems starting (a server
/// that cannot start, an unknown scene, no display for a window) are reported on standard error
/// and give exit code 1 or 2.
int PlayGame(engine::Engine& engine, const GameData& data, const std::filesystem::path& userDir,
             const PlayOptions& options, const std::function<bool()>& stop, const CompanionFactory& companions = {});

}  // namespace arena
