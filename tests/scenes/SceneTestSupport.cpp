/*
 * Runs a game client on its own thread so that a test can drive it, and finds and operates the
 * client's scene objects and UI. The constructor starts Loop and blocks until startup has ended in
 * success or failure; Loop then alternates between running functions taken from work_ and ticking
 * the engine. The press, type and wait methods hand lambdas to Run, so client state is touched on
 * the game thread, between ticks. The free functions take the client or engine directly and belong
 * inside such lambdas. mutex_ guards ready_, stop_ and work_.
 */
#include "SceneTestSupport.hpp"

#include <cstdlib>

#include "core/StaticComponents.hpp"
#include "network/CreateRoomChoice.hpp"
#include "scenes/HookedWindow.hpp"
#include "ui/CSSInput.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/NoticeMotor.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UISystem.hpp"
#include "platform/window/Window.hpp"

namespace arena::scenes_test {
namespace {

// Searches depth first and returns the first match: a child's whole subtree is visited before its
// next sibling. The starting object itself is not tested.
engine::GameObject* FindBelow(engine::GameObject& from, const std::string& name) {
    for (engine::Transform* child : from.transform().children()) {
        engine::GameObject& g = child->gameObject();
        if (g.name() == name) return &g;
        if (engine::GameObject* found = FindBelow(g, name)) return found;
    }
    return nullptr;
}

// Climbs the parents from the hit, so the target itself and anything nested in it count, such as a
// label drawn over its button. A null hit gives false.
bool IsBelow(const engine::GameObject* hit, const engine::GameObject& target) {
    for (const engine::GameObject* g = hit; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        if (g == &target) return true;
    return false;
}

}  // namespace

NoticeMotor* Notice(GameClient& c) { return c.engine().FindComponent<NoticeMotor>(); }

bool NoticeShows(GameClient& c, const std::string& title) {
    NoticeMotor* n = Notice(c);
    return n && n->IsOpen() && n->_ui.tittleText && n->_ui.tittleText->text == title;
}

CreateRoomChoice* Creation(GameClient& c) { return c.engine().FindComponent<CreateRoomChoice>(); }

CSSMotor* CreationForm(GameClient& c) {
    CreateRoomChoice* create = Creation(c);
    // Casting a null pointer yields null, so an unset window, one of another type, or a wrapper
    // around something else all end as a null result.
    auto* view = create ? dynamic_cast<HookedWindow*>(create->formWindow) : nullptr;
    return view ? dynamic_cast<CSSMotor*>(view->inner) : nullptr;
}

ChoiceMenu* CreationMenu(GameClient& c) {
    CreateRoomChoice* create = Creation(c);
    auto* view = create ? dynamic_cast<HookedWindow*>(create->menuWindow) : nullptr;
    return view ? dynamic_cast<ChoiceMenu*>(view->inner) : nullptr;
}

/// The text input of row `row` of the creation form.
engine::InputField* FormInput(GameClient& c, size_t row) {
    CSSMotor* form = CreationForm(c);
    // Row is zero-based: with three active rows, 2 is the last accepted and 3 gives null. A row
    // that is not a CSSInput gives null as well.
    if (!form || row >= form->activeData.size()) return nullptr;
    auto* input = dynamic_cast<CSSInput*>(form->activeData[row]);
    return input ? input->inputObject : nullptr;
}

bool OnScreen(GameClient& c, CreateRoomChoice::Screen screen) {
    CreateRoomChoice* create = Creation(c);
    if (!create || create->screen != screen) return false;
    // RoomInfo and RoomOptions are shown in the form window; every other screen value is checked
    // against the menu window. The matching window must also be open, as the screen field alone
    // does not prove that it is displayed.
    const bool form = screen == CreateRoomChoice::Screen::RoomInfo || screen == CreateRoomChoice::Screen::RoomOptions;
    if (form) return CreationForm(c) && CreationForm(c)->IsOpen();
    return CreationMenu(c) && CreationMenu(c)->IsOpen();
}

fs::path DataDir() { return fs::path(ARENA_SOURCE_DIR) / "data"; }

// Resolves a slash-separated path in which each later name may lie at any depth below the previous
// match. For "Canvas/Ok", the first pass finds Canvas through the engine and moves start to 7, and
// the second looks for Ok beneath it. The first match for each name is kept without backtracking,
// so a duplicate name earlier in the tree decides the result.
engine::GameObject* FindObject(engine::Engine& e, const std::string& path) {
    size_t start = 0;
    engine::GameObject* at = nullptr;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        at = at ? FindBelow(*at, name) : e.FindObject(name);
        if (!at || slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

bool Pressable(engine::Engine& e, engine::Selectable* control) {
    if (!control || !control->gameObject().activeInHierarchy() || !control->IsInteractable()) return false;
    engine::UISystem& ui = engine::UISystem::Of(e);
    // Layout is brought up to date first because the rectangle and the raycast below depend on
    // current positions.
    ui.UpdateLayout();
    const auto rect = ui.ScreenRectOf(control->gameObject());
    if (!rect) return false;
    // Only the centre is probed: x 100 with width 40 tests x 120. A control whose centre is
    // covered by an unrelated object is therefore not pressable.
    const engine::Vector2 centre{rect->x + rect->w * 0.5f, rect->y + rect->h * 0.5f};
    return IsBelow(ui.Raycast(centre), control->gameObject());
}

GameThread::GameThread(std::string label, fs::path userDir, SceneSettings settings, std::string firstScene,
                       bool offscreen)
    : label_(std::move(label)) {
    // The thread starts in the constructor body, when all members are already initialised, since
    // Loop uses them at once.
    thread_ = std::thread([this, userDir = std::move(userDir), settings = std::move(settings),
                           firstScene = std::move(firstScene), offscreen]() mutable {
        Loop(std::move(userDir), std::move(settings), std::move(firstScene), offscreen);
    });
    std::unique_lock lock(mutex_);
    // The ready_ predicate covers a notification sent before this wait begins. ready_ is set on
    // failure too, so returning from here does not mean the scene loaded; ok_ tells that.
    cv_.wait(lock, [this] { return ready_; });
}

GameThread::~GameThread() {
    {
        // The lock is released before join because Loop needs the same mutex to read stop_;
        // joining while holding it would deadlock.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    thread_.join();
}

void GameThread::Loop(fs::path userDir, SceneSettings settings, std::string firstScene, bool offscreen) {
    engine::LogSink::Current().SetEcho(std::getenv("ARENA_SCENES_TEST_ECHO") != nullptr);
    engine::LogSink::Current().SetPrefix(label_ + ": ");
    std::unique_ptr<GameClient> client;
    try {
        client = GameClient::Create(GameClientConfig::For(userDir, DataDir()), error_);
        if (client && client->StartRegistry()) {
            if (offscreen) {
                engine::WindowOptions window;
                window.offscreen = true;
                window.width = offscreenWidth;
                window.height = offscreenHeight;
                window.audio = false;
                // The window is installed before the scenes are registered and the first one is
                // loaded.
                engine::InstallWindow(client->engine(), window);
            }
            RegisterGameScenes(client->engine(), client->data(), std::move(settings));
            ok_ = client->engine().LoadSceneNow(firstScene);
            if (!ok_) error_ = "no scene " + firstScene;
        } else if (client) {
            error_ = "the registry did not start";
        }
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    {
        std::lock_guard lock(mutex_);
        ready_ = true;
    }
    cv_.notify_all();
    for (;;) {
        std::deque<std::function<void(GameClient&)>> work;
        {
            std::lock_guard lock(mutex_);
            // Stopping is checked before the swap, so work still queued at that moment is dropped.
            if (stop_) break;
            // Swapping the queue out lets the functions run without the mutex held. Anything
            // queued meanwhile waits for the next pass, after a Tick.
            work.swap(work_);
        }
        if (!client) {
            // Nothing to run: answer nothing (Run would hang), just wait for the end.
            std::this_thread::sleep_for(5ms);
            continue;
        }
        for (auto& w : work) w(*client);
        // Each pass advances the game by a fixed 1/60 s, whatever real time has passed, so game
        // time and the wall-clock timeouts of WaitFor can drift apart.
        client->engine().Tick(1.0 / 60.0);
        std::this_thread::sleep_for(3ms);
    }
    if (client) {
        client->MakeCurrent();
        if (StaticComponents* s = StaticComponents::instance; s && s->networkClient) {
            s->networkClient->DisconnectFromServer();
            // A tick of zero length gives the engine one more pass after the disconnect without
            // advancing game time, before the client is destroyed on this same thread.
            client->engine().Tick(0.0);
        }
        client.reset();
    }
}

// Polls the predicate until it holds or time runs out. It may run many times, so any side effect
// must be harmless until it returns true. After a failed start it returns false at once instead of
// calling Run.
bool GameThread::WaitFor(const std::function<bool(GameClient&)>& pred, std::chrono::milliseconds timeout) {
    if (!ok_) return false;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (Run(pred)) return true;
        std::this_thread::sleep_for(5ms);
    }
    // One last try after the deadline means that even a zero timeout evaluates the predicate once.
    return Run(pred);
}

bool GameThread::WaitForScene(const std::string& name, std::chrono::milliseconds timeout) {
    return WaitFor([name](GameClient& c) { return c.engine().activeScene().name == name; }, timeout);
}

// Looks the control up again on each attempt, so it may appear, become enabled or be uncovered
// during the wait. A click that returns false is retried too; the first that succeeds ends the
// polling.
bool GameThread::Press(std::function<engine::Selectable*(GameClient&)> find, std::chrono::milliseconds timeout) {
    return WaitFor(
        [find](GameClient& c) {
            engine::Selectable* control = find(c);
            if (!Pressable(c.engine(), control)) return false;
            return engine::UISystem::Of(c.engine()).Click(*control);
        },
        timeout);
}

bool GameThread::Press(const std::string& path, std::chrono::milliseconds timeout) {
    return Press([path](GameClient& c) -> engine::Selectable* { return FindAt<engine::Button>(c.engine(), path); },
                 timeout);
}

// Clicks the field to focus it, then finds it again in a separate Run and appends the text
// directly, bypassing the key input that TypeKeys uses. Gives false if the field has gone or lost
// focus in between.
bool GameThread::Type(std::function<engine::InputField*(GameClient&)> find, const std::string& text,
                      std::chrono::milliseconds timeout) {
    if (!Press([find](GameClient& c) -> engine::Selectable* { return find(c); }, timeout)) return false;
    return Run([find, text](GameClient& c) {
        engine::InputField* field = find(c);
        if (!field || !field->isFocused()) return false;
        field->AppendTyped(text);
        return true;
    });
}

bool GameThread::TypeKeys(const std::string& text) {
    for (char ch : text) {
        engine::KeyCode key = engine::KeyCode::None;
        if (ch >= 'a' && ch <= 'z') key = engine::KeyFromName(std::string(1, ch));
        if (ch >= 'A' && ch <= 'Z') key = engine::KeyFromName(std::string(1, ch));
        // Digits use names of the form "Alpha7". A character outside letters, digits and space
        // keeps KeyCode::None and is sent as text only.
        if (ch >= '0' && ch <= '9') key = engine::KeyFromName(std::string("Alpha") + ch);
        if (ch == ' ') key = engine::KeyCode::Space;
        Run([key, ch](GameClient& c) {
            if (key != engine::KeyCode::None) c.engine().input().PressKey(key);
            c.engine().input().TypeText(std::string(1, ch));
            return true;
        });
        // The release goes in a separate Run so that the engine ticks with the key held down; in
        // the same function, press and release would fall between the same two ticks.
        Run([key](GameClient& c) {
            if (key != engine::KeyCode::None) c.engine().input().ReleaseKey(key);
            return true;
        });
    }
    return true;
}

bool GameThread::Tap(engine::KeyCode key) {
    Run([key](GameClient& c) {
        c.engine().input().PressKey(key);
        return true;
    });
    return Run([key](GameClient& c) {
        c.engine().input().ReleaseKey(key);
        return true;
    });
}

bool GameThread::Screenshot(const fs::path& file) {
    return Run([file](GameClient& c) {
        engine::Window* window = c.engine().Get<engine::Window>();
        return window && window->SaveScreenshot(file);
    });
}

std::string GameThread::TextAt(const std::string& path) {
    return Run([path](GameClient& c) {
        engine::Text* t = FindAt<engine::Text>(c.engine(), path);
        return t ? t->text : std::string("<none>");
    });
}

}  // namespace arena::scenes_test
