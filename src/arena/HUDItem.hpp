#pragma once
// The arena's item bar: one button per consumable item.
#include <functional>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// One item button: whether it can be pressed and the tint of its picture.
struct HUDItemButton {
    FlagBinding interactable{false};
    engine::Color image = engine::Color::White();
};

/// The item bar (`ArenaComponents.hudItem`); button i uses item i (the scene binds each button's
/// press to UseItem(i)).
class HUDItem : public engine::Component {
public:
    std::vector<HUDItemButton> itemButton;
    /// Sends the local fighter's "RequestUseItem" for an item; false when it did not leave (no live
    /// local fighter or no connection). Set by the match set-up; unset, nothing is sent.
    std::function<bool(int itemID)> sendUseItem;

    /// Every button is interactable exactly when its item's count is above 0, its picture at alpha
    /// 0.75 when so and 0.5 when not (run when the local fighter spawns).
    void UpdateHUDItem();
    /// Asks the server to use item `itemID` ("RequestUseItem") and spends one at once; the button
    /// stays disabled until the next spawn. Nothing happens (logged) when no item is left, the button
    /// is disabled, or there is no local fighter or connection to send the request with; the effect
    /// comes only with the server's answer.
    void UseItem(int itemID);
};

}  // namespace arena
