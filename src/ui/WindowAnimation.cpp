/*
 * Routes opening and closing through the motor when one is set, and otherwise switches the objects
 * at once and runs the callback before returning. The free functions add the same fallback for a
 * missing WindowAnimation, so callers needn't check for one.
 */
#include "ui/WindowAnimation.hpp"

#include <utility>

#include "platform/core/GameObject.hpp"
#include "ui/WindowAnimationMotor.hpp"

namespace arena {

namespace {

// A missing window is skipped, yet the canvas is still activated and the callback still runs, so a
// caller waiting for it isn't left hanging.
void ShowAtOnce(const WindowParam& window, int index, const Action& onOpen) {
    if (engine::GameObject* w = window.GetWindow(index)) w->SetActive(true);
    window.ActiveCanvas(true);
    RunAction(onOpen);
}

void HideAtOnce(const WindowParam& window, const Action& onClose) {
    window.ActiveCanvas(false);
    if (engine::GameObject* w = window.SelectedWindow()) w->SetActive(false);
    RunAction(onClose);
}

}  // namespace

void WindowAnimation::BaseOpen(int targetWindow, Action onOpen) {
    if (_motor)
        _motor->Open(param, targetWindow, std::move(onOpen));
    else
        ShowAtOnce(param, targetWindow, onOpen);
}

void WindowAnimation::BaseClose(Action onClose) {
    if (_motor)
        _motor->Close(param, std::move(onClose));
    else
        HideAtOnce(param, onClose);
}

void WindowAnimation::ExternalOpen(const WindowParam& window, Action onOpen) {
    // Stored because BaseOpen and BaseClose work on `param`; it replaces the window set before.
    param = window;
    BaseOpen(0, std::move(onOpen));
}

void WindowAnimation::ExternalClose(const WindowParam& window, Action onClose) {
    param = window;
    BaseClose(std::move(onClose));
}

void OpenWindow(WindowAnimation* animation, const WindowParam& window, Action onOpen) {
    if (animation)
        animation->ExternalOpen(window, std::move(onOpen));
    else
        ShowAtOnce(window, 0, onOpen);
}

void CloseWindow(WindowAnimation* animation, const WindowParam& window, Action onClose) {
    if (animation)
        animation->ExternalClose(window, std::move(onClose));
    else
        HideAtOnce(window, onClose);
}

// Being active in the hierarchy also requires active parents, so a window under an inactive object
// counts as hidden, as does a missing one.
bool IsWindowShown(const WindowParam& window) {
    engine::GameObject* w = window.SelectedWindow();
    return w && w->activeInHierarchy();
}

}  // namespace arena
