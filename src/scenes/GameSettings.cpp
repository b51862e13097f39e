/*
 * Keeps the player's settings in Prefs and carries them over to the sound device and the window.
 * Readers go back to Prefs on each call and correct what they find, so there is no cached copy to
 * keep in step. Window parts are skipped when the engine has no window, while the value is still
 * stored for the next start.
 */
#include "scenes/GameSettings.hpp"

#include <algorithm>
#include <cmath>

#include "fighter/KeyBindings.hpp"
#include "platform/core/Audio.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Input.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/window/Window.hpp"

namespace arena::settings {
namespace {

float StoredVolume(const char* key, float fallback) {
    const float v = engine::Prefs::GetFloat(key, fallback);
    // The finite check comes before the clamp because NaN passes through std::clamp unchanged. A
    // stored 1.7 becomes 1, and NaN becomes the fallback.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback;
}

void ApplyVolumes(engine::Engine& e) { e.audio().SetVolumes(MusicVolume(), EffectsVolume()); }

}  // namespace

float MusicVolume() { return StoredVolume(kMusicVolumeKey, 0.8f); }
float EffectsVolume() { return StoredVolume(kEffectsVolumeKey, 1.0f); }

void SetMusicVolume(engine::Engine& e, float volume) {
    engine::Prefs::SetFloat(kMusicVolumeKey, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.8f);
    ApplyVolumes(e);
}

void SetEffectsVolume(engine::Engine& e, float volume) {
    engine::Prefs::SetFloat(kEffectsVolumeKey, std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
    ApplyVolumes(e);
}

bool Fullscreen() { return engine::Prefs::GetInt(kFullscreenKey, 0) != 0; }

void SetFullscreen(engine::Engine& e, bool on) {
    engine::Prefs::SetInt(kFullscreenKey, on ? 1 : 0);
    // The window is only switched when its state differs, so repeating the current choice does not
    // touch it.
    if (engine::Window* w = e.Get<engine::Window>(); w && w->fullscreen() != on) w->SetFullscreen(on);
    engine::Debug::Log(on ? "settings: fullscreen on" : "settings: fullscreen off");
}

int WindowSizeIndex() { return std::clamp(engine::Prefs::GetInt(kWindowSizeKey, 0), 0, kWindowSizeCount - 1); }

void SetWindowSizeIndex(engine::Engine& e, int index) {
    // Wraps in both directions, so a caller can step past either end: with 3 sizes, 3 becomes 0
    // and -1 becomes 2. The inner addition is needed because % keeps the sign in C++.
    index = ((index % kWindowSizeCount) + kWindowSizeCount) % kWindowSizeCount;
    engine::Prefs::SetInt(kWindowSizeKey, index);
    if (engine::Window* w = e.Get<engine::Window>())
        w->SetSize(kWindowSizes[index].width, kWindowSizes[index].height);
}

bool TouchControls(engine::Engine& e) {
    // -1 stands for no choice made. Anything other than 0 or 1 is treated the same way and falls
    // back to whether the window reports a touch screen.
    const int stored = engine::Prefs::GetInt(kTouchControlsKey, -1);
    if (stored == 0 || stored == 1) return stored == 1;
    const engine::Window* w = e.Get<engine::Window>();
    return w && w->touchScreens() > 0;
}

void SetTouchControls(bool on) { engine::Prefs::SetInt(kTouchControlsKey, on ? 1 : 0); }

void ApplyGamepadMap(engine::Engine& e) {
    engine::Window* w = e.Get<engine::Window>();
    if (!w) return;
    const KeyBindings& keys = KeyBindings::Current();
    using A = FighterAction;
    using B = engine::GamepadButton;
    engine::GamepadMap& m = w->gamepadMap();
    // The map is cleared first so that no key from earlier bindings stays on a button that is not
    // set below.
    m = {};
    m.Button(B::A) = keys.Key(A::Jump);
    m.Button(B::X) = keys.Key(A::Attack);
    m.Button(B::B) = keys.Key(A::Block);
    m.Button(B::Y) = keys.Key(A::Charge);
    m.Button(B::LeftShoulder) = keys.Key(A::Technique1);
    m.Button(B::RightShoulder) = keys.Key(A::Technique2);
    m.rightTrigger = keys.Key(A::Technique3);
    // The pad and the stick share one key per direction, so either can be used to move.
    m.Button(B::DpadLeft) = m.stickLeft = keys.Key(A::Left);
    m.Button(B::DpadRight) = m.stickRight = keys.Key(A::Right);
    m.Button(B::DpadUp) = m.stickUp = keys.Key(A::Jump);
    m.Button(B::Start) = engine::KeyCode::Escape;
    m.Button(B::Back) = engine::KeyCode::Escape;
}

void ApplyStored(engine::Engine& e) {
    ApplyVolumes(e);
    if (engine::Window* w = e.Get<engine::Window>()) {
        // Index 0 leaves the window at the size it was opened with, which may come from the
        // command line.
        if (WindowSizeIndex() != 0) w->SetSize(kWindowSizes[WindowSizeIndex()].width, kWindowSizes[WindowSizeIndex()].height);
        if (Fullscreen()) w->SetFullscreen(true);
        // The window has already switched by itself when this runs, so the callback only stores
        // the new state.
        w->onFullscreenToggled = [](bool on) { engine::Prefs::SetInt(kFullscreenKey, on ? 1 : 0); };
    }
    ApplyGamepadMap(e);
}

void PollFullscreenKeys(engine::Engine& e) {
    const engine::InputState& in = e.input();
    const bool alt = in.GetKey(engine::KeyCode::LeftAlt) || in.GetKey(engine::KeyCode::RightAlt);
    // GetKeyDown is used for the triggering key so that holding it does not toggle again each
    // frame; Alt only has to be held.
    if (in.GetKeyDown(engine::KeyCode::F11) || (alt && in.GetKeyDown(engine::KeyCode::Return))) SetFullscreen(e, !Fullscreen());
}

}  // namespace arena::settings
