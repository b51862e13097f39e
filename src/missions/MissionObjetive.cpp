/*
 * Decides whether a defeat counts: each restriction that is set must hold, and the mission's own
 * character requirement applies besides the objective's.
 */
#include "missions/MissionObjetive.hpp"

#include "catalogue/Character.hpp"
#include "missions/GlobalMission.hpp"

namespace arena {
namespace {
bool PlaysCharacter(const DefeatData& data, const std::string& id) {
    return data.character && data.character->id == id;
}
}  // namespace

bool MissionObjetive::Validate(const GlobalMission& mission, const DefeatData& data) const {
    // A defeat without a map fails a map-bound objective.
    if (mapTarget != -1 && (!data.map || *data.map != mapTarget)) return false;
    if (!characterTarget.empty() && !PlaysCharacter(data, characterTarget)) return false;
    if (mission.requireCharacter && !PlaysCharacter(data, mission.characterId)) return false;
    return true;
}

}  // namespace arena
