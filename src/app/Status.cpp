/*
 * Gathers the state of several services into one JSON object, going through pointers held by the
 * registry. A null service still leaves its key in the result with a neutral value, while the
 * missions come from the stored preferences instead.
 */
#include "app/Status.hpp"

#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "economy/CoinManager.hpp"
#include "missions/GlobalMissionManager.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {

engine::Json CollectStatus(const StaticComponents& registry) {
    engine::Json j;
    j["installKey"] = registry.key;
    j["userNetworkData"] = registry.UserData ? registry.UserData->NetworkData().ToJson() : engine::Json();
    j["soundEnabled"] = registry.soundManager ? static_cast<bool>(registry.soundManager->SoundEnabled) : false;
    engine::Json balances = engine::Json::object();
    // Coins are keyed by name, so if two shared a name the later value would win.
    if (registry.coinManager)
        for (const CoinData& c : registry.coinManager->Data()) balances[c.Name()] = c.Value();
    j["balances"] = balances;
    // The accepted missions exactly as they are stored.
    auto stored = engine::ParseJson(engine::GuardedPrefs::GetString("missionData", "[]"));
    // Stored text that does not parse is reported as an empty array.
    j["missions"] = stored ? *stored : engine::Json::array();
    return j;
}

}  // namespace arena
