#pragma once
// Arena maps: what the room list shows, where the camera may go, and the level geometry.
#include <string>
#include <vector>

#include "arena/RuleAssets.hpp"
#include "platform/core/Math.hpp"

namespace arena {

/// One solid piece of a level (ground, platform or wall), as an axis-aligned box.
struct LevelBlock {
    enum class Kind { Ground = 0, Platform = 1, Wall = 2 };
    Kind kind = Kind::Ground;
    /// Centre and size in world units.
    engine::Vector2 center;
    engine::Vector2 size;
    /// Art descriptor of its look.
    std::string sprite;
};

/// A lethal area (physics layer 9): touching it kills.
struct KillZone {
    engine::Vector2 min;
    engine::Vector2 max;
};

/// The level geometry of a map (what its object template builds).
struct MapLevel {
    std::vector<LevelBlock> blocks;
    std::vector<KillZone> killZones;
    /// Where fighters appear, in order of preference.
    std::vector<engine::Vector2> spawnPoints;
    /// Y of the lowest top surface a fighter can stand on.
    float LowestSurface() const;
    /// Why a fighter placed at `spawn` would be in danger (no ground under it, a drop within
    /// kSpawnDropMargin, a wall closer than kSpawnWallMargin); empty when the spawn is safe.
    std::string SpawnProblem(engine::Vector2 spawn) const;
};

/// A spawn point keeps at least this much ground between it and a drop on either side.
inline constexpr float kSpawnDropMargin = 2.0f;
/// ... and at least this much room to a wall.
inline constexpr float kSpawnWallMargin = 1.0f;
/// The ground under a spawn point lies at most this far below it.
inline constexpr float kSpawnMaxHeight = 1.0f;

/// An arena map.
struct Map {
    int id = 0;
    LocalisedNames mapName;
    std::string background;
    std::string roomBackground;
    std::string roomIcon;
    std::string backgroundMaterial;
    engine::Vector2 backgroundSize{-0.95f, 1.0f};
    /// The level geometry (the map's object template).
    MapLevel mapObject;
    float cameraLimite = 4.5f;
    float cameraSize = 2.5f;
    float gravityScale = 2.0f;
    engine::Vector2 cameraStartPos{0.0f, 0.0f};
    engine::Vector2 instantiateMapPos{0.0f, 0.0f};
    engine::Color mapColor = engine::Color::White();
    int playerQuantity = 10;
    bool isOpenMap = true;
    float Max_x = 0.0f;
    float Min_x = 0.0f;
};

/// The authored map list; a map's id equals its position.
struct MapList {
    std::vector<Map> mapList;
    /// The map at `index`, or null.
    const Map* GetData(int index) const;
};

}  // namespace arena
