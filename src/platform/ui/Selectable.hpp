#pragma once
// Base of the controls a player operates: the interactable switch and the state tint.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/LiveRef.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace engine {

/// Tints of a control per state (multiplied into its target graphic's colour). A switched-off
/// control is darker, not see-through: what lies behind it (background art) must not show on it.
struct ColorBlock {
    Color normal = Color::White();
    Color pressed = {0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled = {0.62f, 0.62f, 0.66f, 1.0f};
};

/// A control that can be switched off. It refuses input while not interactable, while a canvas group
/// above it is not interactable, or while it is disabled; the pointer still stops at it.
class Selectable : public Component, public PointerHandler {
public:
    /// The control's own switch.
    bool interactable = true;
    /// The graphic tinted with the state colours (usually the background image), may be null.
    Graphic* targetGraphic = nullptr;
    ColorBlock colors;

    /// True when it accepts input now (its switch, the canvas groups above, enabled and active).
    bool IsInteractable() const;
    /// Sets the switch (the same as writing `interactable`).
    void SetInteractable(bool on) { interactable = on; }
    /// True while a pointer holds it down.
    bool pressed() const { return pressCount_ > 0; }

    bool HandlesPress() const override { return true; }
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;

    void LateUpdate() override;
    void OnDisable() override;

protected:
    /// targetGraphic, or null once it was destroyed.
    Graphic* LiveTarget() { return target_.Get(targetGraphic); }

private:
    int pressCount_ = 0;
    LiveRef<Graphic> target_;
};

/// True when no canvas group at or above `obj` forbids interaction.
bool GroupsAllowInteraction(const GameObject& obj);

}  // namespace engine
