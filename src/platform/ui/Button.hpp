#pragma once
// A push button: a click while interactable raises onClick.
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UIEvent.hpp"

namespace engine {

/// A button. A press and release on it (or a tap) raises onClick when it is interactable.
class Button : public Selectable {
public:
    /// Raised on every accepted click.
    UIEvent<> onClick;

    void OnPointerClick(PointerEvent& e) override;
};

}  // namespace engine
