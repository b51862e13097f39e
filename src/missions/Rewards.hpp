#pragma once
// The reward kinds paid by missions, the daily reward, redeem codes and the roulette.
#include <functional>
#include <string>

#include "catalogue/ISlot.hpp"
#include "catalogue/PurchaseData.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

class CoinManager;

/// The services a reward is granted through.
struct RewardServices {
    /// The balances; null means the registry's coin manager.
    CoinManager* coinManager = nullptr;

    /// The services of the calling engine's registry.
    static RewardServices FromRegistry() { return {}; }
};

/// A reward (authored); shown in lists with its icon and description.
class BaseReward : public ISlot {
public:
    /// The reward's asset name (shown in the prize notice).
    std::string name;
    /// Picture of the reward (art descriptor name).
    std::string icon;
    /// Text of the reward.
    std::string description;

    ~BaseReward() override = default;
    std::string Icon() const override { return icon; }
    std::string Description() const override { return description; }

    /// Grants the reward through the registry's services, then runs `callback` when given.
    void Reward(const std::function<void()>& callback = {}) const {
        Reward(callback, RewardServices::FromRegistry());
    }
    /// Grants the reward through `services`, then runs `callback` when given.
    void Reward(const std::function<void()>& callback, const RewardServices& services) const;

protected:
    /// Grants the reward; false (logged) when it could not be granted.
    virtual bool Grant(const RewardServices& services) const = 0;
};

/// Makes a character owned ("PersonagemLiberado" + id).
class CharacterReward : public BaseReward {
public:
    /// The character's id.
    std::string id;

    /// Key of the ownership flag of a character.
    static std::string OwnershipKey(const std::string& characterId) {
        return "PersonagemLiberado" + characterId;
    }

protected:
    bool Grant(const RewardServices& services) const override;
};

/// Grants a character's form ("Transformacao" + id) and refreshes the character store when it is open.
class TransformationReward : public BaseReward {
public:
    /// The character's id.
    std::string id;
    /// The form index granted.
    int32_t transformation = 0;

    /// Key of the highest owned form of a character.
    static std::string FormKey(const std::string& characterId) { return "Transformacao" + characterId; }

protected:
    /// Stores the form, keeping a higher form the player already owns.
    bool Grant(const RewardServices& services) const override;
};

/// Adds coins to a balance.
class DiamondReward : public BaseReward {
public:
    /// The currency.
    CoinType coinType = CoinType::Yellow;
    /// The amount added.
    engine::GuardedInt value;

protected:
    bool Grant(const RewardServices& services) const override;
};

/// Adds one unit of an arena item ("ItemPurchased" + item id).
class BeanReward : public BaseReward {
public:
    /// The arena item's id.
    int32_t itemId = 0;

    /// Key of the stored count of an arena item.
    static std::string ItemKey(int itemId) { return "ItemPurchased" + std::to_string(itemId); }

protected:
    bool Grant(const RewardServices& services) const override;
};

}  // namespace arena
