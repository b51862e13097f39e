#pragma once
// The window transitions as screens use them: open or close a window described by WindowParam.
#include "platform/core/Component.hpp"
#include "ui/ToolkitTypes.hpp"
#include "ui/WindowParam.hpp"

namespace arena {

class WindowAnimationMotor;

/// Opens and closes windows through a motor. Screens with a window of their own hold one (choice
/// menus, the notice, the settings form); store screens derive from it. Without a motor the
/// window is shown or hidden at once and the action runs at once.
class WindowAnimation : public engine::Component {
public:
    /// The motor that plays the transitions.
    WindowAnimationMotor* _motor = nullptr;
    /// The window opened and closed by BaseOpen and BaseClose.
    WindowParam param;

    /// Opens window `targetWindow` of `param`; `onOpen` runs once it is shown.
    void BaseOpen(int targetWindow, Action onOpen);
    /// Closes the window of `param`; `onClose` runs once the closing has played.
    void BaseClose(Action onClose);
    /// Makes `window` the current parameters and opens its window 0.
    void ExternalOpen(const WindowParam& window, Action onOpen);
    /// Makes `window` the current parameters and closes it.
    void ExternalClose(const WindowParam& window, Action onClose);
};

/// Opens window 0 of `window` through `animation`, or at once when there is no animation.
void OpenWindow(WindowAnimation* animation, const WindowParam& window, Action onOpen);
/// Closes `window` through `animation`, or at once when there is no animation.
void CloseWindow(WindowAnimation* animation, const WindowParam& window, Action onClose);
/// True while the window last opened through `window` is shown.
bool IsWindowShown(const WindowParam& window);

}  // namespace arena
