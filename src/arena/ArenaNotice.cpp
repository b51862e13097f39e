/*
 * Keeps the state of one message window and decides when its two buttons work. A caller configures
 * it either as a plain message or for text input, then opens it; each configuration replaces the
 * handlers of the one before. A press gets through only while the window is open, the buttons are
 * visible and that button is enabled. Pressing does not close the window: that is left to the
 * action.
 */
#include "arena/ArenaNotice.hpp"

#include <utility>

#include "platform/ui/TextLocaliser.hpp"

namespace arena {

void ArenaNotice::ConfigureTittle(const std::string& title) { tittleText.Set(engine::Localise(engine(), title, engine::TextKind::Message)); }

void ArenaNotice::Configure(const std::string& description, Action onClose, Action onConfirm) {
    onInput = false;
    onFinishInput_ = nullptr;
    onClose_ = std::move(onClose);
    onConfirm_ = std::move(onConfirm);
    closeInteractable.Set(static_cast<bool>(onClose_));
    confirmInteractable.Set(static_cast<bool>(onConfirm_));
    descriptionText.Set(engine::Localise(engine(), description, engine::TextKind::Message));
}

void ArenaNotice::ConfigureInput(const std::string& description, const CustomInputSettings& settings, Action onClose,
                                 std::function<void(const std::string&)> onFinishInput) {
    onInput = true;
    settings_ = settings;
    input.clear();
    onClose_ = std::move(onClose);
    onConfirm_ = nullptr;
    onFinishInput_ = std::move(onFinishInput);
    closeInteractable.Set(static_cast<bool>(onClose_));
    // Confirm stays off because the text starts empty; SetInput turns it on once the length fits.
    confirmInteractable.Set(false);
    descriptionText.Set(engine::Localise(engine(), description, engine::TextKind::Message));
}

void ArenaNotice::Open(Action onOpen) {
    shown.Set(true);
    if (onOpen) onOpen();
}

void ArenaNotice::Close(Action onClose) {
    shown.Set(false);
    if (onClose) onClose();
}

void ArenaNotice::EnableButtons(bool arg) {
    // Enabling cannot revive a close button whose message came without a close action.
    closeInteractable.Set(arg && static_cast<bool>(onClose_));
    confirmInteractable.Set(arg && (onInput || static_cast<bool>(onConfirm_)));
}

void ArenaNotice::PressClose() {
    if (!Usable(closeInteractable)) return;
    Action action = onClose_;  // the action may configure this notice anew
    if (action) action();
}

void ArenaNotice::PressConfirm() {
    if (!Usable(confirmInteractable)) return;
    if (onInput) {
        // Both buttons are locked before the text is handed over, so a second press cannot submit
        // it twice.
        closeInteractable.Set(false);
        confirmInteractable.Set(false);
        auto finish = onFinishInput_;
        if (finish) finish(input);
        return;
    }
    Action action = onConfirm_;
    if (action) action();
}

void ArenaNotice::SetInput(const std::string& text) {
    if (!onInput) return;
    // With limits 3 and 8, ten characters are cut to eight and accepted, while two leave confirm
    // disabled.
    input = text.size() > static_cast<size_t>(settings_.maxLetters) ? text.substr(0, settings_.maxLetters) : text;
    const int length = static_cast<int>(input.size());
    confirmInteractable.Set(length >= settings_.minLetters && length <= settings_.maxLetters);
}

}  // namespace arena
