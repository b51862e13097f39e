#pragma once
// An on-screen control held down by a finger or the mouse (movement arrows, charge, block).
#include "platform/core/Input.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UIEvent.hpp"

namespace engine {

/// A control that is "held" from pointer down to pointer up. With a bound key, holding it holds
/// that key in the engine's input, so that game code reading the keyboard sees the touch too.
class HoldButton : public Selectable {
public:
    /// The key held while the control is held (KeyCode::None: none).
    KeyCode boundKey = KeyCode::None;
    /// Raised when the control becomes held / released.
    UIEvent<> onPress;
    UIEvent<> onRelease;

    /// True while some pointer holds it.
    bool isHeld() const { return holders_ > 0; }

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnDisable() override;

private:
    void Release();
    int holders_ = 0;
};

}  // namespace engine
