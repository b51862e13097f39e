#pragma once
// The store's windows besides the character store: the upgrade store, the shared item window with
// its three sellers (arena items, nickname colours, currency exchange) and the video coin menu.
// Each keeps what its window shows; the scene's views copy it into their controls.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Upgrade.hpp"
#include "economy/GlobalPurchaseHandler.hpp"
#include "economy/IGlobalPurchase.hpp"
#include "economy/StoreData.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace arena {

class CharacterStore;

/// The upgrade window: the authored upgrades, the chosen one's level bar and the next step's price.
class UpgradeStore : public engine::Component, public IGlobalPurchase {
public:
    GlobalPurchaseHandler* _purchaseHandler = nullptr;
    CharacterStore* _characterStore = nullptr;
    /// Closes the window, then opens the video coin menu (a short balance).
    std::function<void()> onShortBalance;
    std::function<void()> onChanged;

    const Upgrade* selectedUpgrade = nullptr;
    /// The chosen upgrade's level.
    int upgrade = 0;
    /// What the window shows.
    std::string name;
    /// Level shown on the bar (-1: nothing chosen), of `steps`.
    int barLevel = -1;
    int steps = 0;
    bool complete = false;
    bool purchaseInteractable = false;
    std::string purchasePrice, purchaseIcon;

    /// The authored upgrades, in order.
    std::vector<const Upgrade*> Database() const;
    void OnChoice(int index);
    void Configure();
    void Purchase();
    /// Empties the panel (the window closed).
    void Reset();

    std::function<void()> onPurchaseSucess() override;
    std::function<void()> onPurchaseFail() override;

private:
    void DisablePurchase();
    void Changed() {
        if (onChanged) onChanged();
    }
};

/// Who fills the shared item window.
enum class InventorySeller { None, Items, Colors, Exchange };

/// The shared item window: the list of one seller's items, the chosen one's panel and its price.
class GlobalInventoryManager : public engine::Component, public IGlobalPurchase {
public:
    GlobalPurchaseHandler* _purchaseHandler = nullptr;
    CharacterStore* _characterStore = nullptr;
    const StoreData* store = nullptr;
    /// Names, descriptions and icons of the arena items (items.json).
    std::vector<StoreItem> arenaItems;
    /// Colours of the colour table (others.json), for painting descriptions.
    std::vector<engine::Color> colorTable;
    std::function<void()> onShortBalance;
    std::function<void()> onChanged;
    /// The language the items' texts are shown in.
    int language = 0;
    /// Closes the window (a colour bought).
    std::function<void()> close;

    InventorySeller seller = InventorySeller::None;
    /// The seller's items.
    std::vector<StoreItem> data;
    int selectedItemIndex = -1;
    // The panel.
    std::string icon, name, description, quantity, currencyIcon, currencyValue;
    bool purchaseInteractable = false;
    bool overrideColor = false;
    engine::Color descriptionColor = engine::Color::White();

    /// Fills the window for a seller (the panel starts empty).
    void Configure(InventorySeller seller);
    void ConfigurePurchaseItem(int index);
    void Purchase();
    void ResetPanel();
    /// The buy button follows the video's readiness for items paid with a video.
    void Refresh();

    std::function<void()> onPurchaseSucess() override;
    std::function<void()> onPurchaseFail() override;

private:
    void Changed() {
        if (onChanged) onChanged();
    }
};

/// The video coin menu: one entry per coin reward; confirming shows a rewarded video and a video
/// watched to its end pays the entry's coins.
class AdvertisingMenu : public engine::Component {
public:
    std::vector<CoinChoiceObject> data;
    int selectedIndex = -1;
    /// Opens the menu window / the confirmation / the prize notice (the views).
    std::function<void()> openMenu;
    std::function<void(const CoinChoiceObject&)> openConfirmation;
    std::function<void(const CoinChoiceObject&)> openPrize;

    void Open() { Configure(); }
    void Configure();
    void OnSelect(int index);
    /// The confirmation's button: shows a video; false when none is ready.
    bool Confirm();
    /// A video watched to its end: pays the chosen entry.
    void Reward();
};

}  // namespace arena
