#pragma once
// The notice window as the arena's defeat and pause dialogs use it, and a headless notice that
// serves until (and besides) the menu toolkit's animated one.
#include <functional>
#include <string>

#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The message box of the arena's dialogs (implemented by the menu toolkit's notice window).
class IArenaNotice : public INotice {
public:
    /// Both buttons usable (true) or not.
    virtual void EnableButtons(bool arg) = 0;
    /// Both buttons shown (true) or hidden.
    virtual void HideButtons(bool arg) = 0;
};

/// A notice without a transition: it opens and closes at once and runs the end actions right away.
/// Its title, text and button states are bindings the scene connects to its controls; the buttons'
/// handlers are PressClose and PressConfirm.
class ArenaNotice : public engine::Component, public IArenaNotice {
public:
    TextBinding tittleText;
    TextBinding descriptionText;
    /// The window is open.
    FlagBinding shown{false};
    /// Each button exists for this message (an action was given) and is usable.
    FlagBinding closeInteractable{false};
    FlagBinding confirmInteractable{false};
    /// The buttons are visible.
    FlagBinding buttonsShown{true};
    /// Input mode: the entered text, and its length limits.
    std::string input;
    bool onInput = false;

    // ---- INotice / IArenaNotice ----
    /// The title, in the player's language when the game's own list of messages translates it.
    void ConfigureTittle(const std::string& title) override;
    void Configure(const std::string& description, Action onClose, Action onConfirm) override;
    void ConfigureInput(const std::string& description, const CustomInputSettings& settings, Action onClose,
                        std::function<void(const std::string&)> onFinishInput) override;
    void Open(Action onOpen) override;
    void Close(Action onClose) override;
    void EnableButtons(bool arg) override;
    void HideButtons(bool arg) override { buttonsShown.Set(arg); }

    // ---- the controls ----
    /// The close button: runs the message's close action when the button is visible and usable.
    void PressClose();
    /// The confirm button: message mode runs the confirm action; input mode hands over the text.
    void PressConfirm();
    /// The input field changed (input mode): confirm is usable while the length is within limits.
    void SetInput(const std::string& text);

    bool IsOpen() const { return shown.Get(); }

private:
    bool Usable(const FlagBinding& button) const { return shown.Get() && buttonsShown.Get() && button.Get(); }

    Action onClose_;
    Action onConfirm_;
    std::function<void(const std::string&)> onFinishInput_;
    CustomInputSettings settings_;
};

}  // namespace arena
