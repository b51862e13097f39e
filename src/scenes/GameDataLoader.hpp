#pragma once
// Loading the game's authored data: every service's own file, then the references between them.
#include <filesystem>
#include <memory>

#include "core/GameData.hpp"

namespace arena {

/// Loads every file of `dataDir`; throws engine::DataError naming the file, the JSON path and
/// what was expected for the first fault found.
std::shared_ptr<const GameData> LoadGameData(const std::filesystem::path& dataDir);

}  // namespace arena
