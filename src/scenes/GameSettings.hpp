#pragma once
// The player's settings as the desktop game keeps them (in Prefs): music and effects volume,
// fullscreen, window size, touch controls, and the key bindings (fighter/KeyBindings.hpp). Each
// setter stores the value and applies it at once to the sound device and the window.
namespace engine {
class Engine;
}

namespace arena::settings {

inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";
inline constexpr const char* kFullscreenKey = "Fullscreen";
inline constexpr const char* kWindowSizeKey = "WindowSize";
inline constexpr const char* kTouchControlsKey = "TouchControls";

/// A window size the settings offer.
struct WindowSize {
    int width;
    int height;
};
inline constexpr WindowSize kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}};
inline constexpr int kWindowSizeCount = 3;

/// Volumes 0..1 (default 0.8 and 1).
float MusicVolume();
float EffectsVolume();
void SetMusicVolume(engine::Engine& engine, float volume);
void SetEffectsVolume(engine::Engine& engine, float volume);

/// Fills the screen (default off).
bool Fullscreen();
void SetFullscreen(engine::Engine& engine, bool on);

/// Index into kWindowSizes (default 0).
int WindowSizeIndex();
void SetWindowSizeIndex(engine::Engine& engine, int index);

/// The on-screen fighter controls are shown: as stored, else on only where a touch screen exists.
bool TouchControls(engine::Engine& engine);
void SetTouchControls(bool on);

/// Applies every stored setting to the engine's sound device and window, maps the game controllers
/// onto the key bindings, and has F11 / Alt+Enter in the window store the fullscreen state.
void ApplyStored(engine::Engine& engine);
/// Maps the game controllers' buttons onto the key bindings in force (after a binding changes).
void ApplyGamepadMap(engine::Engine& engine);
/// F11 or Alt+Enter delivered as keys (a script or a test; the window handles its own): toggles
/// fullscreen. Call once per frame.
void PollFullscreenKeys(engine::Engine& engine);

}  // namespace arena::settings
