#pragma once
// A one-line text input: focus by click or touch, typing from the engine's input, a length limit,
// change and end-of-edit events.
#include <string>
#include <string_view>

#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIEvent.hpp"

namespace engine {

/// What characters an input field accepts.
enum class InputContentType {
    Standard,       ///< any printable character
    IntegerNumber,  ///< digits, with one leading minus sign
    Alphanumeric,   ///< ASCII letters and digits
    Password,       ///< any printable character, shown as '*'
};

/// A single-line text input. While focused it takes the text typed each frame
/// (InputState::inputString), Backspace deletes the last character, and Return ends the edit.
/// Control characters are never stored.
class InputField : public Selectable {
public:
    /// Most characters (code points) the text may hold; 0 means the built-in safety limit.
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    /// True refuses typing (the text can still be set by code).
    bool readOnly = false;
    /// The label showing the text (drawn without rich-text parsing), may be null.
    Text* textComponent = nullptr;
    /// Shown while the text is empty, may be null.
    Graphic* placeholder = nullptr;

    /// Raised with the new text whenever it changes.
    UIEvent<const std::string&> onValueChanged;
    /// Raised with the text when an edit ends (Return, Escape, focus moving away, or DeactivateInputField).
    UIEvent<const std::string&> onEndEdit;
    /// Raised with the text when Return is pressed in the field (before the edit ends, if it does).
    UIEvent<const std::string&> onSubmit;
    /// Raised when Escape is pressed in the field (after the edit ended).
    UIEvent<> onCancel;
    /// Return keeps the keyboard in the field (a chat line), instead of ending the edit.
    bool keepFocusOnSubmit = false;

    /// The built-in limit when characterLimit is 0.
    static constexpr int kMaxCharacters = 4096;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the limit, control characters removed); raises onValueChanged if it changed.
    void SetText(std::string_view text);
    /// The same without raising the event.
    void SetTextWithoutNotify(std::string_view text);
    /// Sets the limit and cuts the current text to it.
    void SetCharacterLimit(int limit);

    /// True while it takes the keyboard.
    bool isFocused() const;
    /// Takes the keyboard (when interactable and not read-only).
    void ActivateInputField();
    /// Gives the keyboard up and raises onEndEdit.
    void DeactivateInputField();

    /// Adds typed text as if it came from the keyboard (used for each frame's input).
    void AppendTyped(std::string_view typed);
    /// Deletes the last character, as Backspace does.
    void Backspace();
    /// Return: raises onSubmit, then ends the edit unless keepFocusOnSubmit.
    void Submit();

    void OnPointerClick(PointerEvent& e) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class UISystem;
    void OnFocusChanged(bool focused);
    void Refresh();
    int limit() const { return characterLimit > 0 ? characterLimit : kMaxCharacters; }
    std::string Clean(std::string_view s) const;

    std::string text_;
    LiveRef<Text> label_;
    LiveRef<Graphic> placeholder_;
    bool focused_ = false;
    uint64_t focusFrame_ = 0;
};

}  // namespace engine
