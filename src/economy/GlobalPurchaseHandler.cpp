/*
 * Takes a purchase from a store, checks it against the balance of its currency, and either runs
 * the store's fail callback or pays and runs its success callback. Payment and grant share one
 * preferences transaction, so the store's callback writes its grant while that transaction is
 * open. The balance display is refreshed after the commit, or after the balance is reloaded.
 */
#include "economy/GlobalPurchaseHandler.hpp"

#include "core/SceneRegistries.hpp"
#include "economy/CoinManager.hpp"
#include "economy/LojaHUD.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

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
    // Subtracting a negative price would add coins: a price of -10 would turn a balance of 50 into
    // 60.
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
    // With a balance of 50, a price of 80 ends here with 50 untouched, while a price of 30 goes on
    // and leaves 20.
    if (!balance->Compare(isShort, price)) {
        if (auto fail = IPurchase->onPurchaseFail()) fail();
        return false;
    }
    // Paying and granting are one unit of the saved data: a crash between the two loses neither the
    // coins nor the thing, and a grant that cannot be stored gives the coins back.
    {
        engine::PrefsDatabase::Transaction unit(engine::PrefsDatabase::Current());
        balance->Decrease(price);
        if (auto success = IPurchase->onPurchaseSucess()) success();
        if (unit.active() && !unit.Commit()) {
            // Decrease has already lowered the balance in memory, so it is read again from storage
            // under its remembered install key.
            balance->Load(balance->Key());
            engine::Debug::LogError("the purchase could not be stored; nothing was paid");
            if (LojaHUD* hud = StoreHud()) hud->UpdateGUI(data.Type);
            return false;
        }
    }
    if (LojaHUD* hud = StoreHud()) hud->UpdateGUI(data.Type);
    return true;
}

}  // namespace arena
