// The settings window of the menus: volumes, language, fullscreen, window size, touch controls,
// the fighter's keys (stored, with the defaults restorable) and what a game controller does.
#include <memory>
#include <string>
#include <vector>

#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "fighter/KeyBindings.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Input.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "platform/window/Window.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/GameSettings.hpp"
#include "scenes/MenuParts.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/AnimatedWindow.hpp"

namespace arena {
namespace {

using engine::Handle;
using engine::Text;
using engine::TextAnchor;
using engine::Vector2;

// Rows in the left column hold buttons 48 high, which leaves 10 units between them. The key
// buttons are 40 high and kKeyRow leaves 4.
constexpr float kRow = 58.0f;
constexpr float kKeyRow = 44.0f;

// Adding one half before the cast rounds to the nearest whole percent: 0.456 becomes 45.6, then
// 46.1, and shows as 46%. The cast alone would cut off the fraction. This holds for values from
// zero upwards.
std::string Percent(float v) { return std::to_string(static_cast<int>(v * 100.0f + 0.5f)) + "%"; }

// What the settings window shows, refreshed every frame while it is open.
struct SettingsView {
    Handle<Text> music, effects, fullscreen, size, touch, gamepad;
    // Entry i belongs to the fighter action with value i. The frame callback depends on this order
    // both when it shows the bound keys and when it marks the waiting one.
    std::vector<Handle<Text>> keys;
    // The action waiting for its new key (-1: none).
    int waitingFor = -1;
};

}  // namespace

// The root must already carry a FrameHook, whose result is used without a test. The language
// component may be null, in which case the language button does nothing. Most buttons change a
// setting and leave the labels alone; the frame callback at the end reads the settings back and
// writes the texts, so a value changed elsewhere shows up as well. The window is returned for the
// caller to open.
AnimatedWindow* BuildSettingsWindow(engine::GameObject& root, const MenuCanvases& c, IdiomaConfig* language,
                                    const std::vector<std::string>& languages) {
    const ToolkitTheme& theme = c.theme;
    engine::Engine& e = root.engine();
    SceneWindow w = BuildSceneWindow(c.menus, "Settings", "Settings", {1040.0f, 640.0f}, theme);
    engine::Transform* p = &w.panel->transform();
    // Shared ownership, because the button callbacks and the frame callback go on using this state
    // after the function has returned. It is freed with the last callback that holds it.
    auto view = std::make_shared<SettingsView>();

    // The left column: sound, language, display, touch.
    auto caption = [&](const std::string& name, const std::string& text, float y) {
        PlaceLabel(p, name + "Caption", text, {0.0f, 1.0f}, {230.0f, 44.0f}, {150.0f, y}, 22.0f, theme.text,
                   TextAnchor::MiddleLeft);
    };
    // Returns the whole button, so that the caller can keep its label for the refresh or attach a
    // handler later.
    auto valueButton = [&](const std::string& name, float y, std::function<void()> press) {
        return PlaceButton(p, name, "", {0.0f, 1.0f}, {200.0f, 48.0f}, {390.0f, y}, theme.neutral, theme, std::move(press));
    };
    // Puts minus and plus on either side of the value label and returns that label. This helper
    // captures the locals by reference and is used just during the build, whereas the two stored
    // callbacks each take their own copy of step.
    auto stepper = [&](const std::string& name, float y, std::function<void(float)> step) {
        PlaceButton(p, name + "Down", "-", {0.0f, 1.0f}, {48.0f, 48.0f}, {290.0f, y}, theme.neutral, theme,
                    [step] { step(-0.1f); });
        PlaceButton(p, name + "Up", "+", {0.0f, 1.0f}, {48.0f, 48.0f}, {490.0f, y}, theme.neutral, theme,
                    [step] { step(0.1f); });
        return PlaceLabel(p, name, "", {0.0f, 1.0f}, {130.0f, 44.0f}, {390.0f, y}, 22.0f, theme.title,
                          TextAnchor::MiddleCenter, true);
    };
    // The rows go down by 58 from here: music -110, effects -168, language -226, fullscreen -284,
    // window size -342, touch -400. The gamepad text follows below the last one.
    float y = -110.0f;
    caption("Music", "Music", y);
    view->music = stepper("Music", y, [ep = &e](float d) { settings::SetMusicVolume(*ep, settings::MusicVolume() + d); });
    y -= kRow;
    caption("Effects", "Effects", y);
    view->effects =
        stepper("Effects", y, [ep = &e](float d) { settings::SetEffectsVolume(*ep, settings::EffectsVolume() + d); });
    y -= kRow;
    caption("Language", "Language", y);
    ThemedButton lang = valueButton("Language", y, {});
    lang.label->text = languages.empty() ? "" : languages[static_cast<size_t>(IdiomaConfig::StoredLanguage()) % languages.size()];
    // Set after creation because the handler writes to the button's own label. The frame callback
    // doesn't refresh this label, so without the last line the button would go on showing the
    // previous language.
    OnClick(lang.button, [language, languages, label = Handle<Text>(lang.label)] {
        if (languages.empty() || !language) return;
        // Counts from the stored language and wraps at the end of the list: with two languages, 1
        // leads back to 0.
        const int next = (IdiomaConfig::StoredLanguage() + 1) % static_cast<int>(languages.size());
        language->Traduzir(next);
        language->idioma = next;
        if (Text* t = label.get()) t->text = languages[static_cast<size_t>(next)];
    });
    y -= kRow;
    caption("Fullscreen", "Fullscreen", y);
    view->fullscreen = valueButton("Fullscreen", y, [ep = &e] { settings::SetFullscreen(*ep, !settings::Fullscreen()); }).label;
    y -= kRow;
    caption("WindowSize", "Window size", y);
    // Asks for the next index without wrapping it here, so a press on the last size passes an
    // index one beyond the table. The frame callback uses WindowSizeIndex() directly as a
    // subscript and relies on it being in range.
    view->size = valueButton("WindowSize", y, [ep = &e] {
                     settings::SetWindowSizeIndex(*ep, settings::WindowSizeIndex() + 1);
                 }).label;
    y -= kRow;
    caption("Touch", "Touch controls", y);
    view->touch = valueButton("Touch", y, [ep = &e] { settings::SetTouchControls(!settings::TouchControls(*ep)); }).label;
    y -= kRow;
    view->gamepad = PlaceLabel(p, "Gamepad", "", {0.0f, 1.0f}, {470.0f, 100.0f}, {265.0f, y - 30.0f}, 17.0f, theme.muted,
                               TextAnchor::UpperLeft);

    // The right column: the fighter's keys. A press on a key's button waits for the next key.
    PlaceLabel(p, "KeysCaption", "Keys", {1.0f, 1.0f}, {440.0f, 40.0f}, {-250.0f, -96.0f}, 22.0f, theme.title,
               TextAnchor::MiddleLeft, true);
    float ky = -132.0f;
    // Casts the counter to the enum, which requires the actions to be numbered from 0 without gaps
    // up to kFighterActions.
    for (size_t i = 0; i < kFighterActions; ++i) {
        const auto action = static_cast<FighterAction>(i);
        PlaceLabel(p, "Action " + std::string(KeyBindings::ActionKey(action)), std::string(KeyBindings::ActionLabel(action)),
                   {1.0f, 1.0f}, {250.0f, 40.0f}, {-345.0f, ky}, 20.0f, theme.text, TextAnchor::MiddleLeft);
        // The press just records which action waits; the frame callback picks up the key. There is
        // a single waiting slot, so pressing another action's button moves the wait there and the
        // first action keeps its key.
        ThemedButton key = PlaceButton(p, "Key " + std::string(KeyBindings::ActionKey(action)), "", {1.0f, 1.0f},
                                       {190.0f, 40.0f}, {-125.0f, ky}, theme.neutral, theme,
                                       [view, i] { view->waitingFor = static_cast<int>(i); });
        view->keys.push_back(Handle<Text>(key.label));
        ky -= kKeyRow;
    }
    PlaceButton(p, "RestoreKeys", "Restore default keys", {1.0f, 1.0f}, {420.0f, 46.0f}, {-240.0f, ky - 4.0f},
                theme.neutral, theme, [ep = &e, view] {
                    // Ends any wait first, so that the next key press can't overwrite one of the
                    // defaults just restored.
                    view->waitingFor = -1;
                    KeyBindings::Set(KeyBindings::Defaults());
                    settings::ApplyGamepadMap(*ep);
                    engine::Debug::Log("settings: default keys restored");
                });
    AnimatedWindow* window = w.window;
    PlaceButton(p, "Close", "Close", {0.5f, 0.0f}, {200.0f, 52.0f}, {0.0f, 46.0f}, theme.cancel, theme, [window, view] {
        view->waitingFor = -1;
        window->Close({});
    });

    // Every frame: the next key for a waiting action, and the values shown.
    root.GetComponent<FrameHook>()->Add([ep = &e, view, window] {
        // Covers every way of closing the window, not just its Close button. A wait left over
        // would otherwise swallow a key the next time the window opened.
        if (!window->IsOpen()) {
            view->waitingFor = -1;
            return;
        }
        engine::Engine& eng = *ep;
        const engine::InputState& in = eng.input();
        if (view->waitingFor >= 0) {
            // Starts at 1, so key code 0 is never bound. One key is handled per frame: if two go
            // down together, the one with the lower code wins.
            for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
                const auto key = static_cast<engine::KeyCode>(k);
                if (!in.GetKeyDown(key)) continue;
                // Escape is tested before binding, so it cancels the wait and can't be assigned to
                // an action here.
                if (key == engine::KeyCode::Escape) {
                    view->waitingFor = -1;  // cancelled
                    break;
                }
                // Works on a copy, so the stored keys change only when Bind accepts the key. If it
                // refuses, the action goes on waiting and the player can try another key.
                KeyBindings keys = KeyBindings::Current();
                if (keys.Bind(static_cast<FighterAction>(view->waitingFor), key)) {
                    KeyBindings::Set(keys);
                    settings::ApplyGamepadMap(eng);
                    engine::Debug::Log("settings: " +
                                       std::string(KeyBindings::ActionKey(static_cast<FighterAction>(view->waitingFor))) +
                                       " on " + std::string(engine::KeyName(key)));
                    // Reset after the log line, which still needs the action's number.
                    view->waitingFor = -1;
                }
                break;
            }
        }
        auto set = [](const Handle<Text>& h, const std::string& text) {
            if (Text* t = h.get()) t->text = text;
        };
        // Looked up every frame, so a change of language reaches these words while the window is
        // open.
        const std::string on = engine::Localise(eng, "On"), off = engine::Localise(eng, "Off");
        set(view->music, Percent(settings::MusicVolume()));
        set(view->effects, Percent(settings::EffectsVolume()));
        set(view->fullscreen, settings::Fullscreen() ? on : off);
        const settings::WindowSize size = settings::kWindowSizes[settings::WindowSizeIndex()];
        set(view->size, std::to_string(size.width) + " x " + std::to_string(size.height));
        set(view->touch, settings::TouchControls(eng) ? on : off);
        // Read after the capture above, so a key that was just bound appears in the same frame.
        const KeyBindings& keys = KeyBindings::Current();
        for (size_t i = 0; i < view->keys.size(); ++i)
            set(view->keys[i], static_cast<int>(i) == view->waitingFor ? engine::Localise(eng, "Press a key...")
                                                                       : std::string(engine::KeyName(keys.keys[i])));
        // If the engine has no window object, the count is shown as 0.
        const engine::Window* win = eng.Get<engine::Window>();
        const int pads = win ? win->gamepadsConnected() : 0;
        set(view->gamepad, engine::Localise(eng, "Gamepad") + " (" + std::to_string(pads) + "): " +
                               engine::Localise(eng, "stick or pad moves, A jumps, X attacks, B blocks, Y charges, "
                                                     "LB RB RT techniques, Start pauses"));
    });
    return window;
}

}  // namespace arena
