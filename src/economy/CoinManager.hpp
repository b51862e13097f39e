#pragma once
// The currency balances of the player (registry service `coinManager`).
#include <functional>
#include <string_view>
#include <vector>

#include "economy/CoinData.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace arena {

struct EconomyData;

/// Holds one balance per currency; every change is written through at once.
class CoinManager : public engine::Component {
public:
    /// Receives the currency and its new balance after every change.
    using ChangeListener = std::function<void(CoinType type, int value)>;

    /// The balances, one entry per currency (authored).
    std::vector<CoinData>& Data() { return data_; }
    const std::vector<CoinData>& Data() const { return data_; }

    /// The registry's coin manager of the calling engine, or null.
    static CoinManager* Registered();

    /// Replaces the balances with one entry per authored currency (not loaded yet).
    void Configure(const EconomyData& economy);
    /// Adds one balance entry (not loaded yet).
    CoinData& AddCurrency(CoinData coin);

    /// Loads every balance with the install key, in list order.
    void Load(std::string_view key);
    /// The first balance of that currency, or null.
    CoinData* GetData(CoinType type);
    const CoinData* GetData(CoinType type) const;

    /// The balance of a currency (0 for one that has no entry).
    int Get(CoinType type) const;
    /// Adds to a currency's balance; false (logged) when the currency has no entry or `amount` < 0.
    bool Add(CoinType type, int amount);
    /// Pays `amount` when the balance covers it; false (nothing paid) otherwise.
    bool Spend(CoinType type, int amount);

    /// Subscribes to balance changes; the subscription ends with `owner` (null: until Unsubscribe).
    int Subscribe(const engine::Object* owner, ChangeListener listener);
    /// Ends a subscription.
    void Unsubscribe(int subscription);

private:
    void Wire(CoinData& coin);
    void Notify(const CoinData& coin);

    struct Listener {
        int id;
        bool hasOwner;
        engine::Handle<engine::Object> owner;
        ChangeListener fn;
    };
    std::vector<CoinData> data_;
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace arena
