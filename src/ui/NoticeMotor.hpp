#pragma once
// The notice window: the game's one message box, confirmation and text prompt.
#include <string>

#include "platform/core/Component.hpp"
#include "ui/CustomRectData.hpp"
#include "ui/ToolkitTypes.hpp"
#include "ui/WindowParam.hpp"

namespace engine {
class Button;
class Image;
class InputField;
class Text;
class UIRect;
}  // namespace engine

namespace arena {

class ISlot;
class WindowAnimation;

/// The notice window every screen uses, through INotice or directly. A flow configures it, opens
/// it, and hears the player's answer through the actions it passed; each request replaces the
/// actions of the previous one.
///
///   Message:       notice->ConfigureTittle("Error");
///                  notice->Configure("Room unavailable", [=]{ notice->Close({}); }, nullptr);
///                  notice->Open({});
///   Confirmation:  Configure(text, onClose, onConfirm): close and confirm buttons exist and are
///                  usable exactly when their action is given (no action: no such button).
///   Prompt:        ConfigureInput(text, CustomInputSettings(12, 3), onClose, onFinishInput):
///                  an empty field of at most 12 characters; confirm is usable only while the
///                  text has 3 to 12 characters. Confirming disables the field and both buttons
///                  and hands the text to onFinishInput; the flow then closes the notice or calls
///                  EnableButtons(true) (and ConfigureInput again for a new try).
///   Waiting:       Configure("Connecting...", nullptr, nullptr): no buttons; the flow closes it.
///   Extra line:    after Configure, Configure(&entry) shows the entry's text (and picture) as an
///                  extra line; the next Configure of a text removes it.
///   Chaining:      notice->Close([=]{ notice->ConfigureTittle(...); ...; notice->Open({}); });
///
/// Texts are rich text: text written by players must go through engine::EscapeRichText first.
class NoticeMotor : public engine::Component, public INotice {
public:
    /// The window's controls and the two placements of its background.
    struct UI {
        /// The title.
        engine::Text* tittleText = nullptr;
        /// The message or prompt.
        engine::Text* descriptionText = nullptr;
        /// The window background, placed by noticeRect or inputRect.
        engine::UIRect* backgroundImage = nullptr;
        /// The extra line.
        engine::Text* iconText = nullptr;
        /// The extra line's picture (may be null).
        engine::Image* iconImage = nullptr;
        /// Runs Close().
        engine::Button* closeButton = nullptr;
        /// Runs Confirm().
        engine::Button* confirmButton = nullptr;
        /// The prompt's text input.
        engine::InputField* inputField = nullptr;
        /// Under the prompt: why the entry cannot be confirmed yet (may be null).
        engine::Text* hintText = nullptr;
        /// Background placement in message mode and in input mode.
        CustomRectData noticeRect, inputRect;
        /// The extra line is in use.
        bool slotInitialized = false;
        /// The input field is shown.
        bool inputInitialized = false;

        /// The input field.
        engine::InputField* Input() const { return inputField; }
        /// Sets the title.
        void ConfigureTittle(const std::string& text);
        /// Sets the text; removes the extra line and the input field (message placement).
        void Configure(const std::string& text);
        /// Shows the entry as the extra line, or removes the line (null).
        void ConfigureSlot(const ISlot* data);
        /// Shows or hides the input field with the matching placement.
        void ShowInputField(bool on);
        /// Makes the input field editable or not.
        void EnableInputField(bool on);
        /// Makes the confirm button usable or not.
        void EnableConfirmButton(bool on);
        /// Makes the close button usable or not.
        void EnableCloseButton(bool on);
        /// Applies inputRect (true) or noticeRect (false).
        void ConfigureRect(bool onInput);
        /// Places the background.
        void UpdateRect(const CustomRectData& rect);
    };

    /// The controls.
    UI _ui;
    /// The transitions (without one the window is shown and hidden at once).
    WindowAnimation* _windowAnimation = nullptr;
    /// The notice's window.
    WindowParam windowParam;
    /// Length limits of the current input.
    CustomInputSettings inputSettings;
    /// Run by the confirm button in message mode.
    Action onConfirm;
    /// Run by the close button.
    Action onClose;
    /// Receives the entered text in input mode.
    StringAction onFinishInput;
    /// Input mode (true) or message mode (false).
    bool onInput = false;
    /// Shows the close and confirm buttons only when their action is set (HideButtons overrides
    /// until the next Configure).
    bool hideButtonsWithoutAction = true;

    // ---- INotice ----
    /// Sets the title.
    void ConfigureTittle(const std::string& arg) override;
    /// Message mode: the text, and the close and confirm actions (each may be empty).
    void Configure(const std::string& description, Action close, Action confirm) override;
    /// Input mode: the prompt, an empty field within `settings`, the close action and the receiver
    /// of the confirmed text.
    void ConfigureInput(const std::string& description, const CustomInputSettings& settings, Action close,
                        StringAction finishInput) override;
    /// Plays the opening; `onOpen` runs once the window is shown.
    void Open(Action onOpen) override;
    /// Plays the closing; `onClosed` runs once it has played.
    void Close(Action onClosed) override;

    /// The extra line from `data` (null removes it).
    void Configure(const ISlot* data);
    /// The confirm button: hands the text over in input mode, runs onConfirm in message mode.
    void Confirm();
    /// The close button: runs onClose when set.
    void Close();
    /// The input changed: confirm is usable exactly while the length is within the limits; a
    /// too short or too long entry says so under the field.
    void FinishInput();
    /// Return in the field: confirms when the entry is within the limits, else says why not.
    void SubmitInput();
    /// Both buttons usable or not.
    void EnableButtons(bool arg);
    /// The confirm button usable or not.
    void EnableConfirmButton(bool arg);
    /// Shows (true) or hides both buttons.
    void HideButtons(bool arg);
    /// True while the window is shown.
    bool IsOpen() const;

    /// Connects the buttons and the input field to Confirm, Close and FinishInput (once); done
    /// when the notice awakes.
    void BindControls();

    void Awake() override { BindControls(); }

private:
    void ShowButton(engine::Button* button, bool shown) const;
    bool bound_ = false;
};

}  // namespace arena
