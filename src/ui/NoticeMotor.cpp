/*
 * Runs one window in two modes, told apart by onInput. Configure sets up a message whose confirm
 * button runs onConfirm; ConfigureInput sets up a prompt, where edits reach FinishInput for a
 * length check and the confirm button or a keyboard submit passes the text to onFinishInput. The
 * nested UI type alters the controls, while the motor holds the actions. Setting a description
 * removes an earlier slot entry, so a slot entry has to be configured after it.
 */
#include "ui/NoticeMotor.hpp"

#include "platform/ui/TextLocaliser.hpp"
#include <utility>

#include "catalogue/ISlot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/ClickBinding.hpp"
#include "ui/WindowAnimation.hpp"

namespace arena {
namespace {

// Letters as the input field counts them (code points of its UTF-8 text).
int LetterCount(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): é is C3 A9, where C3
    // counts and A9 does not, giving 1.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- the controls

void NoticeMotor::UI::ConfigureTittle(const std::string& text) {
    // Titles and messages the game's own list translates follow the player's language.
    if (tittleText) tittleText->text = engine::Localise(tittleText->engine(), text, engine::TextKind::Message);
}

void NoticeMotor::UI::Configure(const std::string& text) {
    if (slotInitialized) {
        slotInitialized = false;
        if (iconText) iconText->gameObject().SetActive(false);
        if (iconImage) iconImage->gameObject().SetActive(false);
    }
    // Hides the prompt and restores the message placement; skipped when no prompt was shown,
    // leaving the rectangle as it is.
    if (inputInitialized) ShowInputField(false);
    if (descriptionText) descriptionText->text = engine::Localise(descriptionText->engine(), text, engine::TextKind::Message);
}

// Null hides the entry. An entry without a picture shows its text alone, because the image is
// hidden rather than left with the previous sprite.
void NoticeMotor::UI::ConfigureSlot(const ISlot* data) {
    slotInitialized = data != nullptr;
    if (iconText) {
        if (data) iconText->text = data->Description();
        iconText->gameObject().SetActive(slotInitialized);
    }
    if (iconImage) {
        const std::string icon = data ? data->Icon() : std::string();
        if (!icon.empty()) iconImage->SetSprite(icon);
        iconImage->gameObject().SetActive(slotInitialized && !icon.empty());
    }
}

void NoticeMotor::UI::ShowInputField(bool on) {
    inputInitialized = on;
    if (inputField) inputField->gameObject().SetActive(on);
    if (hintText) {
        // Drops the hint of the previous prompt, which would otherwise reappear.
        hintText->text.clear();
        hintText->gameObject().SetActive(on);
    }
    ConfigureRect(on);
}

void NoticeMotor::UI::EnableInputField(bool on) {
    if (!inputField) return;
    inputField->SetInteractable(on);
    inputField->readOnly = !on;
    if (!on) inputField->DeactivateInputField();
}

void NoticeMotor::UI::EnableConfirmButton(bool on) {
    if (confirmButton) confirmButton->SetInteractable(on);
}

void NoticeMotor::UI::EnableCloseButton(bool on) {
    if (closeButton) closeButton->SetInteractable(on);
}

void NoticeMotor::UI::ConfigureRect(bool inputMode) { UpdateRect(inputMode ? inputRect : noticeRect); }

void NoticeMotor::UI::UpdateRect(const CustomRectData& rect) {
    if (!backgroundImage) return;
    backgroundImage->anchoredPosition = rect.pos;
    backgroundImage->sizeDelta = rect.sizeDelta;
}

// ---------------------------------------------------------------- the notice

void NoticeMotor::ConfigureTittle(const std::string& arg) { _ui.ConfigureTittle(arg); }

void NoticeMotor::Configure(const std::string& description, Action close, Action confirm) {
    onInput = false;
    onClose = std::move(close);
    onConfirm = std::move(confirm);
    // A message has no text to deliver, so the handler of an earlier prompt is released.
    onFinishInput = nullptr;
    _ui.EnableCloseButton(static_cast<bool>(onClose));
    _ui.EnableConfirmButton(static_cast<bool>(onConfirm));
    if (hideButtonsWithoutAction) {
        ShowButton(_ui.closeButton, static_cast<bool>(onClose));
        ShowButton(_ui.confirmButton, static_cast<bool>(onConfirm));
    }
    _ui.Configure(description);
}

void NoticeMotor::ConfigureInput(const std::string& description, const CustomInputSettings& settings, Action close,
                                 StringAction finishInput) {
    onInput = true;
    inputSettings = settings;
    onClose = std::move(close);
    onFinishInput = std::move(finishInput);
    onConfirm = nullptr;
    if (engine::InputField* field = _ui.Input()) {
        // Cleared silently, since a notification would run FinishInput in the middle of the setup.
        field->SetTextWithoutNotify("");
        field->SetCharacterLimit(settings.maxLetters > 0 ? settings.maxLetters : 0);
    }
    _ui.EnableCloseButton(static_cast<bool>(onClose));
    // Stays off until FinishInput sees an edit with an accepted length.
    _ui.EnableConfirmButton(false);
    if (hideButtonsWithoutAction) {
        ShowButton(_ui.closeButton, static_cast<bool>(onClose));
        // Shown although onConfirm is empty: in a prompt this button delivers the text.
        ShowButton(_ui.confirmButton, true);
    }
    _ui.Configure(description);
    // Has to follow _ui.Configure, which hides the input field when the previous request was a
    // prompt.
    _ui.ShowInputField(true);
    // Undoes the lock that Confirm put on the field after an earlier entry.
    _ui.EnableInputField(true);
}

void NoticeMotor::Configure(const ISlot* data) { _ui.ConfigureSlot(data); }

void NoticeMotor::Open(Action onOpen) {
    // The notice may be destroyed before the opening ends; the handle then skips the focus step,
    // and onOpen still runs.
    engine::Handle<NoticeMotor> self(this);
    OpenWindow(_windowAnimation, windowParam, [self, onOpen = std::move(onOpen)] {
        // A prompt takes the keyboard as soon as it is shown.
        if (NoticeMotor* n = self.get(); n && n->onInput && n->_ui.Input()) n->_ui.Input()->ActivateInputField();
        if (onOpen) onOpen();
    });
}

void NoticeMotor::Close(Action onClosed) { CloseWindow(_windowAnimation, windowParam, std::move(onClosed)); }

void NoticeMotor::Confirm() {
    if (onInput) {
        // Locks the field and both buttons before the handler runs, so the same entry is not sent
        // twice. They stay locked until the handler or a later call enables them or configures the
        // notice again.
        _ui.EnableInputField(false);
        EnableButtons(false);
        StringAction finish = onFinishInput;  // the handler may configure the next request
        if (finish) finish(_ui.Input() ? _ui.Input()->text() : std::string());
        return;
    }
    Action confirm = onConfirm;
    RunAction(confirm);
}

// Runs the close action and hides nothing itself; the action calls Close(Action) if the window
// should go.
void NoticeMotor::Close() {
    Action close = onClose;
    RunAction(close);
}

namespace {

std::string Counted(engine::Engine& e, const std::string& text, int n) {
    // Translated before the number goes in, so the lookup sees the fixed text; a translation
    // without {n} is returned unchanged. With 3, "At least {n} letters" becomes "At least 3
    // letters".
    std::string out = engine::Localise(e, text);
    if (auto at = out.find("{n}"); at != std::string::npos) out.replace(at, 3, std::to_string(n));
    return out;
}

// With limits 3 to 12, 13 letters give the upper hint and 2 the lower one. An empty field gives
// the lower hint on submit alone, so a prompt does not complain before anything is typed.
std::string LengthHint(engine::Engine& e, int letters, const CustomInputSettings& limits, bool submitted) {
    if (letters > limits.maxLetters) return Counted(e, "At most {n} letters", limits.maxLetters);
    if (letters < limits.minLetters && (letters > 0 || submitted))
        return Counted(e, "At least {n} letters", limits.minLetters);
    return {};
}

}  // namespace

void NoticeMotor::FinishInput() {
    if (!onInput || !_ui.Input()) return;
    const int letters = LetterCount(_ui.Input()->text());
    // Both limits are inclusive, and SubmitInput applies the same test.
    _ui.EnableConfirmButton(inputSettings.minLetters <= letters && letters <= inputSettings.maxLetters);
    if (_ui.hintText) _ui.hintText->text = LengthHint(engine(), letters, inputSettings, false);
}

void NoticeMotor::SubmitInput() {
    if (!onInput || !_ui.Input()) return;
    const int letters = LetterCount(_ui.Input()->text());
    if (inputSettings.minLetters <= letters && letters <= inputSettings.maxLetters) {
        // The keyboard obeys the button's state: after Confirm has disabled it, another submit
        // does nothing.
        if (!_ui.confirmButton || _ui.confirmButton->IsInteractable()) Confirm();
        return;
    }
    if (_ui.hintText) _ui.hintText->text = LengthHint(engine(), letters, inputSettings, true);
}

// Ignores whether the actions are set, unlike Configure.
void NoticeMotor::EnableButtons(bool arg) {
    _ui.EnableCloseButton(arg);
    _ui.EnableConfirmButton(arg);
}

void NoticeMotor::EnableConfirmButton(bool arg) { _ui.EnableConfirmButton(arg); }

void NoticeMotor::HideButtons(bool arg) {
    ShowButton(_ui.closeButton, arg);
    ShowButton(_ui.confirmButton, arg);
}

bool NoticeMotor::IsOpen() const { return IsWindowShown(windowParam); }

void NoticeMotor::ShowButton(engine::Button* button, bool shown) const {
    if (button) button->gameObject().SetActive(shown);
}

void NoticeMotor::BindControls() {
    if (bound_) return;
    // Marked before connecting, so the controls must be in _ui by the first call; ones added later
    // stay unconnected.
    bound_ = true;
    engine::Handle<NoticeMotor> self(this);
    ForwardClicks(_ui.confirmButton, this, [](NoticeMotor& owner) { owner.Confirm(); });
    ForwardClicks(_ui.closeButton, this, [](NoticeMotor& owner) { owner.Close(); });
    if (_ui.inputField) {
        _ui.inputField->onValueChanged.AddListener([self](const std::string&) {
            if (self) self->FinishInput();
        });
        _ui.inputField->onSubmit.AddListener([self](const std::string&) {
            if (self) self->SubmitInput();
        });
    }
}

}  // namespace arena
