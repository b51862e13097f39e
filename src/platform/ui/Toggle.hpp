#pragma once
// An on/off switch: a click flips it and raises onValueChanged with the new state.
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UIEvent.hpp"

namespace engine {

/// An on/off control; `graphic` (the check mark) is shown while it is on.
class Toggle : public Selectable {
public:
    /// The mark shown while on, may be null.
    Graphic* graphic = nullptr;
    /// Raised with the new state whenever it changes through a click or SetIsOn.
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Changes the state; raises onValueChanged when it changed.
    void SetIsOn(bool on);
    /// Changes the state without raising the event (set-up code, resets).
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEvent& e) override;
    void Awake() override { ShowMark(); }

private:
    void ShowMark();
    bool isOn_ = false;
    LiveRef<Graphic> mark_;
};

}  // namespace engine
