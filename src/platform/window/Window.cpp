/*
 * Joins an engine to an SDL window or an offscreen target: it reads the options, installs the
 * subsystems, passes SDL events on, draws frames and runs the loop. InstallWindow adds the world
 * and the interface first and the Window last, which then owns the drawing backend. DeliverEvents
 * turns the queued events into calls on InputState, GamepadKeys and UISystem; Render draws both
 * systems, takes the requested screenshot and paces the frames. RunFrameLoop ticks the engine
 * until something requests a quit or the frame limit is reached.
 */
#include "platform/window/Window.hpp"

#include <SDL.h>

#include "platform/sdl/SdlLibrary.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <thread>

#include "platform/audio/SdlAudioOutput.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Png.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/render/SdlRenderBackend.hpp"
#include "platform/ui/UISystem.hpp"
#include "platform/window/KeyMap.hpp"

namespace engine {
namespace {

// The whole string has to be a number: "12x", an empty string and "+5" all fail, while "-3" passes
// and is left to the caller's range check.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Returns the subsystem already present, so installing twice does not add a second one.
template <class T>
T& Install(Engine& e) {
    if (T* s = e.Get<T>()) return *s;
    return e.AddSubsystem(std::make_unique<T>(e));
}

}  // namespace

// Removes the options it knows and leaves the others in `args` in their order. On an error `args`
// stays untouched, but options read before the bad one have already been written to `o`.
bool ParseWindowArguments(std::vector<std::string>& args, WindowOptions& o, std::string* error) {
    std::vector<std::string> rest;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's index as well, so the value is not read again as an option. It takes
        // whatever comes next, even text that starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 1000000)
                return fail("--frames needs a number from 1 to 1000000");
            o.screenshotFrames = n;
        } else if (a == "--size") {
            size_t x = 0;
            int w = 0, h = 0;
            // The order of the tests matters, since `x` is valid only after the find succeeds.
            // "1280x720" splits at 4 into 1280 and 720; "100x200x300" fails because "200x300" is
            // not a number.
            if (!value(v) || (x = v.find('x')) == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail("--size needs WIDTHxHEIGHT, each from 64 to 8192");
            o.width = w;
            o.height = h;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--software") {
            o.softwareRenderer = true;
        } else if (a == "--hidden") {
            o.hidden = true;
        } else if (a == "--mute") {
            o.audio = false;
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return true;
}

// ---------------------------------------------------------------- Window

Window::Window(Engine& engine, std::unique_ptr<RenderBackend> backend, const WindowOptions& options)
    : engine_(engine), backend_(std::move(backend)), options_(options) {
    // Game controllers, hot-plugged: SDL reports the ones present at start as added devices too.
    if (windowed()) {
        // The result is kept because the destructor may shut the subsystem down only if it was
        // started here. A failure is only logged, and the window works on without controllers.
        gamepadsReady_ = sdl::Core().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!gamepadsReady_) Debug::LogWarning(std::string("game controllers unavailable: ") + sdl::Core().SDL_GetError());
    }
}

Window::~Window() {
    if (textInput_) sdl::Core().SDL_StopTextInput();
    // Controllers have to be closed before their subsystem is shut down below.
    for (auto& [id, pad] : controllers_) sdl::Core().SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    controllers_.clear();
    if (gamepadsReady_) sdl::Core().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // How the frames went, for whoever wonders whether the game kept its pace.
    if (frames_ > 1 && windowed() && options_.screenshot.empty()) {
        // Measured from the end of the first frame to the end of the last, so the rate counts the
        // gaps between frames: 61 frames in one second are 60 per second.
        const double seconds = std::chrono::duration<double>(lastFrame_ - firstFrame_).count();
        char line[160];
        std::snprintf(line, sizeof line, "%llu frames in %.1f s: %.1f frames per second, slowest frame %.1f ms",
                      static_cast<unsigned long long>(frames_), seconds,
                      seconds > 0 ? static_cast<double>(frames_ - 1) / seconds : 0.0, slowestFrame_ * 1000.0);
        Debug::Log(line);
    }
}

// False for an offscreen target and for a backend that is not SDL's. DeliverEvents relies on it
// before its unchecked cast.
bool Window::windowed() const {
    auto* sdl = dynamic_cast<const SdlRenderBackend*>(backend_.get());
    return sdl && sdl->windowed();
}

int Window::touchScreens() const { return windowed() ? sdl::Core().SDL_GetNumTouchDevices() : 0; }

bool Window::SetFullscreen(bool on) {
    auto* sdl = dynamic_cast<SdlRenderBackend*>(backend_.get());
    if (!sdl || !sdl->windowed() || !sdl->sdlWindow()) return false;
    // The desktop variant keeps the display's own mode instead of switching resolution. SDL
    // returns 0 on success, and only then does fullscreen_ change, so the next toggle starts from
    // the window's real state.
    if (sdl::Core().SDL_SetWindowFullscreen(sdl->sdlWindow(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("fullscreen not changed: ") + sdl::Core().SDL_GetError());
        return false;
    }
    fullscreen_ = on;
    Debug::Log(on ? "window: fullscreen" : "window: windowed");
    return true;
}

bool Window::SetSize(int width, int height) {
    auto* sdl = dynamic_cast<SdlRenderBackend*>(backend_.get());
    if (!sdl || !sdl->windowed() || !sdl->sdlWindow() || width < 320 || height < 240 || width > 16384 || height > 16384)
        return false;
    // Fullscreen is left first, because the new size is meant for the window in its normal state.
    if (fullscreen_) SetFullscreen(false);
    sdl::Core().SDL_SetWindowSize(sdl->sdlWindow(), width, height);
    // Centred after resizing, so that the new size is the one placed in the middle.
    sdl::Core().SDL_SetWindowPosition(sdl->sdlWindow(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    Debug::Log("window: " + std::to_string(width) + "x" + std::to_string(height));
    return true;
}

// Takes a device index, which is good only for opening. The instance id is what gets stored,
// because the removal event names the controller by that id.
void Window::OpenController(int deviceIndex) {
    if (!sdl::Core().SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = sdl::Core().SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Debug::LogWarning(std::string("game controller not opened: ") + sdl::Core().SDL_GetError());
        return;
    }
    const int32_t id = sdl::Core().SDL_JoystickInstanceID(sdl::Core().SDL_GameControllerGetJoystick(pad));
    for (const auto& c : controllers_)
        if (c.first == id) {
            // The same controller can be announced twice. SDL counts the opens, so this close
            // undoes only the second one and the stored pointer stays valid.
            sdl::Core().SDL_GameControllerClose(pad);
            return;
        }
    controllers_.push_back({id, pad});
    const char* name = sdl::Core().SDL_GameControllerName(pad);
    Debug::Log(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void Window::CloseController(int32_t instanceId) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
        if (it->first == instanceId) {
            sdl::Core().SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            controllers_.erase(it);
            // A controller that is gone sends no more button releases, so its keys would stay
            // down. One GamepadKeys serves all controllers, so this lets go of the keys held
            // through any of them.
            gamepads_.ReleaseAll(engine_.input());
            Debug::Log("game controller disconnected");
            return;
        }
}

// Maps SDL's large finger ids to small slot numbers, which serve as the pointer ids of the
// interface. The first free slot, marked -1, is reused: fingers 70 and 71 take 0 and 1, and once
// 70 lifts, the next finger gets 0. Slots are not removed, as that would shift the pointer ids of
// fingers still down.
int Window::FingerSlot(int64_t fingerId) {
    auto it = std::find(fingers_.begin(), fingers_.end(), fingerId);
    if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
    auto freeSlot = std::find(fingers_.begin(), fingers_.end(), -1);
    if (freeSlot != fingers_.end()) {
        *freeSlot = fingerId;
        return static_cast<int>(freeSlot - fingers_.begin());
    }
    fingers_.push_back(fingerId);
    return static_cast<int>(fingers_.size()) - 1;
}

void Window::DeliverEvents() {
    if (!windowed()) return;
    auto& sdl = static_cast<SdlRenderBackend&>(*backend_);
    // Sizes come before events, because touch positions are scaled by them and the hit test works
    // in the same pixels.
    sdl.RefreshSize();
    if (UISystem* ui = UISystem::Find(engine_)) ui->SetScreenSize(sdl.width(), sdl.height());
    if (RenderWorld* w = RenderWorld::Find(engine_)) w->SetScreenSize(sdl.width(), sdl.height());
    SDL_Event ev;
    // Handles at most 4096 events per call, so a flood of them cannot hold up the frame; the rest
    // wait in SDL's queue.
    int guard = 0;
    while (guard++ < 4096 && sdl::Core().SDL_PollEvent(&ev)) HandleEvent(&ev);
    // Comes after the events, since a press among them may have moved the focus.
    UpdateTextInput();
}

// Calls SDL only when the wish changes; textInput_ remembers the state last set, which the
// destructor also uses.
void Window::UpdateTextInput() {
    UISystem* ui = UISystem::Find(engine_);
    bool want = ui && ui->wantsTextInput();
    if (want && !textInput_) sdl::Core().SDL_StartTextInput();
    if (!want && textInput_) sdl::Core().SDL_StopTextInput();
    textInput_ = want;
}

// Expects a pointer to an SDL_Event and an SDL backend; both casts are unchecked.
void Window::HandleEvent(const void* raw) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
    auto& sdl = static_cast<SdlRenderBackend&>(*backend_);
    InputState& input = engine_.input();
    UISystem* ui = UISystem::Find(engine_);
    // SDL gives mouse positions in window units while the interface works in pixels. With a scale
    // of 2, as on a high-density display, 100 becomes 200.
    const Vector2 scale = sdl.WindowToPixelScale();
    switch (ev.type) {
        case SDL_QUIT:
            engine_.RequestQuit(0);
            break;
        case SDL_KEYDOWN: {
            KeyCode k = KeyFromSdl(ev.key.keysym.sym, ev.key.keysym.scancode);
            // The desktop's fullscreen keys: F11, or Alt+Enter.
            const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
            // Repeats are excluded, or holding the key would keep switching back and forth. The
            // break keeps the key press from the game.
            if (!ev.key.repeat && (k == KeyCode::F11 || (k == KeyCode::Return && alt))) {
                if (SetFullscreen(!fullscreen_) && onFullscreenToggled) onFullscreenToggled(fullscreen_);
                break;
            }
            // Repeats go only to the focused text input; the game sees a held key as one press.
            if (ev.key.repeat) {
                if (ui) ui->RepeatKey(k);
            } else if (k != KeyCode::None) {
                input.PressKey(k);
            }
            break;
        }
        case SDL_KEYUP: {
            KeyCode k = KeyFromSdl(ev.key.keysym.sym, ev.key.keysym.scancode);
            if (k != KeyCode::None) input.ReleaseKey(k);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the removal event below it is an instance id.
            OpenController(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(ev.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            static const std::pair<int, GamepadButton> kButtons[] = {
                {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
                {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
                {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
                {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
                {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
                {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
                {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
                {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
            };
            // Buttons without an entry in the table are ignored.
            for (const auto& [sdlButton, button] : kButtons)
                if (sdlButton == ev.cbutton.button)
                    gamepads_.Button(input, button, ev.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's range is -32768 to 32767, so the lowest value comes out slightly below -1,
            // which does not matter to the press and release limits.
            const float v = static_cast<float>(ev.caxis.value) / 32767.0f;
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) gamepads_.Axis(input, GamepadAxis::LeftX, v);
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) gamepads_.Axis(input, GamepadAxis::LeftY, v);
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) gamepads_.Axis(input, GamepadAxis::LeftTrigger, v);
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) gamepads_.Axis(input, GamepadAxis::RightTrigger, v);
            break;
        }
        case SDL_TEXTINPUT:
            input.TypeText(ev.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes up mouse events from touches. They are skipped because the finger
            // events are handled below, and a tap would otherwise press twice.
            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID && ui) {
                mouseDown_ = true;
                ui->PointerDown({ev.button.x * scale.x, ev.button.y * scale.y}, kMousePointer);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID && ui) {
                mouseDown_ = false;
                ui->PointerUp({ev.button.x * scale.x, ev.button.y * scale.y}, kMousePointer);
            }
            break;
        case SDL_MOUSEMOTION:
            // Movement is passed on only between a press and its release, so hovering does no
            // work.
            if (mouseDown_ && ev.motion.which != SDL_TOUCH_MOUSEID && ui)
                ui->PointerMove({ev.motion.x * scale.x, ev.motion.y * scale.y}, kMousePointer);
            break;
        case SDL_MOUSEWHEEL:
            if (ui) {
                int mx = 0, my = 0;
                // Scrolling goes to what lies under the mouse, so its current position is fetched
                // and converted to pixels like the others.
                sdl::Core().SDL_GetMouseState(&mx, &my);
                // A flipped wheel, as with natural scrolling, reports both directions reversed;
                // the factor turns them back.
                float dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                ui->Scroll({mx * scale.x, my * scale.y}, {ev.wheel.x * dir, ev.wheel.y * dir});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (!ui) break;
            // Finger positions run from 0 to 1 across the window, so they are multiplied by the
            // pixel size and not by `scale`: 0.5 on a width of 1920 is 960.
            Vector2 p{ev.tfinger.x * static_cast<float>(sdl.width()),
                      ev.tfinger.y * static_cast<float>(sdl.height())};
            int slot = FingerSlot(static_cast<int64_t>(ev.tfinger.fingerId));
            if (ev.type == SDL_FINGERDOWN) {
                ui->PointerDown(p, slot);
            } else if (ev.type == SDL_FINGERMOTION) {
                ui->PointerMove(p, slot);
            } else {
                ui->PointerUp(p, slot);
                // Freed after PointerUp has used the number, so the slot can go to the next
                // finger.
                fingers_[static_cast<size_t>(slot)] = -1;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Key and button releases may go to another window from now on. Everything held is
                // let go here, or keys would stay down and a control would stay pressed.
                input.ReleaseAll();
                if (ui) ui->CancelAllPointers();
                mouseDown_ = false;
            }
            break;
        default:
            break;
    }
}

void Window::Render() {
    const TimeState& time = engine_.time();
    auto* sdl = dynamic_cast<SdlRenderBackend*>(backend_.get());
    // The backend is asked to switch only when the engine's setting differs from the one last
    // applied.
    if (sdl && sdl->windowed() && time.vSyncCount != vsync_) {
        vsync_ = time.vSyncCount;
        sdl->SetVSync(vsync_ > 0);
    }
    DrawFrame(engine_, *backend_);
    ++frames_;
    // Taken when drawing ends, so the slowest-frame figure spans the whole gap between two frames,
    // including the game's update and any pacing sleep.
    const auto drawn = std::chrono::steady_clock::now();
    if (frames_ == 1)
        firstFrame_ = drawn;
    else
        slowestFrame_ = std::max(slowestFrame_, std::chrono::duration<double>(drawn - lastFrame_).count());
    lastFrame_ = drawn;
    const bool screenshotRun = !options_.screenshot.empty();
    // The equality makes the picture be taken once, after exactly the requested number of frames;
    // a request below 1 counts as 1. The exit code tells a script whether the file was written.
    if (screenshotRun && frames_ == static_cast<uint64_t>(std::max(options_.screenshotFrames, 1))) {
        std::string error;
        bool ok = SaveScreenshot(options_.screenshot, &error);
        if (ok)
            Debug::Log("screenshot written to " + options_.screenshot.string());
        else
            Debug::LogError("screenshot " + options_.screenshot.string() + " not written: " + error);
        engine_.RequestQuit(ok ? 0 : 1);
    }
    // Frame pacing: without vertical sync, hold each frame to the target frame rate.
    if (!screenshotRun && windowed() && time.targetFrameRate > 0 && time.vSyncCount == 0) {
        auto now = std::chrono::steady_clock::now();
        auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / time.targetFrameRate));
        // On the first frame, or when more than four periods behind (80 ms at 50 frames per
        // second), the schedule restarts from now instead of rushing out frames to catch up.
        if (nextFrame_.time_since_epoch().count() == 0 || now - nextFrame_ > period * 4) nextFrame_ = now;
        // Steps from the previous deadline and not from now, so a slightly late frame is made up
        // by a shorter sleep and the average rate holds.
        nextFrame_ += period;
        if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
    }
}

bool Window::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
    RgbaImage img;
    if (!backend_->ReadPixels(img)) {
        if (error) *error = "this drawing target keeps no pixels";
        return false;
    }
    return WritePng(file, img, error);
}

// ---------------------------------------------------------------- installation and the loop

void DrawFrame(Engine& engine, RenderBackend& backend) {
    // The world is drawn first and the interface over it. Each gets the backend's current size
    // before drawing, so a resize takes effect in the same frame.
    backend.BeginFrame(Color::Black());
    if (RenderWorld* w = RenderWorld::Find(engine)) {
        w->SetScreenSize(backend.width(), backend.height());
        w->Draw(backend);
    }
    if (UISystem* ui = UISystem::Find(engine)) {
        ui->SetScreenSize(backend.width(), backend.height());
        ui->Draw(backend);
    }
    backend.EndFrame();
}

// Returns true only when a Window was added. The world and the interface are installed in any
// case, so they can be used headless too.
bool InstallWindow(Engine& engine, const WindowOptions& options) {
    Install<RenderWorld>(engine);
    Install<UISystem>(engine);
    if (options.headless) return false;
    std::unique_ptr<RenderBackend> backend;
    std::string error;
    if (!options.offscreen) {
        SdlWindowSpec spec;
        spec.title = options.title;
        spec.width = options.width;
        spec.height = options.height;
        spec.resizable = options.resizable;
        spec.softwareRenderer = options.softwareRenderer;
        spec.vsync = engine.time().vSyncCount > 0;
        spec.hidden = options.hidden;
        backend = SdlRenderBackend::OpenWindow(spec, &error);
        if (!backend) {
            Debug::LogWarning("no window could be opened: " + error);
            // Without a window only a screenshot run goes on, since an offscreen target can still
            // produce its picture; other runs stop here.
            if (options.screenshot.empty()) return false;
        }
    }
    if (!backend) {
        backend = SdlRenderBackend::CreateOffscreen(options.width, options.height, &error);
        if (!backend) {
            Debug::LogError("no offscreen target either: " + error);
            return false;
        }
    }
    if (auto* sdl = dynamic_cast<SdlRenderBackend*>(backend.get()))
        Debug::Log("drawing with " + sdl->rendererName() + " at " + std::to_string(sdl->width()) + "x" +
                   std::to_string(sdl->height()) + (sdl->windowed() ? "" : " offscreen"));
    if (options.audio) InstallAudio(engine);
    // Neither lookup can be null, as both systems were installed above. The size comes from the
    // backend, which may differ from the one asked for.
    RenderWorld::Find(engine)->SetScreenSize(backend->width(), backend->height());
    UISystem::Find(engine)->SetScreenSize(backend->width(), backend->height());
    // Hands the backend over to the Window, so everything that reads `backend` has to come before
    // this line.
    engine.AddSubsystem(std::make_unique<Window>(engine, std::move(backend), options));
    return true;
}

int RunFrameLoop(Engine& engine, const FrameLoopOptions& options) {
    double fixed = options.fixedFrameSeconds;
    const Window* window = engine.Get<Window>();
    // Screenshot runs advance by a fixed step, so a given frame count means the same game time on
    // a slow or fast machine: 60 frames are one second. A step set by the caller takes precedence.
    if (fixed <= 0 && window && !window->options().screenshot.empty()) fixed = 1.0 / 60.0;
    auto last = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    while (!engine.quitRequested()) {
        // A limit of 0 means no limit.
        if (options.maxFrames && frames >= options.maxFrames) break;
        double dt = fixed;
        if (dt <= 0) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            // Nearly no time has passed since `last` was set before the loop, so the first frame
            // gets an ordinary step instead.
            if (frames == 0) dt = 1.0 / 60.0;
        }
        engine.Tick(dt);
        ++frames;
        // Without a window nothing paces the loop: hold it to the target rate.
        if (!window && fixed <= 0) {
            int rate = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;
            // Counts from the start of this frame, so the time spent in Tick is part of the
            // period: at 60 per second, a tick of 5 ms leaves a sleep of about 11.7 ms.
            std::this_thread::sleep_until(last +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(1.0 / rate)));
        }
    }
    // Gives the code passed with the quit request, or 0 when the frame limit ended the loop.
    return engine.quitRequested().value_or(0);
}

}  // namespace engine
