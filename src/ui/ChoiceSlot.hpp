#pragma once
// One slot of a choice menu: background, picture, text and the button that selects it.
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace arena {

class ISlot;

/// A slot of a choice grid. It shows an entry exactly while `initialized`.
class ChoiceSlot : public engine::Component {
public:
    /// The background picture is never changed.
    bool ignoreBackground = false;
    /// The slot's background picture.
    engine::Image* background = nullptr;
    /// The entry's picture.
    engine::Image* icon = nullptr;
    /// The entry's text.
    engine::Text* description = nullptr;
    /// Selects the slot.
    engine::Button* button = nullptr;
    /// The slot shows an entry and has been enabled.
    bool initialized = false;

    /// Shows the entry's picture and text.
    void Init(const ISlot& data);
    /// Sets the picture (art descriptor name).
    void UpdateIcon(std::string_view sprite);
    /// Sets the text.
    void UpdateDescription(std::string_view text);
    /// Unless already initialized: opaque picture, background `backgroundIcon`, usable button.
    void Enable(std::string_view backgroundIcon);
    void Enable(const char* backgroundIcon) { Enable(std::string_view(backgroundIcon)); }
    /// Transparent picture, background `backgroundIcon`, unusable button, empty text.
    void Disable(std::string_view backgroundIcon);
    /// The button is usable when `on` and the slot is initialized.
    void Enable(bool on);
    /// Marks the slot as not showing an entry.
    void Clear() { initialized = false; }
};

}  // namespace arena
