#pragma once
// A window that prepares its content each time it opens: the dialogs whose one window shows
// different screens (the room-creation steps) fill it from the dialog's state first.
#include <functional>
#include <utility>

#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// Runs `beforeOpen` (which fills the window), then opens `inner`; closing goes to `inner`.
class HookedWindow : public engine::Component, public IWindow {
public:
    /// The window that is shown (a toolkit window, owned by the scene).
    IWindow* inner = nullptr;
    /// Fills the window before it opens.
    std::function<void()> beforeOpen;

    void Open(Action onOpen) override {
        if (beforeOpen) beforeOpen();
        if (inner)
            inner->Open(std::move(onOpen));
        else if (onOpen)
            onOpen();
    }
    void Close(Action onClose) override {
        if (inner)
            inner->Close(std::move(onClose));
        else if (onClose)
            onClose();
    }
};

}  // namespace arena
