/*
 * Runs one coin purchase from checks to payment to outcome. The store supplies the callbacks, the
 * balance entry decides whether the price is covered, and the scene's display is refreshed last if
 * it exists.
 */
#include "economy/GlobalPurchaseHandler.hpp"

#include "core/SceneRegistries.hpp"
#include "economy/CoinManager.hpp"
#include "economy/LojaHUD.hpp"
#include "platform/core/Log.hpp"

namespace arena {

CoinManager* GlobalPurchaseHandler::Coins() const {
    return coinManager ? coinManager : CoinManager::Registered();
}

LojaHUD* GlobalPurchaseHandler::StoreHud() {
    LojaComponents* store = LojaComponents::instance;
    return store ? store->lojaHUD : nullptr;
}

bool GlobalPurchaseHandler::Purchase(const GlobalPurchaseData& data, IGlobalPurchase* IPurchase) {
    _IPurchase = IPurchase;
    if (!IPurchase) {
        engine::Debug::LogError("purchase without a store ignored");
        return false;
    }
    const int price = data.Price;
    if (price < 0) {
        engine::Debug::LogError("purchase with a negative price refused");
        return false;
    }
    CoinManager* coins = Coins();
    CoinData* balance = coins ? coins->GetData(data.Type) : nullptr;
    if (!balance) {
        engine::Debug::LogError("no balance for currency " + std::to_string(static_cast<int>(data.Type)) +
                                "; purchase refused");
        return false;
    }
    bool isShort = false;
    if (!balance->Compare(isShort, price)) {
        // Callbacks are fetched only once the outcome is known, and an empty one is skipped.
        if (auto fail = IPurchase->onPurchaseFail()) fail();
        return false;
    }
    // The price is taken before the store grants anything, so the success callback runs against
    // the reduced balance.
    balance->Decrease(price);
    if (auto success = IPurchase->onPurchaseSucess()) success();
    // Looked up after the callback, so the text also reflects coins the callback itself moved in
    // this currency.
    if (LojaHUD* hud = StoreHud()) hud->UpdateGUI(data.Type);
    return true;
}

}  // namespace arena
