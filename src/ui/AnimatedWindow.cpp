/*
 * Forwards the IWindow calls, with this component's animation and window, to shared window
 * functions; it keeps no open flag itself.
 */
#include "ui/AnimatedWindow.hpp"

#include <utility>

#include "ui/WindowAnimation.hpp"

namespace arena {

void AnimatedWindow::Open(Action onOpen) { OpenWindow(animation, param, std::move(onOpen)); }

void AnimatedWindow::Close(Action onClose) { CloseWindow(animation, param, std::move(onClose)); }

bool AnimatedWindow::IsOpen() const { return IsWindowShown(param); }

}  // namespace arena
