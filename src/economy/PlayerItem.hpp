#pragma once
// The player's consumable arena items: one stored count per item id.
#include <cstddef>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// The count of one item.
struct ItemInfo {
    engine::GuardedInt itemQuantity = 0;
};

/// The item counts (`StaticComponents.itemInfo`), one entry per item id (the list position),
/// stored as GuardedPrefs ints "ItemPurchased" + item id.
class PlayerItem : public engine::Component {
public:
    /// Prefix of the stored counts.
    static constexpr const char* kPurchasedKey = "ItemPurchased";

    /// One entry per item (the builder sizes it from the item catalogue).
    std::vector<ItemInfo> itemInfo;

    /// Makes room for `count` items (counts not loaded yet).
    void SetItemCount(size_t count) { itemInfo.resize(count); }
    /// Loads every item's count from the store (run when a room is entered and by the store).
    void LoadItemInfo();
    /// The count of `itemID` (0 for an id without an entry).
    int GetItemQuantity(int itemID) const;
    /// Count + 1, stored at once (purchases and rewards). False (logged) for an unknown id.
    bool ItemPurchased(int itemID);
    /// Count − 1, stored at once. False (nothing spent) for an unknown id or when none is left.
    bool UseItem(int itemID);

private:
    ItemInfo* Find(int itemID);
};

}  // namespace arena
