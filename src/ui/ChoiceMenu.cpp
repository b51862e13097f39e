/*
 * Turns the slot grid into a window with two action buttons. Configure stores the apply and close
 * actions and adjusts the buttons to match, and BindMenuButtons routes clicks to the inherited
 * methods that run them. The window itself is shown and hidden by Open and Close(Action).
 */
#include "ui/ChoiceMenu.hpp"

#include "platform/ui/TextLocaliser.hpp"
#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/ClickBinding.hpp"
#include "ui/WindowAnimation.hpp"

namespace arena {

void ChoiceMenu::Configure(const IChoiceMenuData& menu) {
    onApply = menu.OnApply();
    onClose = menu.OnClose();
    ShowButton(_ui.applyButton, static_cast<bool>(onApply));
    ShowButton(_ui.closeButton, static_cast<bool>(onClose));
}

void ChoiceMenu::ConfigureCloseButton(Action close) {
    onClose = std::move(close);
    ShowButton(_ui.closeButton, static_cast<bool>(onClose));
}

void ChoiceMenu::ConfigureTittle(const std::string& tittle) {
    if (_ui.tittle_text) _ui.tittle_text->text = engine::Localise(engine(), tittle);
}

void ChoiceMenu::Open(Action onOpen) { OpenWindow(_animation, windowParam, std::move(onOpen)); }

void ChoiceMenu::Close(Action onClosed) { CloseWindow(_animation, windowParam, std::move(onClosed)); }

bool ChoiceMenu::IsOpen() const { return IsWindowShown(windowParam); }

void ChoiceMenu::BindMenuButtons() {
    if (menuButtonsBound_) return;
    menuButtonsBound_ = true;
    ForwardClicks(_ui.applyButton, this, [](ChoiceMenu& owner) { owner.Apply(); });
    // Picks the overload without arguments, which runs onClose and does not hide the window; that
    // is left to the action.
    ForwardClicks(_ui.closeButton, this, [](ChoiceMenu& owner) { owner.Close(); });
}

void ChoiceMenu::ShowButton(engine::Button* button, bool usable) const {
    if (!button) return;
    // Set even when the button stays visible, so with hideButtonsWithoutAction off a button
    // without an action is shown but cannot be pressed.
    button->SetInteractable(usable);
    if (hideButtonsWithoutAction) button->gameObject().SetActive(usable);
}

}  // namespace arena
