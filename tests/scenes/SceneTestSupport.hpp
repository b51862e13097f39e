#pragma once
// Whole game clients for the scene tests: each runs on a thread of its own (an engine, its saved
// data, the authored data, the registry and the game's scenes), and the test hands it work between
// two frames. Controls are found by their object names and pressed through the user interface's
// hit test, as the pointer would press them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "scenes/GameClient.hpp"
#include "network/CreateRoomChoice.hpp"
#include "platform/core/Engine.hpp"
#include "scenes/GameScenes.hpp"
#include "ScratchFolder.hpp"

namespace engine {
class Button;
class GameObject;
class InputField;
class Selectable;
class Text;
}  // namespace engine

namespace arena {
class NoticeMotor;
class CSSMotor;
class ChoiceMenu;
}  // namespace arena

namespace arena::scenes_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// A fresh empty folder for one client's saved data or the embedded servers', removed at the end.
class TempFolder : public test_support::ScratchFolder {
public:
    TempFolder() : ScratchFolder("arena-scenes-test") {}
};

/// The authored data folder of the source tree.
fs::path DataDir();

/// One game client on its own thread, in the loader (or `firstScene`) once started.
class GameThread {
public:
    /// Starts a client with its saved data in `userDir`, the scenes built with `settings`.
    GameThread(std::string label, fs::path userDir, SceneSettings settings, std::string firstScene = "Loader",
               bool offscreen = false);
    ~GameThread();
    GameThread(const GameThread&) = delete;
    GameThread& operator=(const GameThread&) = delete;

    /// Size of the offscreen clients' frames (set before starting them).
    static inline int offscreenWidth = 1280;
    static inline int offscreenHeight = 720;

    /// False when the client could not be created (the reason is in `error`).
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    /// Runs `f(client)` on the client's thread between two frames and returns its result.
    template <class F>
    auto Run(F f) -> decltype(f(std::declval<GameClient&>())) {
        using R = decltype(f(std::declval<GameClient&>()));
        auto task = std::make_shared<std::packaged_task<R(GameClient&)>>(std::move(f));
        std::future<R> result = task->get_future();
        {
            std::lock_guard lock(mutex_);
            work_.push_back([task](GameClient& c) { (*task)(c); });
        }
        return result.get();
    }
    /// Waits until `pred(client)` holds, checked between frames; false after `timeout`.
    bool WaitFor(const std::function<bool(GameClient&)>& pred, std::chrono::milliseconds timeout = 15000ms);
    /// Waits for the active scene `name`.
    bool WaitForScene(const std::string& name, std::chrono::milliseconds timeout = 15000ms);
    /// Presses the button at `path` (see FindObject) once it can be pressed; false after `timeout`.
    bool Press(const std::string& path, std::chrono::milliseconds timeout = 15000ms);
    /// Presses `button` (found on the client's thread by `find`) once it can be pressed.
    bool Press(std::function<engine::Selectable*(GameClient&)> find, std::chrono::milliseconds timeout = 15000ms);
    /// Focuses the input field found by `find` with a click and types `text` into it.
    bool Type(std::function<engine::InputField*(GameClient&)> find, const std::string& text,
              std::chrono::milliseconds timeout = 15000ms);
    /// Types `text` as a keyboard does, one frame per character: the key goes down (letters,
    /// digits and Space have keys) together with the typed character, and up on the next frame.
    bool TypeKeys(const std::string& text);
    /// Presses `key` for one frame.
    bool Tap(engine::KeyCode key);
    /// The text of the label at `path`, or "<none>".
    std::string TextAt(const std::string& path);
    /// Saves the last frame drawn (offscreen clients only); false when it could not.
    bool Screenshot(const fs::path& file);
    /// The name of the active scene.
    std::string Scene() {
        return Run([](GameClient& c) { return c.engine().activeScene().name; });
    }

private:
    void Loop(fs::path userDir, SceneSettings settings, std::string firstScene, bool offscreen);

    std::string label_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void(GameClient&)>> work_;
    bool ready_ = false;
    bool stop_ = false;
    bool ok_ = false;
    std::string error_;
};

/// The object at a path of object names below the scene's roots: "Menu Screen/Play" is the first
/// object named "Play" anywhere below the first root named "Menu Screen"; null when there is none.
engine::GameObject* FindObject(engine::Engine& e, const std::string& path);
/// The component T on the object at `path`, or null.
template <class T>
T* FindAt(engine::Engine& e, const std::string& path) {
    engine::GameObject* g = FindObject(e, path);
    return g ? g->GetComponent<T>() : nullptr;
}
/// The scene's notice window, or null.
NoticeMotor* Notice(GameClient& c);
/// True while the notice is open with this title.
bool NoticeShows(GameClient& c, const std::string& title);
/// The menu's room-creation dialog, its settings form and its choice menu, or null.
CreateRoomChoice* Creation(GameClient& c);
CSSMotor* CreationForm(GameClient& c);
ChoiceMenu* CreationMenu(GameClient& c);
/// The text input of row `row` of the creation form, or null.
engine::InputField* FormInput(GameClient& c, size_t row);
/// True while the creation dialog shows `screen` in its open window.
bool OnScreen(GameClient& c, CreateRoomChoice::Screen screen);

/// True when `control` is shown, interactable and a press at its centre reaches it.
bool Pressable(engine::Engine& e, engine::Selectable* control);

}  // namespace arena::scenes_test
