#pragma once
// Loading the arena's authored data: maps with their levels (data/maps.json), the configuration
// asset with its rule lists (data/others.json) and the game's configuration (data/game.json).
#include <filesystem>
#include <memory>

#include "arena/Map.hpp"
#include "arena/Others.hpp"
#include "core/ConfiguracaoLua.hpp"

namespace arena {

/// Everything the arena data files hold.
struct ArenaData {
    MapList maps;
    OthersData others;
    ConfiguracaoLuaData game;
};

/// Loads and validates the three files; throws engine::DataError naming the file, the JSON path
/// and what was expected (for instance a map whose id is not its position, a kill zone that does
/// not cover the level's width below its lowest surface, or a duplicate rule code).
std::shared_ptr<const ArenaData> LoadArenaData(const std::filesystem::path& dataDir);

}  // namespace arena
