/*
 * Ties a title, a switch and a callback into one form row: Configure arms the row, and later
 * switch changes pass through the bound listener and OnValueChange to the callback. Clear
 * notifies, while Configure and Disable set the switch silently.
 */
#include "ui/CSSToggle.hpp"

#include "platform/ui/TextLocaliser.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace arena {

void CSSToggle::Configure(BoolAction cb, const std::string& tittle, bool _defaultValue) {
    if (tittle_text) tittle_text->text = engine::Localise(engine(), tittle);
    if (toggle) toggle->SetIsOnWithoutNotify(_defaultValue);
    defaultValue = _defaultValue;
    callback = std::move(cb);
    Enabled = true;
    gameObject().SetActive(true);
}

void CSSToggle::OnValueChange() {
    if (!callback || !toggle) return;
    // Copied because the callback may reconfigure or disable the row, replacing the member while
    // it runs.
    BoolAction cb = callback;
    cb(toggle->isOn());
}

void CSSToggle::Clear() {
    if (toggle) toggle->SetIsOn(defaultValue);
}

void CSSToggle::Disable() {
    if (tittle_text) tittle_text->text.clear();
    Enabled = false;
    gameObject().SetActive(false);
    callback = nullptr;  // before the reset, so the form being left hears nothing more
    if (toggle) toggle->SetIsOnWithoutNotify(defaultValue);
}

void CSSToggle::BindControls() {
    // Without a switch nothing is marked bound, so a later call can still connect one.
    if (bound_ || !toggle) return;
    bound_ = true;
    engine::Handle<CSSToggle> self(this);
    toggle->onValueChanged.AddListener([self](bool) {
        if (self) self->OnValueChange();
    });
}

}  // namespace arena
