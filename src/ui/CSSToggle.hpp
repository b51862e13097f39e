#pragma once
// An on/off row of the settings form.
#include <string>

#include "platform/core/Component.hpp"
#include "ui/CSSProperty.hpp"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace arena {

/// A titled switch; each change of the switch goes to the callback.
class CSSToggle : public engine::Component, public ICSSProperty {
public:
    /// In use by the current form.
    bool Enabled = false;
    /// The row's title.
    engine::Text* tittle_text = nullptr;
    /// The switch.
    engine::Toggle* toggle = nullptr;
    /// The switch state Clear and Disable return to.
    bool defaultValue = false;
    /// Receives each new switch state.
    BoolAction callback;

    /// Takes the row into use with this title, the switch at `_defaultValue` and `cb`.
    void Configure(BoolAction cb, const std::string& tittle, bool _defaultValue);
    /// The switch changed: passes its state to the callback when set.
    void OnValueChange();
    /// Puts the switch back to its default (the callback hears of the change).
    void Clear() override;
    /// Releases the row: empty title, hidden, switch at its default, no callback.
    void Disable() override;
    /// Connects the switch to this row (once); done when the row awakes.
    void BindControls();

    void Awake() override { BindControls(); }

private:
    bool bound_ = false;
};

}  // namespace arena
