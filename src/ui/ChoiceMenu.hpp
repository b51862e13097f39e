#pragma once
// A choice grid in an animated window with a title and optional apply and close buttons.
#include <string>

#include "ui/ChoiceMotor.hpp"
#include "ui/WindowParam.hpp"

namespace arena {

class IChoiceMenuData;
class WindowAnimation;

/// The choice grid as a window: title, apply and close buttons, opening and closing transitions.
/// Typical use: Configure(entries, onSelect); ConfigureTittle("Map"); ConfigureCloseButton(...);
/// Open({}). The apply and close buttons are usable exactly when their action is set (and, with
/// hideButtonsWithoutAction, shown only then).
class ChoiceMenu : public ChoiceMotor, public IWindow {
public:
    /// The menu's own controls.
    struct UI {
        /// The title.
        engine::Text* tittle_text = nullptr;
        /// Runs Apply().
        engine::Button* applyButton = nullptr;
        /// Runs Close().
        engine::Button* closeButton = nullptr;
    };

    /// The controls.
    UI _ui;
    /// The transitions (without one the window is shown and hidden at once).
    WindowAnimation* _animation = nullptr;
    /// The menu's window.
    WindowParam windowParam;
    /// Hides the apply and close buttons while they have no action.
    bool hideButtonsWithoutAction = true;

    using ChoiceMotor::Configure;
    /// Takes the apply and close actions of `menu`.
    void Configure(const IChoiceMenuData& menu);
    /// Sets the close action and the close button's usability.
    void ConfigureCloseButton(Action close);
    /// Sets the title text.
    void ConfigureTittle(const std::string& tittle);
    /// Plays the opening; `onOpen` runs once the window is shown.
    void Open(Action onOpen) override;
    /// Plays the closing; `onClosed` runs once it has played.
    void Close(Action onClosed) override;
    /// The close button: runs the close action when set.
    using ChoiceMotor::Close;
    /// Accepted and ignored.
    void Feedback(const std::string& /*message*/) {}
    /// True while the window is shown.
    bool IsOpen() const;

    /// Connects the apply and close buttons to Apply() and Close() (once).
    void BindMenuButtons();

private:
    void ShowButton(engine::Button* button, bool usable) const;
    bool menuButtonsBound_ = false;
};

}  // namespace arena
