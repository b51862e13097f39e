/*
 * Turns controller buttons and axis ends into key presses on an InputState, each with its own
 * slot. Button and Axis both go through Hold, which remembers the key a slot pressed.
 */
#include "platform/window/Gamepad.hpp"

#include <cmath>

namespace engine {
namespace {
constexpr int kButtons = static_cast<int>(GamepadButton::Count);
}  // namespace

void GamepadKeys::Hold(InputState& input, int slot, KeyCode key, bool on) {
    KeyCode& held = held_[static_cast<size_t>(slot)];
    if (on && held == KeyCode::None && key != KeyCode::None) {
        held = key;
        input.PressKey(key);
    } else if (!on && held != KeyCode::None) {
        // Releases the remembered key, not the one mapped now, so a binding changed in mid-press
        // leaves no key stuck.
        input.ReleaseKey(held);
        held = KeyCode::None;
    }
}

void GamepadKeys::Button(InputState& input, GamepadButton button, bool down) {
    const int i = static_cast<int>(button);
    // Also rejects Count, whose slot belongs to an axis end.
    if (i < 0 || i >= kButtons) return;
    Hold(input, i, map.Button(button), down);
}

void GamepadKeys::Axis(InputState& input, GamepadAxis axis, float value) {
    if (!std::isfinite(value)) return;
    // Each end of an axis has its slot; past kPressAt it holds its key, below kReleaseAt it lets go.
    auto end = [&](int slot, KeyCode key, float amount) {
        // Between the two limits nothing changes: 0.6 presses, 0.4 keeps holding, 0.2 releases.
        const bool holding = held_[static_cast<size_t>(slot)] != KeyCode::None;
        if (!holding && amount >= kPressAt) Hold(input, slot, key, true);
        if (holding && amount < kReleaseAt) Hold(input, slot, key, false);
    };
    switch (axis) {
        case GamepadAxis::LeftX:
            // The opposite end sees the negated value, so -0.8 presses left and lets go of right.
            end(kButtons + 0, map.stickLeft, -value);
            end(kButtons + 1, map.stickRight, value);
            break;
        case GamepadAxis::LeftY:
            end(kButtons + 2, map.stickUp, -value);
            end(kButtons + 3, map.stickDown, value);
            break;
        case GamepadAxis::LeftTrigger:
            end(kButtons + 4, map.leftTrigger, value);
            break;
        case GamepadAxis::RightTrigger:
            end(kButtons + 5, map.rightTrigger, value);
            break;
        default:
            break;
    }
}

void GamepadKeys::ReleaseAll(InputState& input) {
    for (size_t i = 0; i < kSlots; ++i) Hold(input, static_cast<int>(i), KeyCode::None, false);
}

}  // namespace engine
