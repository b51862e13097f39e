#pragma once
// Loading and validating the character catalogue, the upgrades and the technique designs.
#include <filesystem>
#include <memory>

#include "catalogue/CatalogueData.hpp"

namespace arena {

/// Loads `dataDir`/techniques.json, every `dataDir`/catalogue/*.json and `dataDir`/upgrades.json.
/// catalogue/databases.json lists the databases and their groups, each group naming its characters
/// by id; every other catalogue file holds {"characters": [...]}. Throws engine::DataError naming the
/// file, the JSON path and what was expected for anything malformed or inconsistent.
std::shared_ptr<const CatalogueData> LoadCatalogueData(const std::filesystem::path& dataDir);

}  // namespace arena
