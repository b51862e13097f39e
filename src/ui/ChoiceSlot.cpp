/*
 * Fills one choice slot and switches it on or off: Init writes an entry's picture and text, while
 * the initialized flag, set by Enable with a background and reset by Disable, decides whether
 * Enable(bool) may make the button usable.
 */
#include "ui/ChoiceSlot.hpp"

#include "catalogue/ISlot.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace arena {

void ChoiceSlot::Init(const ISlot& data) {
    UpdateIcon(data.Icon());
    UpdateDescription(data.Description());
}

void ChoiceSlot::UpdateIcon(std::string_view sprite) {
    if (icon) icon->SetSprite(sprite);
}

void ChoiceSlot::UpdateDescription(std::string_view text) {
    if (description) description->text = std::string(text);
}

void ChoiceSlot::Enable(std::string_view backgroundIcon) {
    // A slot already in use keeps its background and button state; Clear or Disable must reset the
    // flag before this call applies another background.
    if (initialized) return;
    if (icon) icon->color = engine::Color::White();
    if (background && !ignoreBackground) background->SetSprite(backgroundIcon);
    if (button) button->SetInteractable(true);
    initialized = true;
}

void ChoiceSlot::Disable(std::string_view backgroundIcon) {
    if (icon) icon->color = engine::Color::Clear();
    if (background && !ignoreBackground) background->SetSprite(backgroundIcon);
    if (button) button->SetInteractable(false);
    UpdateDescription("");
    initialized = false;
}

void ChoiceSlot::Enable(bool on) {
    if (button) button->SetInteractable(on && initialized);
}

}  // namespace arena
