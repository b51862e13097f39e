#pragma once
// The mission catalogue (authored).
#include <memory>
#include <string>
#include <vector>

#include "missions/GlobalMission.hpp"

namespace arena {

/// The catalogue of missions, in authored order.
class MissionDatabase {
public:
    /// The missions (shared, so that copies of the catalogue keep pointers to them valid).
    std::vector<std::shared_ptr<GlobalMission>> database;

    /// The first mission with that id, or null.
    const GlobalMission* GetData(int id) const;
    /// The missions of a type, in catalogue order.
    std::vector<const GlobalMission*> FilterData(GlobalMissionType type) const;
    /// The missions bound to a character (`requireCharacter` with that id), in catalogue order.
    std::vector<const GlobalMission*> FilterCharacter(const std::string& characterId) const;
};

}  // namespace arena
