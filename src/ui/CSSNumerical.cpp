/*
 * Keeps a number and its display in step. A button press goes to OnValueChange, which lets the
 * callback change the held value by reference and then shows the result; the row itself does no
 * counting and sets no limits.
 */
#include "ui/CSSNumerical.hpp"

#include "platform/ui/TextLocaliser.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "ui/ClickBinding.hpp"

namespace arena {

void CSSNumerical::Configure(NumericalAction cb, const std::string& tittle, int _defaultValue) {
    if (tittle_text) tittle_text->text = engine::Localise(engine(), tittle);
    callback = std::move(cb);
    defaultValue = _defaultValue;
    internalValue.Value = _defaultValue;
    Show(_defaultValue);
    Enabled = true;
    gameObject().SetActive(true);
}

void CSSNumerical::OnValueChange(bool arg) {
    if (callback) {
        // The copy keeps the function alive if the callback releases this row, since Disable
        // clears `callback`.
        NumericalAction cb = callback;
        cb(arg, internalValue);
    }
    Show(internalValue.Value);
}

void CSSNumerical::SetValue(int value) {
    internalValue.Value = value;
    Show(value);
}

void CSSNumerical::Clear() { SetValue(defaultValue); }

void CSSNumerical::Disable() {
    if (tittle_text) tittle_text->text.clear();
    Enabled = false;
    gameObject().SetActive(false);
    callback = nullptr;
}

void CSSNumerical::Show(int value) {
    if (numerical_text) numerical_text->text = std::to_string(value);
}

void CSSNumerical::BindControls() {
    // With neither button assigned the row stays unbound, so a later call can still connect them.
    if (bound_ || (!increaseButton && !decreaseButton)) return;
    bound_ = true;
    ForwardClicks(increaseButton, this, [](CSSNumerical& owner) { owner.OnValueChange(true); });
    ForwardClicks(decreaseButton, this, [](CSSNumerical& owner) { owner.OnValueChange(false); });
}

}  // namespace arena
