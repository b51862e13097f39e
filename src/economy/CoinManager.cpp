/*
 * Holds the balances of the configured currencies, routes reads, additions and payments to them by
 * type, and passes balance changes on to subscribers. Configure builds the list and Load then
 * fills it under the install key. Both wire the entries to Notify, so loading already tells the
 * listeners.
 */
#include "economy/CoinManager.hpp"

#include "core/StaticComponents.hpp"
#include "economy/EconomyLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace arena {

CoinManager* CoinManager::Registered() {
    StaticComponents* registry = StaticComponents::instance;
    return registry ? registry->coinManager : nullptr;
}

void CoinManager::Configure(const EconomyData& economy) {
    data_.clear();
    for (const CurrencyDefinition& currency : economy.currencies)
        AddCurrency(CoinData(currency.name, currency.type, currency.property, currency.startingBalance));
}

// The returned reference, like a pointer from GetData, holds only until the list next grows or is
// rebuilt.
CoinData& CoinManager::AddCurrency(CoinData coin) {
    data_.push_back(std::move(coin));
    // The vector may have moved every entry: re-bind them all to this manager.
    for (CoinData& c : data_) Wire(c);
    return data_.back();
}

void CoinManager::Wire(CoinData& coin) {
    // The callback captures this manager's address, so the manager must stay in place while its
    // entries can change.
    coin.SetChangeCallback([this](const CoinData& changed) { Notify(changed); });
}

void CoinManager::Load(std::string_view key) {
    for (CoinData& coin : data_) {
        Wire(coin);
        coin.Load(key);
    }
}

CoinData* CoinManager::GetData(CoinType type) {
    // If two entries share a type, the first one added is used.
    for (CoinData& coin : data_)
        if (coin.Type() == type) return &coin;
    return nullptr;
}

const CoinData* CoinManager::GetData(CoinType type) const {
    for (const CoinData& coin : data_)
        if (coin.Type() == type) return &coin;
    return nullptr;
}

int CoinManager::Get(CoinType type) const {
    const CoinData* coin = GetData(type);
    return coin ? coin->Value() : 0;
}

bool CoinManager::Add(CoinType type, int amount) {
    CoinData* coin = GetData(type);
    // A negative amount would make this a deduction that bypasses the balance check in Spend.
    if (!coin || amount < 0) {
        engine::Debug::LogWarning(std::string("cannot add ") + std::to_string(amount) + " to currency " +
                                  std::to_string(static_cast<int>(type)));
        return false;
    }
    coin->Increase(amount);
    return true;
}

bool CoinManager::Spend(CoinType type, int amount) {
    CoinData* coin = GetData(type);
    // A negative amount would pass the comparison below and raise the balance.
    if (!coin || amount < 0) return false;
    bool isShort = false;
    // Has to come before Decrease, which does not stop at zero: with 50 held, spending 50 leaves
    // 0, while spending 51 changes nothing.
    if (!coin->Compare(isShort, amount)) return false;
    coin->Decrease(amount);
    return true;
}

int CoinManager::Subscribe(const engine::Object* owner, ChangeListener listener) {
    const int id = nextListener_++;
    // Whether an owner was given is stored apart from the handle, because an empty handle alone
    // could mean no owner or a destroyed one. Listeners without an owner stay until Unsubscribe.
    listeners_.push_back({id, owner != nullptr, engine::Handle<engine::Object>(owner), std::move(listener)});
    return id;
}

void CoinManager::Unsubscribe(int subscription) {
    std::erase_if(listeners_, [subscription](const Listener& l) { return l.id == subscription; });
}

void CoinManager::Notify(const CoinData& coin) {
    std::erase_if(listeners_, [](const Listener& l) { return l.hasOwner && !l.owner; });
    // A listener may subscribe or unsubscribe while being told: walk a copy.
    const std::vector<Listener> listeners = listeners_;
    // The owner is tested again because an earlier listener in this walk may have destroyed it. A
    // listener unsubscribed during the walk is still in the copy and is told this one time.
    for (const Listener& l : listeners)
        if (l.fn && (!l.hasOwner || l.owner)) l.fn(coin.Type(), coin.Value());
}

}  // namespace arena
