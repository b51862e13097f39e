#pragma once
// A window with transitions behind the IWindow seam that dialogs of other screens hold.
#include "platform/core/Component.hpp"
#include "ui/ToolkitTypes.hpp"
#include "ui/WindowParam.hpp"

namespace arena {

class WindowAnimation;

/// One window (its WindowParam) opened and closed through a WindowAnimation, offered as IWindow
/// to screens that only need "open this window" and "close it".
class AnimatedWindow : public engine::Component, public IWindow {
public:
    /// The transitions (without one the window is shown and hidden at once).
    WindowAnimation* animation = nullptr;
    /// The window.
    WindowParam param;

    /// Plays the opening of window 0 of `param`; `onOpen` runs once it is shown.
    void Open(Action onOpen) override;
    /// Plays the closing; `onClose` runs once it has played.
    void Close(Action onClose) override;
    /// True while the window is shown.
    bool IsOpen() const;
};

}  // namespace arena
