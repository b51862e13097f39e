#pragma once
// The authored mission catalogue (data/missions.json) and the reward records shared with other files.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "missions/MissionDatabase.hpp"
#include "platform/json/Json.hpp"

namespace arena {

class CatalogueData;

/// Name of the mission catalogue file inside the data folder.
inline constexpr const char* kMissionsFile = "missions.json";

/// Reads one reward record: {"kind": "CharacterReward" | "TransformationReward" | "DiamondReward" |
/// "BeanReward", "name", "icon", "description", and the kind's fields}. Throws engine::DataError.
std::shared_ptr<BaseReward> ParseReward(const engine::JsonReader& node);

/// Validates and reads a parsed mission catalogue; throws engine::DataError naming `fileName`, the
/// JSON path and what was expected.
MissionDatabase ParseMissionDatabase(const engine::Json& document, const std::string& fileName);
/// Loads `dataDir`/missions.json; throws engine::DataError when it is missing or invalid.
MissionDatabase LoadMissionDatabase(const std::filesystem::path& dataDir);

/// What the other catalogues answer about the ids the missions name (an unset check accepts all).
struct MissionReferenceChecks {
    /// A character id of the character catalogue.
    std::function<bool(const std::string& characterId)> characterExists;
    /// A form index of that character.
    std::function<bool(const std::string& characterId, int form)> formExists;
    /// A map id of the map list.
    std::function<bool(int mapId)> mapExists;
    /// An arena item id.
    std::function<bool(int itemId)> itemExists;
};

/// Character and form checks answered by the character catalogue (maps and items left unset).
MissionReferenceChecks CatalogueChecks(const CatalogueData& catalogue);

/// Checks every character, form, map and item a mission, objective or reward names against the other
/// catalogues; throws engine::DataError at the JSON path of the first unknown one.
void CheckMissionReferences(const MissionDatabase& missions, const std::string& fileName,
                            const MissionReferenceChecks& checks);

}  // namespace arena
