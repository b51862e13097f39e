/*
 * Tracks accepted missions as progress entries in `data` and keeps them in guarded preferences as
 * one JSON list, beside a separate step number per mission. Load rebuilds the entries and attaches
 * each to its catalogue mission; Register adds an entry at the mission's stored step, InsertScore
 * raises its scores after a defeat, and CompleteMission advances the step, pays the rewards and
 * removes the entry. At most one mission per type is in progress at a time. The catalogue must be
 * set before Load or Save, which otherwise refuse to touch the store.
 */
#include "missions/GlobalMissionManager.hpp"

#include <algorithm>
#include <set>

#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {

GlobalMissionManager* GlobalMissionManager::Registered() {
    StaticComponents* registry = StaticComponents::instance;
    return registry ? registry->Mission : nullptr;
}

const GlobalMission* GlobalMissionManager::Find(int id) const {
    return database ? database->GetData(id) : nullptr;
}

GlobalMissionProgress* GlobalMissionManager::FindProgress(int id) {
    for (GlobalMissionProgress& entry : data)
        if (entry.id == id) return &entry;
    return nullptr;
}

const GlobalMissionProgress* GlobalMissionManager::GetProgress(int id) const {
    for (const GlobalMissionProgress& entry : data)
        if (entry.id == id) return &entry;
    return nullptr;
}

CoinManager* GlobalMissionManager::Coins() const {
    return coinManager;
}

// A profile set on this manager wins over the one in the static registry; without either the
// result is null.
const Character* GlobalMissionManager::SelectedCharacter() const {
    const arena::UserData* profile = userData;
    if (!profile && StaticComponents::instance) profile = StaticComponents::instance->UserData;
    return profile ? profile->SelectedCharacter() : nullptr;
}

// Works in three passes: parse the text, drop entries that no longer fit the catalogue, then
// remove duplicates. The store is rewritten only if damage was found. An entry dropped because its
// mission is gone or has no step left does not count as damage, so it stays in the stored list
// until the next Save.
void GlobalMissionManager::Load() {
    data.clear();
    if (!database) {
        engine::Debug::LogError("missions: no mission catalogue; stored progress left untouched");
        return;
    }
    const std::string text = engine::GuardedPrefs::GetString(kDataKey, "");
    if (text.empty()) return;

    MissionProgressRead read = MissionProgressFromJson(text);
    bool damaged = !read.readable || !read.problems.empty();
    if (!read.readable)
        engine::Debug::LogError("missions: the stored list is not a JSON list; no mission is accepted");
    for (const std::string& problem : read.problems) engine::Debug::LogWarning("missions: stored " + problem);
    data = std::move(read.entries);

    // From the last entry to the first: drop what the catalogue no longer has, re-attach the rest.
    for (size_t i = data.size(); i-- > 0;) {
        // Going backwards, an erase shifts only entries already visited. It also invalidates this
        // reference, so each dropping branch continues at once.
        GlobalMissionProgress& entry = data[i];
        const GlobalMission* mission = Find(entry.id);
        if (!mission) {
            engine::Debug::Log("missions: mission " + std::to_string(entry.id) +
                               " is no longer in the catalogue; its progress was dropped");
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const int step = Step(*mission);
        if (!MissionAvaiable(*mission)) {
            engine::Debug::LogWarning("missions: mission " + std::to_string(entry.id) +
                                      " has no step left; its progress was dropped");
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // For example, an entry accepted at step 1 whose mission now stands at step 2 is dropped,
        // so step 1 cannot be completed again.
        if (entry.index != step) {
            // Only an interrupted completion (or an edited store) leaves the entry on another step than the
            // stored one: its scores belong to a step already paid, so the acceptance ends as completion
            // does.
            engine::Debug::LogWarning("missions: mission " + std::to_string(entry.id) +
                                      " was stored at step " + std::to_string(entry.index) +
                                      " but stands at step " + std::to_string(step) +
                                      "; its progress was dropped");
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
            damaged = true;
            continue;
        }
        // Attaches the catalogue mission; the duplicate pass below reads entry.property without a
        // null check and depends on this.
        entry.Register(*mission, step);
    }

    // One entry per mission and per type, the earliest accepted kept.
    std::set<int> ids;
    std::set<GlobalMissionType> types;
    // Runs front to back so that the earliest entry wins. The index moves only when an entry is
    // kept, because an erase pulls the next one into the same position.
    for (size_t i = 0; i < data.size();) {
        const GlobalMissionProgress& entry = data[i];
        if (!ids.insert(entry.id).second || !types.insert(entry.property->Type).second) {
            engine::Debug::LogWarning(
                "missions: mission " + std::to_string(entry.id) +
                " is stored twice or beside another of its type; the later entry was dropped");
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
            damaged = true;
        } else {
            ++i;
        }
    }

    if (damaged) {
        // The raw text must be copied before Save overwrites the main key. The copy has a single
        // key, so a later damaged load replaces it.
        engine::GuardedPrefs::SetString(kDamagedDataKey, text);
        engine::Debug::LogWarning(std::string("missions: the damaged stored list was kept under \"") +
                                  kDamagedDataKey + "\"");
        Save();
    }
}

// Without a catalogue Load leaves `data` empty, and storing that would wipe the player's progress.
void GlobalMissionManager::Save() {
    if (!database) {
        engine::Debug::LogError("missions: no mission catalogue; progress not stored");
        return;
    }
    if (!engine::GuardedPrefs::SetString(kDataKey, MissionProgressToJson(data)))
        engine::Debug::LogError("missions: progress could not be stored");
}

// Both the id and the type name are part of the key, so changing either in the catalogue leaves
// the old step behind and the mission starts again at 0.
std::string GlobalMissionManager::StepKey(const GlobalMission& mission) {
    return std::string(kIndexKeyPrefix) + std::to_string(mission.Id) + GlobalMissionTypeName(mission.Type);
}

// The result has no upper limit here: a value equal to the number of steps means the mission is
// used up, which MissionAvaiable tests.
int GlobalMissionManager::Step(const GlobalMission& mission) const {
    const int step = engine::GuardedPrefs::GetInt(StepKey(mission), 0);
    if (step < 0) {
        engine::Debug::LogWarning("missions: stored step " + std::to_string(step) + " of mission " +
                                  std::to_string(mission.Id) + " read as 0");
        return 0;
    }
    return step;
}

bool GlobalMissionManager::MissionAvaiable(const GlobalMission& mission) const {
    // With three steps, 0 to 2 pass and 3 fails. The size is cast before the subtraction so that a
    // mission without steps gives -1 and fails at step 0, instead of wrapping to a huge unsigned
    // number.
    return Step(mission) <= static_cast<int>(mission.Data.size()) - 1;
}

// Refuses a second mission of a type already in progress, even under another id. The new entry
// starts at the stored step, so a mission accepted again after completion continues with its next
// step.
bool GlobalMissionManager::Register(int id) {
    const GlobalMission* mission = Find(id);
    if (!mission) {
        engine::Debug::Log("mission not found");
        return false;
    }
    if (GetMissionInProgress(mission->Type)) {
        engine::Debug::Log("Already on mission Type");
        return false;
    }
    if (GetProgress(id)) {
        engine::Debug::Log("Already registred");
        return false;
    }
    if (!MissionAvaiable(*mission)) return false;
    GlobalMissionProgress entry(id);
    entry.Register(*mission, Step(*mission));
    data.push_back(std::move(entry));
    Save();
    return true;
}

void GlobalMissionManager::DeRegister(int id) {
    auto it =
        std::find_if(data.begin(), data.end(), [id](const GlobalMissionProgress& e) { return e.id == id; });
    if (it == data.end())
        engine::Debug::Log("Progress not found");
    else
        data.erase(it);
    // Runs even when no entry was found, so the list is written in either case.
    Save();
}

// Returns the paid rewards, or null when nothing was paid. The pointer leads into the catalogue,
// not into the progress entry, so it outlives the removal of that entry.
const std::vector<std::shared_ptr<BaseReward>>* GlobalMissionManager::CompleteMission(
    int id, const std::function<void()>& /*callback*/) {
    const GlobalMission* mission = Find(id);
    if (!mission) {
        engine::Debug::Log("mission not found");
        return nullptr;
    }
    GlobalMissionProgress* entry = FindProgress(id);
    if (!entry) {
        engine::Debug::Log("Progress not found");
        return nullptr;
    }
    // Rewards are paid for met targets only, whoever asks.
    if (!entry->AsFinishedMission()) {
        engine::Debug::Log("Mission not finished");
        return nullptr;
    }
    const GlobalInternalMission* step = mission->GetInternalData(entry->index);
    // The step is advanced before paying: if the run stops after this is stored but before the
    // entry is removed, Load finds the mismatch and drops the entry, so the step is not paid
    // twice. A looping mission keeps its step and can be accepted again at the same one.
    if (!mission->Loop) engine::GuardedPrefs::SetInt(StepKey(*mission), Step(*mission) + 1);
    RewardServices services;
    services.coinManager = Coins();
    for (const std::shared_ptr<BaseReward>& reward : step->Reward)
        if (reward) reward->Reward({}, services);
    // Erases from `data`, so `entry` must not be used after this call.
    DeRegister(id);
    return &step->Reward;
}

// Entries not attached to a catalogue mission are skipped, so they do not block their type.
const GlobalMission* GlobalMissionManager::GetMissionInProgress(GlobalMissionType type) const {
    for (const GlobalMissionProgress& entry : data)
        if (entry.property && entry.property->Type == type) return entry.property;
    return nullptr;
}

// Only the id of the given mission is used; the answer comes from the stored entry with that id.
bool GlobalMissionManager::IsFinishedMission(const GlobalMission* mission) const {
    if (!mission || !Find(mission->Id)) {
        engine::Debug::Log("Mission not found");
        return false;
    }
    const GlobalMissionProgress* entry = GetProgress(mission->Id);
    if (!entry) {
        engine::Debug::Log("Progress not found");
        return false;
    }
    return entry->AsFinishedMission();
}

bool GlobalMissionManager::IsFinishedMission() const {
    for (const GlobalMissionProgress& entry : data)
        if (entry.AsFinishedMission()) return true;
    return false;
}

std::vector<int> GlobalMissionManager::FinishedMissionIds() const {
    std::vector<int> ids;
    for (const GlobalMissionProgress& entry : data)
        if (entry.AsFinishedMission()) ids.push_back(entry.id);
    return ids;
}

// Counts one defeat for every accepted mission, and it may raise several objectives at once. A
// null character stands for the selected one. With nothing accepted it returns early and writes
// nothing.
void GlobalMissionManager::InsertScore(const Character* character, std::optional<int> mapId) {
    if (data.empty()) return;
    const DefeatData defeat(character ? character : SelectedCharacter(), mapId);
    for (GlobalMissionProgress& entry : data) {
        if (!entry.property) continue;
        const GlobalInternalMission* step = entry.property->GetInternalData(entry.index);
        if (!step) continue;
        // Grows the list so that scoreData[k] exists for each objective; scores already present
        // are kept.
        if (entry.scoreData.size() < step->Objetive.size()) entry.scoreData.resize(step->Objetive.size());
        for (size_t k = 0; k < step->Objetive.size(); ++k) {
            const BaseMissionObjetive* objective = step->Objetive[k].get();
            if (!objective || !objective->Validate(*entry.property, defeat)) continue;
            const int target = objective->Target();
            int32_t& score = entry.scoreData[k].Score;
            // Never exceeds the target: with a target of 5, 4 becomes 5 and 5 stays 5, while a
            // stored 7 is pulled back to 5.
            score = score < target ? score + 1 : target;
        }
    }
    // One write after all entries, made even if no objective accepted the defeat.
    Save();
}

void GlobalMissionManager::Update() {
    // The flag is tested first, so the keyboard is not read while it is off. When on, the key
    // takes the same path as a real defeat, and the resulting scores are stored too.
    if (debugKeyEnabled && engine().input().GetKeyDown(engine::KeyCode::K)) InsertScore();
}

}  // namespace arena
