#pragma once
// The game window: opens it (or an offscreen target), feeds SDL's keyboard, mouse and touch events
// into the engine and its user interface, draws every frame, paces frames and takes screenshots.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Subsystem.hpp"
#include "platform/window/Gamepad.hpp"

namespace engine {

class Engine;
class RenderBackend;

/// How the window is opened.
struct WindowOptions {
    std::string title = "arena";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    /// No window and no drawing at all (tests, bots, servers).
    bool headless = false;
    /// Draw into memory only: screenshots work without any display.
    bool offscreen = false;
    /// Draw with the software rasterizer even when a GPU renderer exists.
    bool softwareRenderer = false;
    /// Create the window without showing it.
    bool hidden = false;
    /// Open the sound device (SDL_mixer); without one the engine stays silent.
    bool audio = true;
    /// When set: after `screenshotFrames` drawn frames the frame is saved there as PNG and the
    /// engine is asked to quit (exit code 0, or 1 when the file could not be written).
    std::filesystem::path screenshot;
    int screenshotFrames = 1;
};

/// Reads the window arguments out of `args` (the rest stay): --screenshot FILE, --frames N,
/// --headless, --offscreen, --software, --hidden, --mute, --size WIDTHxHEIGHT.
/// False (with the reason in `error`) for a missing or malformed value.
bool ParseWindowArguments(std::vector<std::string>& args, WindowOptions& options,
                          std::string* error = nullptr);

/// The window subsystem of an engine (installed by InstallWindow).
class Window : public Subsystem {
public:
    Window(Engine& engine, std::unique_ptr<RenderBackend> backend, const WindowOptions& options);
    ~Window() override;

    /// The drawing target.
    RenderBackend& backend() { return *backend_; }
    /// True when a real window shows the frames (false offscreen).
    bool windowed() const;
    /// Frames drawn so far.
    uint64_t framesDrawn() const { return frames_; }
    /// Writes the last drawn frame as a PNG file.
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
    /// The options it was opened with.
    const WindowOptions& options() const { return options_; }
    /// Fills the screen (true) or goes back to a window; false when there is no real window.
    bool SetFullscreen(bool on);
    /// True while it fills the screen.
    bool fullscreen() const { return fullscreen_; }
    /// Resizes the window (not while it fills the screen); false when there is no real window.
    bool SetSize(int width, int height);
    /// Which keys the game controllers' buttons, sticks and triggers stand for.
    GamepadMap& gamepadMap() { return gamepads_.map; }
    /// Touch screens the system reports.
    int touchScreens() const;
    /// Game controllers plugged in now.
    int gamepadsConnected() const { return static_cast<int>(controllers_.size()); }
    /// Called when the player toggles fullscreen with F11 or Alt+Enter (with the new state).
    std::function<void(bool)> onFullscreenToggled;

    void DeliverEvents() override;
    void Render() override;

private:
    void HandleEvent(const void* sdlEvent);
    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId);
    void UpdateTextInput();
    int FingerSlot(int64_t fingerId);

    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    WindowOptions options_;
    uint64_t frames_ = 0;
    int vsync_ = -1;
    bool mouseDown_ = false;
    bool textInput_ = false;
    std::vector<int64_t> fingers_;
    std::chrono::steady_clock::time_point nextFrame_{};
    std::chrono::steady_clock::time_point firstFrame_{};
    std::chrono::steady_clock::time_point lastFrame_{};
    double slowestFrame_ = 0.0;
    bool fullscreen_ = false;
    bool gamepadsReady_ = false;
    GamepadKeys gamepads_;
    std::vector<std::pair<int32_t, void*>> controllers_;  // instance id, SDL_GameController
};

/// Opens the window (or the offscreen target, or nothing when headless), installs the render world
/// and the UI system, and opens the sound device when asked. Returns true when frames will be drawn
/// (a window or an offscreen target opened). Without a display, a screenshot run falls back to an
/// offscreen target.
bool InstallWindow(Engine& engine, const WindowOptions& options = {});

/// Draws one frame of the engine's world and interface into `backend` (begin, cameras, canvases, end).
void DrawFrame(Engine& engine, RenderBackend& backend);

/// Options of RunFrameLoop.
struct FrameLoopOptions {
    /// Seconds per frame passed to Tick; 0 measures real time (screenshot runs use 1/60 by default).
    double fixedFrameSeconds = 0.0;
    /// Stops after this many frames (0: until the engine asks to quit).
    uint64_t maxFrames = 0;
};

/// Ticks the engine until it asks to quit (closing the window does); returns its exit code.
int RunFrameLoop(Engine& engine, const FrameLoopOptions& options = {});

}  // namespace engine
