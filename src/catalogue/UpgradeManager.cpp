/*
 * Keeps the levels of one character in memory beside the authored upgrades and derives the gains
 * and the upgrade record from both. SetDatabase must run before a load, because Load makes one
 * level entry per upgrade it finds there. Queries then read the cache alone, while OnPurchase
 * writes to storage first and the cache second. Changing the selected character does not refresh
 * the cache; that takes another load.
 */
#include "catalogue/UpgradeManager.hpp"

#include <algorithm>

#include "catalogue/Character.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {

// Stores addresses of the vector's elements, so `upgrades` must outlive their use here and must
// not reallocate. Cached levels stay as they were until the next load.
void UpgradeManager::SetDatabase(const std::vector<Upgrade>& upgrades) {
    database.clear();
    for (const auto& u : upgrades) database.push_back(&u);
}

std::string UpgradeManager::StorageKey(const Upgrade& upgrade, const std::string& characterId) {
    return upgrade.Key + characterId;
}

void UpgradeManager::LoadUpgradeData() {
    const Character* character = selectedCharacter ? selectedCharacter() : nullptr;
    if (!character) {
        engine::Debug::LogWarning("upgrade levels not loaded: no character is selected");
        return;
    }
    Load(character->id);
}

void UpgradeManager::Load(const std::string& id) {
    upgradeData.clear();
    for (const Upgrade* u : database) {
        if (!u) continue;
        // A level that was never stored reads as 0.
        upgradeData.emplace_back(u->Type, engine::GuardedPrefs::GetInt(StorageKey(*u, id), 0));
    }
    loadedId_ = id;
}

const Upgrade* UpgradeManager::GetUpgrade(AttributeType type) const {
    for (const Upgrade* u : database)
        if (u && u->Type == type) return u;
    return nullptr;
}

arena::UpgradeData* UpgradeManager::GetUpgradeData(AttributeType type) {
    for (auto& e : upgradeData)
        if (e.Type() == type) return &e;
    return nullptr;
}

const arena::UpgradeData* UpgradeManager::GetUpgradeData(AttributeType type) const {
    for (const auto& e : upgradeData)
        if (e.Type() == type) return &e;
    return nullptr;
}

int UpgradeManager::GetUpgradeValue(AttributeType type) const {
    const arena::UpgradeData* e = GetUpgradeData(type);
    if (!e) {
        engine::Debug::Log("Fail to find upgradeData");
        return 0;
    }
    return e->Value();
}

float UpgradeManager::GetUpgradeFactor(AttributeType type) const {
    const Upgrade* u = GetUpgrade(type);
    return u ? u->factor : 0.0f;
}

std::vector<UpgradeFactor> UpgradeManager::GetUpgradeFactor() const {
    std::vector<UpgradeFactor> gains;
    // A factor of 0.5 at level 3 gives a gain of 1.5. The cached level is used as it is, without
    // the limit that the upgrade record applies.
    for (const auto& e : upgradeData)
        for (const Upgrade* u : database)
            if (u && u->Type == e.Type()) gains.emplace_back(e.Type(), u->factor * static_cast<float>(e.Value()));
    return gains;
}

std::vector<UpgradeFactor> UpgradeManager::GetUpgradeValue() const {
    std::vector<UpgradeFactor> record;
    for (const auto& e : upgradeData)
        for (const Upgrade* u : database)
            if (u && u->Type == e.Type())
                record.emplace_back(e.Type(), static_cast<float>(std::clamp(e.Value(), 0, u->Max())));
    return record;
}

// Each lookup that can fail comes before the write, so an early return leaves both storage and
// cache untouched. The levels must have been loaded, or there is no entry to update.
void UpgradeManager::OnPurchase(AttributeType type) {
    const Upgrade* u = GetUpgrade(type);
    if (!u) {
        engine::Debug::Log("Fail to find upgrade");
        return;
    }
    arena::UpgradeData* e = GetUpgradeData(type);
    if (!e) {
        engine::Debug::Log("Fail to find upgradeData");
        return;
    }
    const Character* character = selectedCharacter ? selectedCharacter() : nullptr;
    if (!character) {
        engine::Debug::LogWarning("upgrade not raised: no character is selected");
        return;
    }
    // The stored level is the truth; the cached entry may be stale.
    const std::string key = StorageKey(*u, character->id);
    const int level = engine::GuardedPrefs::GetInt(key, 0) + 1;
    if (!engine::GuardedPrefs::SetInt(key, level)) {
        engine::Debug::LogError("upgrade level could not be stored under \"" + key + "\"");
        return;
    }
    // Reached only once the level is stored, so a failed write leaves the cache at its old value.
    e->SetValue(level);
}

}  // namespace arena
