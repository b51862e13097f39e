#include "ui/CSSInput.hpp"

#include "platform/ui/TextLocaliser.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace arena {

void CSSInput::Configure(StringAction cb, const InputSettings& settings) {
    callback = std::move(cb);
    inputSettings = settings;
    Enabled = true;
    gameObject().SetActive(true);
    if (descriptionText) descriptionText->text = engine::Localise(engine(), settings.name);
    if (inputObject) {
        // A reused row must not show what was typed into another form.
        inputObject->SetTextWithoutNotify("");
        inputObject->SetCharacterLimit(settings.maxLetters > 0 ? settings.maxLetters : 0);
    }
}

void CSSInput::OnFinishInput() {
    if (!callback) {
        engine::Debug::Log("Is null");
        return;
    }
    StringAction cb = callback;
    cb(inputObject ? inputObject->text() : std::string());
}

void CSSInput::Clear() {
    if (inputObject) inputObject->SetText("");
}

void CSSInput::Disable() {
    Enabled = false;
    gameObject().SetActive(false);
}

void CSSInput::BindControls() {
    if (bound_ || !inputObject) return;
    bound_ = true;
    engine::Handle<CSSInput> self(this);
    // A row released while its input had the focus ends that edit; it no longer reports.
    inputObject->onEndEdit.AddListener([self](const std::string&) {
        if (self && self->Enabled) self->OnFinishInput();
    });
    inputObject->onValueChanged.AddListener([self](const std::string&) {
        if (self && self->reportEveryChange && self->Enabled) self->OnFinishInput();
    });
}

}  // namespace arena
