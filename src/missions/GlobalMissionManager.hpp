#pragma once
// The mission service of the registry (`Mission`): accepted missions, defeat counting, completion.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "missions/GlobalMissionProgress.hpp"
#include "missions/MissionDatabase.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class Character;
class CoinManager;
class UserData;

/// The accepted missions and their progress, persisted in the guarded preferences.
class GlobalMissionManager : public engine::Component {
public:
    /// Key of the stored list of accepted missions (JSON).
    static constexpr const char* kDataKey = "missionData";
    /// Prefix of the key of a mission's current step ("missionIndex" + Id + type name).
    static constexpr const char* kIndexKeyPrefix = "missionIndex";
    /// Where a damaged stored list is copied before it is replaced by what could be read of it.
    static constexpr const char* kDamagedDataKey = "missionDataDamaged";

    /// The catalogue (authored).
    const MissionDatabase* database = nullptr;
    /// The accepted missions, in acceptance order.
    std::vector<GlobalMissionProgress> data;
    /// The profile whose selected character counts defeats; null means the registry's.
    arena::UserData* userData = nullptr;
    /// The balances rewards are paid into; null means the registry's.
    CoinManager* coinManager = nullptr;
    /// Lets the K key count one defeat without a map (a development aid; off in a normal game).
    bool debugKeyEnabled = false;

    /// The registry's mission service of the calling engine, or null.
    static GlobalMissionManager* Registered();

    /// Reads the accepted missions back. Entries of missions no longer in the catalogue or without a
    /// step left are dropped; a damaged stored list keeps every entry that can still be read, and the
    /// damaged text is kept under kDamagedDataKey.
    void Load();
    /// Stores the accepted missions.
    void Save();

    /// The key of a mission's stored step.
    static std::string StepKey(const GlobalMission& mission);
    /// The mission's stored step (0 when none; a negative stored value reads as 0).
    int Step(const GlobalMission& mission) const;
    /// A step is left to play: Step ≤ number of steps − 1.
    bool MissionAvaiable(const GlobalMission& mission) const;

    /// Accepts a mission at its stored step; refusals are logged. True when it was accepted.
    bool Register(int id);
    /// Drops an accepted mission and its scores ("Progress not found" is logged when not accepted).
    void DeRegister(int id);
    /// Pays the rewards of a finished mission's step, moves a non-looping mission to its next step and
    /// drops it from the accepted ones. Returns the paid rewards, or null (logged) for a mission that is
    /// not in the catalogue, not accepted or not finished. `callback` is not used.
    const std::vector<std::shared_ptr<BaseReward>>* CompleteMission(
        int id, const std::function<void()>& callback = {});

    /// The progress of an accepted mission, or null.
    const GlobalMissionProgress* GetProgress(int id) const;
    /// The accepted mission of that type, or null.
    const GlobalMission* GetMissionInProgress(GlobalMissionType type) const;
    /// Whether an accepted mission has met all its targets (logged false outside the catalogue or
    /// when not accepted).
    bool IsFinishedMission(const GlobalMission* mission) const;
    /// Whether any accepted mission is finished.
    bool IsFinishedMission() const;
    /// The ids of the accepted missions that are finished, in acceptance order.
    std::vector<int> FinishedMissionIds() const;

    /// Counts one defeat of an opponent by the player, played with `character` (null: the profile's
    /// selected character) on the map `mapId` (none: no map), towards every accepted mission.
    void InsertScore(const Character* character = nullptr, std::optional<int> mapId = std::nullopt);

    /// The development aid: the K key counts one defeat without a map.
    void Update() override;

private:
    const GlobalMission* Find(int id) const;
    GlobalMissionProgress* FindProgress(int id);
    CoinManager* Coins() const;
    const Character* SelectedCharacter() const;
};

}  // namespace arena
