/*
 * Counts the pointers holding the control, so that only the first press and the last release move
 * the bound key and raise events.
 */
#include "platform/ui/HoldButton.hpp"

#include "platform/core/Engine.hpp"

namespace engine {

void HoldButton::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    if (holders_++ == 0) {
        if (boundKey != KeyCode::None) engine().input().PressKey(boundKey);
        onPress.Invoke();
    }
}

void HoldButton::OnPointerUp(PointerEvent& e) {
    Selectable::OnPointerUp(e);
    // A press refused while not interactable added no holder, so its release may find none.
    if (holders_ == 0) return;
    if (--holders_ == 0) Release();
}

void HoldButton::Release() {
    if (boundKey != KeyCode::None) engine().input().ReleaseKey(boundKey);
    onRelease.Invoke();
}

void HoldButton::OnDisable() {
    Selectable::OnDisable();
    // Ends all holds at once, so the bound key does not stay pressed.
    if (holders_ > 0) {
        holders_ = 0;
        Release();
    }
}

}  // namespace engine
