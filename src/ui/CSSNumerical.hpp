#pragma once
// A number row of the settings form, changed with increase and decrease buttons.
#include <string>

#include "platform/core/Component.hpp"
#include "ui/CSSProperty.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace arena {

/// A titled number. The buttons hand the held value to the callback, which may change it (within
/// limits of its own); the row then shows the held value.
class CSSNumerical : public engine::Component, public ICSSProperty {
public:
    /// In use by the current form.
    bool Enabled = false;
    /// The row's title.
    engine::Text* tittle_text = nullptr;
    /// The number shown.
    engine::Text* numerical_text = nullptr;
    /// Sees (and may change) the held value when a button is pressed.
    NumericalAction callback;
    /// The held value.
    Ref<int> internalValue{0};
    /// The number shown by Clear.
    int defaultValue = 0;
    /// The buttons bound to OnValueChange(true) and OnValueChange(false).
    engine::Button* increaseButton = nullptr;
    engine::Button* decreaseButton = nullptr;

    /// Takes the row into use with this title, `cb`, and `_defaultValue` held and shown.
    void Configure(NumericalAction cb, const std::string& tittle, int _defaultValue);
    /// A button was pressed (`arg` true: increase): the callback sees and may change the held
    /// value, which is then shown.
    void OnValueChange(bool arg);
    /// Sets the held value and shows it.
    void SetValue(int value);
    /// Holds and shows the default value again (what is shown is what the buttons change next).
    void Clear() override;
    /// Releases the row: empty title, hidden, no callback.
    void Disable() override;
    /// Connects the buttons to this row (once); done when the row awakes.
    void BindControls();

    void Awake() override { BindControls(); }

private:
    void Show(int value);
    bool bound_ = false;
};

}  // namespace arena
