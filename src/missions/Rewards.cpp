/*
 * Pays out rewards: Reward runs the kind's Grant, which stores ownership, a form or an item count
 * in the guarded prefs, or adds coins to a balance.
 */
#include "missions/Rewards.hpp"

#include <algorithm>
#include <limits>

#include "economy/CoinManager.hpp"
#include "economy/StoreHooks.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {

void BaseReward::Reward(const std::function<void()>& callback, const RewardServices& services) const {
    // A failed grant is only logged; the callback still runs, so callers cannot take it as proof
    // of payment.
    if (!Grant(services)) engine::Debug::LogError("reward \"" + name + "\" could not be granted");
    if (callback) callback();
}

bool CharacterReward::Grant(const RewardServices&) const {
    return engine::GuardedPrefs::SetBool(OwnershipKey(id), true);
}

bool TransformationReward::Grant(const RewardServices&) const {
    const std::string key = FormKey(id);
    // A reward never takes away a form the player already owns.
    const int owned = engine::GuardedPrefs::GetInt(key, 0);
    // For a player owning form 3, a reward of form 2 writes nothing and still succeeds.
    if (owned < transformation && !engine::GuardedPrefs::SetInt(key, transformation)) return false;
    CharacterStoreHook::OnFinishMission();
    return true;
}

bool DiamondReward::Grant(const RewardServices& services) const {
    CoinManager* coins = services.coinManager ? services.coinManager : CoinManager::Registered();
    CoinData* balance = coins ? coins->GetData(coinType) : nullptr;
    if (!balance) {
        engine::Debug::LogError("Coin not found: " + std::to_string(static_cast<int>(coinType)));
        return false;
    }
    balance->Increase(static_cast<int>(value));
    return true;
}

bool BeanReward::Grant(const RewardServices&) const {
    const std::string key = ItemKey(itemId);
    const int count = engine::GuardedPrefs::GetInt(key, 0);
    // A negative stored count is treated as 0, so -4 becomes 1, and the maximum int stays put,
    // since adding 1 would overflow.
    const int next = count < std::numeric_limits<int>::max() ? std::max(count, 0) + 1 : count;
    return engine::GuardedPrefs::SetInt(key, next);
}

}  // namespace arena
