/*
 * Keeps the item buttons in step with the player's stock and spends an item when its button is
 * pressed. A button's position in itemButton is also its item id.
 */
#include "arena/HUDItem.hpp"

#include <string>

#include "arena/Others.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "economy/PlayerItem.hpp"
#include "platform/core/Log.hpp"

namespace arena {
namespace {
// Null while the static components do not exist; both callers then treat the items as unavailable.
PlayerItem* Items() { return StaticComponents::instance ? StaticComponents::instance->itemInfo : nullptr; }
}  // namespace

void HUDItem::UpdateHUDItem() {
    PlayerItem* items = Items();
    for (size_t i = 0; i < itemButton.size(); ++i) {
        const bool available = items && items->GetItemQuantity(static_cast<int>(i)) > 0;
        itemButton[i].interactable.Set(available);
        Others::ButtonInteractable(itemButton[i].image, available);
    }
}

void HUDItem::UseItem(int itemID) {
    if (itemID < 0 || static_cast<size_t>(itemID) >= itemButton.size()) {
        engine::Debug::LogWarning("no item button " + std::to_string(itemID));
        return;
    }
    HUDItemButton& button = itemButton[itemID];
    PlayerItem* items = Items();
    // The stock is checked again because it may have changed since the button was last refreshed.
    if (!button.interactable.Get() || !items || items->GetItemQuantity(itemID) <= 0) return;
    // The item is spent only when the request left: an item used offline or without a fighter
    // would be lost without its effect.
    if (!sendUseItem || !sendUseItem(itemID)) {
        engine::Debug::LogWarning("item " + std::to_string(itemID) + " not used: no fighter or no connection");
        return;
    }
    items->UseItem(itemID);
    // The button goes off even if more of the item remain, until UpdateHUDItem finds stock.
    button.interactable.Set(false);
    Others::ButtonInteractable(button.image, false);
}

}  // namespace arena
