/*
 * Keeps a count per item in memory and writes it to the guarded preferences on each purchase or
 * use. The item id is both the position in the list and the suffix of the storage key, so the list
 * must be sized before LoadItemInfo fills it.
 */
#include "economy/PlayerItem.hpp"

#include <climits>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {
// Item 3 is stored under "ItemPurchased3"; reordering the items would attach saved counts to other
// items.
std::string Key(int itemID) { return PlayerItem::kPurchasedKey + std::to_string(itemID); }
}  // namespace

ItemInfo* PlayerItem::Find(int itemID) {
    if (itemID < 0 || static_cast<size_t>(itemID) >= itemInfo.size()) return nullptr;
    return &itemInfo[itemID];
}

void PlayerItem::LoadItemInfo() {
    for (size_t i = 0; i < itemInfo.size(); ++i) {
        const int stored = engine::GuardedPrefs::GetInt(Key(static_cast<int>(i)), 0);
        // A negative stored count is read as none left.
        itemInfo[i].itemQuantity = stored < 0 ? 0 : stored;
    }
}

int PlayerItem::GetItemQuantity(int itemID) const {
    if (itemID < 0 || static_cast<size_t>(itemID) >= itemInfo.size()) return 0;
    return itemInfo[itemID].itemQuantity;
}

bool PlayerItem::ItemPurchased(int itemID) {
    ItemInfo* item = Find(itemID);
    if (!item) {
        engine::Debug::LogWarning("item " + std::to_string(itemID) + " does not exist; nothing added");
        return false;
    }
    // At INT_MAX the count stays put instead of overflowing, and the call still succeeds.
    if (item->itemQuantity.Get() < INT_MAX) item->itemQuantity += 1;
    engine::GuardedPrefs::SetInt(Key(itemID), item->itemQuantity);
    return true;
}

bool PlayerItem::UseItem(int itemID) {
    ItemInfo* item = Find(itemID);
    if (!item || item->itemQuantity.Get() <= 0) return false;
    item->itemQuantity -= 1;
    engine::GuardedPrefs::SetInt(Key(itemID), item->itemQuantity);
    return true;
}

}  // namespace arena
