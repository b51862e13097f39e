/*
 * Runs the upgrade window, the shared item window and the video coin menu. A choice arrives as an
 * index, and the first two then work out the fields to show and call `onChanged` for the view.
 * Coin purchases go to the purchase handler together with the window itself, whose success and
 * failure actions do the rest; video purchases pay out in a callback passed to RewardedVideo.
 * These delayed actions hold an engine::Handle and return when it yields null, so they must not be
 * changed to capture a raw `this`.
 */
#include "economy/StoreWindows.hpp"

#include "catalogue/UpgradeManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "economy/CharacterStore.hpp"
#include "economy/CoinManager.hpp"
#include "economy/PlayerItem.hpp"
#include "economy/Propaganda.hpp"
#include "economy/RewardedVideo.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace arena {
namespace {

// Null without a registry or without an upgrade manager in it, so callers have to test the result.
UpgradeManager* Upgrades() {
    return StaticComponents::instance ? StaticComponents::instance->upgradeManager : nullptr;
}
PlayerItem* Items() { return StaticComponents::instance ? StaticComponents::instance->itemInfo : nullptr; }
std::string VideoIcon() {
    Propaganda* ads = StaticComponents::instance ? StaticComponents::instance->propaganda : nullptr;
    // The built-in icon covers both a missing advertising component and an empty authored icon, so
    // the result is never empty.
    return ads && !ads->AdvertisingIcon().empty() ? ads->AdvertisingIcon() : "icon:ad/video";
}

}  // namespace

// ---------------------------------------------------------------- upgrades

std::vector<const Upgrade*> UpgradeStore::Database() const {
    UpgradeManager* m = Upgrades();
    return m ? m->Database() : std::vector<const Upgrade*>{};
}

void UpgradeStore::OnChoice(int index) {
    const std::vector<const Upgrade*> all = Database();
    if (index < 0 || index >= static_cast<int>(all.size())) return;
    // Keeps a pointer and not a copy, so the upgrade has to outlive the selection; Reset drops it.
    selectedUpgrade = all[static_cast<size_t>(index)];
    Configure();
}

// Does not call Changed(). Configure and Reset do that once their other fields are set, so the
// view does not copy a half-updated panel.
void UpgradeStore::DisablePurchase() {
    purchaseInteractable = false;
    purchaseIcon.clear();
    purchasePrice.clear();
}

void UpgradeStore::Configure() {
    if (!selectedUpgrade) return;
    UpgradeManager* m = Upgrades();
    // The level is read from the manager each time, which lets the same method serve a new choice
    // and the refresh after a purchase.
    upgrade = m ? m->GetUpgradeValue(selectedUpgrade->Type) : 0;
    name = selectedUpgrade->Name;
    steps = selectedUpgrade->Max();
    // Must return before the indexing below, which relies on `Data` having an entry for each level
    // under Max(). With Max() 5, level 4 shows the price in Data[4], while level 5 shows a full
    // bar and no price.
    if (upgrade >= steps) {
        DisablePurchase();
        complete = true;
        barLevel = steps;
        Changed();
        return;
    }
    complete = false;
    barLevel = upgrade < 0 ? 0 : upgrade;
    const GlobalPurchaseData& price = selectedUpgrade->Data[static_cast<size_t>(barLevel)].purchaseSettings;
    purchaseIcon = CurrencyIcon(price.Type);
    purchasePrice = std::to_string(static_cast<int>(price.Price));
    purchaseInteractable = _characterStore && _characterStore->CharacterUnlocked();
    Changed();
}

void UpgradeStore::Purchase() {
    // Ownership is tested again here because `purchaseInteractable` only reflects the moment of
    // the last Configure.
    if (!_characterStore || !_characterStore->CharacterUnlocked()) {
        engine::Debug::Log("Need buy character first!");
        return;
    }
    if (!selectedUpgrade || upgrade < 0 || upgrade >= selectedUpgrade->Max() || !_purchaseHandler) return;
    // Only hands over the price. The upgrade is recorded by the action from onPurchaseSucess, not
    // here.
    _purchaseHandler->Purchase(selectedUpgrade->Data[static_cast<size_t>(upgrade)].purchaseSettings, this);
}

void UpgradeStore::Reset() {
    DisablePurchase();
    // The null selection is what makes Configure, Purchase and the success action return early;
    // `upgrade` and `steps` keep their old values.
    selectedUpgrade = nullptr;
    name.clear();
    barLevel = -1;
    complete = false;
    Changed();
}

std::function<void()> UpgradeStore::onPurchaseSucess() {
    return [self = engine::Handle<UpgradeStore>(this)] {
        UpgradeStore* s = self.get();
        if (!s || !s->selectedUpgrade) return;
        if (s->upgrade >= s->selectedUpgrade->Max()) {
            s->DisablePurchase();
            return;
        }
        // The purchase has to be recorded before Configure, which reads the level back to price
        // the next step. If the manager then reports 3, the panel shows Data[3], or a full bar
        // when Max() is 3. The character screen is refreshed last.
        if (UpgradeManager* m = Upgrades()) m->OnPurchase(s->selectedUpgrade->Type);
        s->Configure();
        if (s->_characterStore) s->_characterStore->ConfigureCharacterUI();
    };
}

std::function<void()> UpgradeStore::onPurchaseFail() {
    return [self = engine::Handle<UpgradeStore>(this)] {
        if (UpgradeStore* s = self.get(); s && s->onShortBalance) s->onShortBalance();
    };
}

// ---------------------------------------------------------------- the item window

void GlobalInventoryManager::ResetPanel() {
    // Clears the chosen item's panel but keeps `seller` and `data`. The view is not told, so
    // callers can fill in new values first.
    overrideColor = false;
    descriptionColor = engine::Color::White();
    selectedItemIndex = -1;
    icon.clear();
    name.clear();
    description.clear();
    quantity.clear();
    currencyIcon.clear();
    currencyValue.clear();
    purchaseInteractable = false;
}

void GlobalInventoryManager::Configure(InventorySeller s) {
    // The selection must go before the list is rebuilt, since its index refers to the old list.
    ResetPanel();
    seller = s;
    data.clear();
    if (!store) return;
    switch (s) {
        case InventorySeller::Items:
            if (PlayerItem* items = Items()) items->LoadItemInfo();
            for (size_t i = 0; i < store->items.size(); ++i) {
                StoreItem item = store->items[i];
                // Items are paired by position: `store->items` is in id order, so `arenaItems` has
                // to be in that order too. Names and descriptions are taken over only where the
                // store gives none, while the icon is replaced in either case.
                if (i < arenaItems.size()) {
                    if (item.nameText.texts.empty()) item.nameText.texts = {arenaItems[i].name};
                    if (item.descriptionText.texts.empty()) item.descriptionText.texts = {arenaItems[i].description};
                    item.icon = arenaItems[i].icon;
                }
                data.push_back(std::move(item));
            }
            break;
        case InventorySeller::Colors:
            data = store->colors;
            break;
        case InventorySeller::Exchange:
            data = store->exchange;
            break;
        case InventorySeller::None:
            break;
    }
    // Comes after the switch so that the arena texts filled in above are translated as well.
    // `data` holds copies, so the authored store content stays unchanged when the language
    // differs.
    for (StoreItem& item : data) {
        if (!item.nameText.texts.empty()) item.name = item.nameText.In(language);
        if (!item.descriptionText.texts.empty()) item.description = item.descriptionText.In(language);
    }
    Changed();
}

void GlobalInventoryManager::ConfigurePurchaseItem(int index) {
    if (index < 0 || index >= static_cast<int>(data.size())) return;
    ResetPanel();
    // Set after ResetPanel, which puts it back to -1, and before Refresh, which would return
    // without a price if nothing were selected.
    selectedItemIndex = index;
    const StoreItem& item = data[static_cast<size_t>(index)];
    icon = item.icon;
    name = item.name;
    description = item.description;
    Refresh();
    // `quantity` depends on the seller: the player's count for an arena item, the coins received
    // for an exchange offer, and empty for a colour.
    switch (seller) {
        case InventorySeller::Items:
            quantity = std::to_string(Items() ? Items()->GetItemQuantity(item.id) : 0);
            break;
        case InventorySeller::Colors:
            // The colour comes from the item's id, not from its row: row 0 with id 7 shows colour
            // 7. An id outside the table leaves the white set by ResetPanel.
            if (item.id >= 0 && item.id < static_cast<int>(colorTable.size())) {
                descriptionColor = colorTable[static_cast<size_t>(item.id)];
                overrideColor = true;
            }
            break;
        case InventorySeller::Exchange:
            quantity = std::to_string(item.reward);
            break;
        case InventorySeller::None:
            break;
    }
    Changed();
}

// Touches only the price and the button, so it can be repeated while the window is open; the
// caller has to notify the view. A coin price enables the button whatever the balance, as a short
// balance is handled later through onPurchaseFail.
void GlobalInventoryManager::Refresh() {
    if (selectedItemIndex < 0 || selectedItemIndex >= static_cast<int>(data.size())) return;
    const GlobalPurchaseData& p = data[static_cast<size_t>(selectedItemIndex)].purchaseSettings;
    if (p.PurchaseType == GlobalPurchaseType::Advertising) {
        currencyIcon = VideoIcon();
        currencyValue.clear();
        purchaseInteractable = RewardedVideo::IsRewardLoaded();
    } else {
        currencyIcon = CurrencyIcon(p.Type);
        currencyValue = std::to_string(static_cast<int>(p.Price));
        purchaseInteractable = true;
    }
}

void GlobalInventoryManager::Purchase() {
    if (selectedItemIndex < 0 || selectedItemIndex >= static_cast<int>(data.size())) return;
    const GlobalPurchaseData& p = data[static_cast<size_t>(selectedItemIndex)].purchaseSettings;
    if (p.PurchaseType == GlobalPurchaseType::Advertising) {
        // One video buys one item; the item is the one chosen when the video started.
        const InventorySeller s = seller;
        const int chosen = selectedItemIndex;
        // The video ends after this call has returned, so the seller and row are captured by value
        // and compared then. The comparison is needed because the success action delivers whatever
        // is selected at that moment, which could be a different item.
        RewardedVideo::ShowRewarded([self = engine::Handle<GlobalInventoryManager>(this), s, chosen] {
            GlobalInventoryManager* m = self.get();
            if (!m || m->seller != s || m->selectedItemIndex != chosen) return;
            // The transaction spans the whole reward and is committed only after the success
            // action has returned.
            engine::PrefsDatabase::Transaction unit(engine::PrefsDatabase::Current());
            // The first call only builds the action and the second pair of parentheses runs it;
            // without that pair nothing would be delivered.
            m->onPurchaseSucess()();
            unit.Commit();
        });
        return;
    }
    if (p.PurchaseType == GlobalPurchaseType::Default && _purchaseHandler) _purchaseHandler->Purchase(p, this);
}

std::function<void()> GlobalInventoryManager::onPurchaseSucess() {
    return [self = engine::Handle<GlobalInventoryManager>(this)] {
        GlobalInventoryManager* m = self.get();
        // The index is checked when the action runs, not when it is built, because the list may
        // have been refilled in between.
        if (!m || m->selectedItemIndex < 0 || m->selectedItemIndex >= static_cast<int>(m->data.size())) return;
        const StoreItem& item = m->data[static_cast<size_t>(m->selectedItemIndex)];
        switch (m->seller) {
            case InventorySeller::Items:
                if (PlayerItem* items = Items()) {
                    items->ItemPurchased(item.id);
                    m->quantity = std::to_string(items->GetItemQuantity(item.id));
                }
                break;
            case InventorySeller::Colors:
                if (StaticComponents::instance && StaticComponents::instance->UserData)
                    StaticComponents::instance->UserData->SetNicknameColor(item.id);
                if (m->_characterStore) m->_characterStore->PaintCharacterName(item.id);
                // Kept after the last use of `item`, which refers into `data`: a callback that
                // reconfigures the window would leave that reference dangling.
                if (m->close) m->close();
                break;
            case InventorySeller::Exchange:
                if (CoinManager* coins = CoinManager::Registered()) coins->Add(item.rewardType, item.reward);
                break;
            case InventorySeller::None:
                break;
        }
        m->Changed();
    };
}

std::function<void()> GlobalInventoryManager::onPurchaseFail() {
    return [self = engine::Handle<GlobalInventoryManager>(this)] {
        if (GlobalInventoryManager* m = self.get(); m && m->onShortBalance) m->onShortBalance();
    };
}

// ---------------------------------------------------------------- the coin menu

void AdvertisingMenu::Configure() {
    if (openMenu) openMenu();
}

void AdvertisingMenu::OnSelect(int index) {
    if (index < 0 || index >= static_cast<int>(data.size())) return;
    // Stored before the confirmation opens, because Confirm takes no argument and depends on it.
    selectedIndex = index;
    if (openConfirmation) openConfirmation(data[static_cast<size_t>(index)]);
}

bool AdvertisingMenu::Confirm() {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(data.size())) return false;
    // True means that a video was started, not that coins were paid; Reward pays later.
    // `selectedIndex` has to stay on the confirmed entry until then, as the callback carries no
    // index of its own.
    return RewardedVideo::ShowRewarded([self = engine::Handle<AdvertisingMenu>(this)] {
        if (AdvertisingMenu* m = self.get()) m->Reward();
    });
}

// Run it once per finished video: the selection is not cleared, so each further call pays again.
// An entry with `Value` 5 adds 5 coins of its `Type`, and the prize notice follows.
void AdvertisingMenu::Reward() {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(data.size())) return;
    const CoinChoiceObject& entry = data[static_cast<size_t>(selectedIndex)];
    if (CoinManager* coins = CoinManager::Registered()) coins->Add(entry.Type, entry.Value);
    if (openPrize) openPrize(entry);
}

}  // namespace arena
