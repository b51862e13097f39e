/*
 * Looks missions up by walking the catalogue from start to end, so results follow authored order
 * and null entries are skipped. The returned raw pointers own nothing; they stay valid while some
 * shared pointer to the mission remains.
 */
#include "missions/MissionDatabase.hpp"

namespace arena {

const GlobalMission* MissionDatabase::GetData(int id) const {
    for (const auto& mission : database)
        if (mission && mission->Id == id) return mission.get();
    return nullptr;
}

std::vector<const GlobalMission*> MissionDatabase::FilterData(GlobalMissionType type) const {
    std::vector<const GlobalMission*> out;
    for (const auto& mission : database)
        if (mission && mission->Type == type) out.push_back(mission.get());
    return out;
}

std::vector<const GlobalMission*> MissionDatabase::FilterCharacter(const std::string& characterId) const {
    std::vector<const GlobalMission*> out;
    for (const auto& mission : database)
        if (mission && mission->requireCharacter && mission->characterId == characterId)
            out.push_back(mission.get());
    return out;
}

}  // namespace arena
