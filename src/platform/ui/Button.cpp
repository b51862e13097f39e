/*
 * Raises onClick for a pointer click while the button is interactable.
 */
#include "platform/ui/Button.hpp"

namespace engine {

void Button::OnPointerClick(PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
