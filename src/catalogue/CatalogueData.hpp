#pragma once
// Everything the character catalogue loads: technique designs, character databases and upgrades.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Character.hpp"
#include "catalogue/Upgrade.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {

class GlobalMission;

/// Where a character was authored (for messages about it after loading).
struct CharacterSource {
    const Character* character = nullptr;
    /// The file it was read from.
    std::string file;
    /// Its JSON path in that file.
    std::string path;
};

/// The loaded catalogue. Records point into each other, so it is neither copied nor moved.
class CatalogueData {
public:
    CatalogueData() = default;
    CatalogueData(const CatalogueData&) = delete;
    CatalogueData& operator=(const CatalogueData&) = delete;

    /// Technique designs, in authored order.
    TechniqueCatalogue techniques;
    /// Character databases, in authored order.
    std::vector<CharacterDatabase> characterDatabases;
    /// The upgrade catalogue, in authored order.
    std::vector<Upgrade> upgrades;
    /// Every character with the file and path it came from, in database, group and character order.
    std::vector<CharacterSource> characterSources;

    /// The first character with this id, or null.
    const Character* FindCharacter(const std::string& id) const;
    /// Number of characters in all databases.
    size_t CharacterCount() const { return characterSources.size(); }
};

/// Fills every character's MissionData from its mission ids with `findMission`. Throws
/// engine::DataError naming the character's file and path when an id has no mission.
void LinkCharacterMissions(const CatalogueData& data, const std::function<const GlobalMission*(int id)>& findMission);

}  // namespace arena
