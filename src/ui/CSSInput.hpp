#pragma once
// A text-input row of the settings form.
#include "platform/core/Component.hpp"
#include "ui/CSSProperty.hpp"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace arena {

/// A labelled text input limited to `inputSettings.maxLetters` characters. The entered text goes
/// to the callback when an edit ends (and on every change with reportEveryChange).
class CSSInput : public engine::Component, public ICSSProperty {
public:
    /// In use by the current form.
    bool Enabled = false;
    /// Receives the entered text.
    StringAction callback;
    /// The row's label.
    engine::Text* descriptionText = nullptr;
    /// The text input.
    engine::InputField* inputObject = nullptr;
    /// The limits and label of the current use.
    InputSettings inputSettings;
    /// Also passes the text to the callback on every change, not only when an edit ends.
    bool reportEveryChange = false;

    /// Takes the row into use: label `settings.name`, an empty input of at most
    /// `settings.maxLetters` characters, `cb` for the entered text.
    void Configure(StringAction cb, const InputSettings& settings);
    /// End of an edit: passes the text to the callback (logs "Is null" without one).
    void OnFinishInput();
    /// Empties the input.
    void Clear() override;
    /// Releases the row and hides it.
    void Disable() override;
    /// Connects the input's events to this row (once); done when the row awakes.
    void BindControls();

    void Awake() override { BindControls(); }

private:
    bool bound_ = false;
};

}  // namespace arena
