#pragma once
// The one purchase path that pays with coins (a component of each store screen).
#include "catalogue/PurchaseData.hpp"
#include "economy/IGlobalPurchase.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class CoinManager;
class LojaHUD;

/// Pays a price in coins and reports the outcome to the store that asked.
class GlobalPurchaseHandler : public engine::Component {
public:
    /// The store of the purchase under way.
    IGlobalPurchase* _IPurchase = nullptr;
    /// The balances paid from; null means the registry's coin manager.
    CoinManager* coinManager = nullptr;

    /// Pays `data.Price` in `data.Type`: on a short balance runs `onPurchaseFail` and pays nothing;
    /// otherwise subtracts the price, runs `onPurchaseSucess` and refreshes the store's balance
    /// display. True when the price was paid. A purchase without a store, with a negative price or in
    /// a currency that has no balance is refused (logged) and runs neither callback.
    bool Purchase(const GlobalPurchaseData& data, IGlobalPurchase* IPurchase);

private:
    CoinManager* Coins() const;
    /// The store scene's balance display, when that scene's registry exists.
    static LojaHUD* StoreHud();
};

}  // namespace arena
