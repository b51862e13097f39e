#pragma once
// The upgrade service: the authored upgrades and the selected character's levels.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Upgrade.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class Character;

/// The upgrade component of the registry object. Levels live in GuardedPrefs under each upgrade's
/// `Key` immediately followed by the character id; the list here caches the selected character's.
class UpgradeManager : public engine::Component {
public:
    /// The authored upgrades (owned by the loaded catalogue data); the order fixes every list below.
    std::vector<const Upgrade*> database;
    /// One level per `database` entry, in the same order, after a load.
    std::vector<arena::UpgradeData> upgradeData;
    /// The character the player has selected, or null (set by whoever wires the profile to this
    /// manager; unset means no character is selected).
    std::function<const Character*()> selectedCharacter;

    /// Points `database` at every upgrade of `upgrades`, in order.
    void SetDatabase(const std::vector<Upgrade>& upgrades);

    /// The authored upgrades.
    const std::vector<const Upgrade*>& Database() const { return database; }
    /// The cached levels.
    const std::vector<arena::UpgradeData>& UpgradeData() const { return upgradeData; }

    /// Loads the levels of the profile's selected character (nothing happens without one).
    void LoadUpgradeData();
    /// Rebuilds the level list for the character `id`.
    void Load(const std::string& id);
    /// The cached level of `type`; 0 with the log line "Fail to find upgradeData" when there is none.
    int GetUpgradeValue(AttributeType type) const;
    /// The gain per level of the first upgrade of `type`; 0 when there is none.
    float GetUpgradeFactor(AttributeType type) const;
    /// The gains: (type, factor x level) per level entry and matching upgrade.
    std::vector<UpgradeFactor> GetUpgradeFactor() const;
    /// The upgrade record: (type, level) per level entry and matching upgrade.
    std::vector<UpgradeFactor> GetUpgradeValue() const;
    /// Raises the selected character's stored level of `type` by one and updates the cache.
    void OnPurchase(AttributeType type);

    /// Purchasable steps of the upgrade of `type`; −1 when none is sold.
    int StepsOf(AttributeType type) const {
        const Upgrade* u = GetUpgrade(type);
        return u ? u->Max() : -1;
    }

    /// The character id whose levels are cached (empty before the first load).
    const std::string& LoadedCharacterId() const { return loadedId_; }

private:
    const Upgrade* GetUpgrade(AttributeType type) const;
    arena::UpgradeData* GetUpgradeData(AttributeType type);
    const arena::UpgradeData* GetUpgradeData(AttributeType type) const;
    static std::string StorageKey(const Upgrade& upgrade, const std::string& characterId);

    std::string loadedId_;
};

}  // namespace arena
