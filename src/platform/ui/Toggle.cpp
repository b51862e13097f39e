/*
 * Clicks and SetIsOn both end in SetIsOnWithoutNotify, so the mark is already updated when
 * onValueChanged runs, and setting the current state again raises nothing.
 */
#include "platform/ui/Toggle.hpp"

#include "platform/ui/Graphic.hpp"

namespace engine {

void Toggle::ShowMark() {
    if (Graphic* g = mark_.Get(graphic)) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowMark();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
