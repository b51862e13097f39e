#pragma once
// Game controllers as the game reads them: each button, stick direction and trigger stands for a
// key, so a gamepad plays wherever the keyboard does (and follows the key bindings).
#include <array>

#include "platform/core/Input.hpp"

namespace engine {

/// The buttons of a standard game controller.
enum class GamepadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
/// Its analogue inputs.
enum class GamepadAxis { LeftX, LeftY, LeftTrigger, RightTrigger, Count };

/// Which key each part of a controller stands for (KeyCode::None: nothing).
struct GamepadMap {
    std::array<KeyCode, static_cast<size_t>(GamepadButton::Count)> buttons{};
    KeyCode stickLeft = KeyCode::None, stickRight = KeyCode::None, stickUp = KeyCode::None, stickDown = KeyCode::None;
    KeyCode leftTrigger = KeyCode::None, rightTrigger = KeyCode::None;

    KeyCode& Button(GamepadButton b) { return buttons[static_cast<size_t>(b)]; }
    KeyCode Button(GamepadButton b) const { return buttons[static_cast<size_t>(b)]; }
};

/// Turns controller events into key presses and releases of an InputState. A stick or trigger
/// presses its key past `kPressAt` of its travel and releases it below `kReleaseAt`, so a resting
/// stick never chatters.
class GamepadKeys {
public:
    static constexpr float kPressAt = 0.5f;
    static constexpr float kReleaseAt = 0.3f;

    GamepadMap map;

    /// A button went down or up.
    void Button(InputState& input, GamepadButton button, bool down);
    /// An axis moved; `value` is -1..1 for a stick and 0..1 for a trigger.
    void Axis(InputState& input, GamepadAxis axis, float value);
    /// The controller went away: everything it holds is released.
    void ReleaseAll(InputState& input);

private:
    void Hold(InputState& input, int slot, KeyCode key, bool on);
    // What each button and each axis direction holds down now (slots: buttons, then 6 axis ends).
    static constexpr size_t kSlots = static_cast<size_t>(GamepadButton::Count) + 6;
    std::array<KeyCode, kSlots> held_{};
};

}  // namespace engine
