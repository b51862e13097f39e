#pragma once
// The level geometry of a map as scene objects: the map's object template, used by the arena and
// by practice play alike.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace arena {

struct Map;

/// Physics layers and engine tags of the level's objects.
namespace levellayers {
/// Ground, platforms and walls.
inline constexpr int kGeometry = 0;
/// Kill zones.
inline constexpr int kKillZone = 9;
/// Engine tag of ground and platforms (what techniques that ignore the ground pass through).
inline constexpr const char* kGroundTag = "Ground";
/// Engine tag of walls.
inline constexpr const char* kWallTag = "Wall";
}  // namespace levellayers

/// On the level's root: the map it was built from and its spawn points in world space.
class ArenaLevel : public engine::Component {
public:
    /// The map (owned by the map list, which outlives every scene).
    const Map* map = nullptr;

    /// Number of spawn points.
    int SpawnPointCount() const;
    /// Spawn point `index` (taken modulo the count; a negative index counts from 0) in world space;
    /// the level's origin when the map has none.
    engine::Vector2 SpawnPoint(int index) const;
};

/// Builds the level of `map` at its `instantiateMapPos`: a root "Map<id>" with ArenaLevel; for every
/// block a static solid box on layer 0 (tag "Ground" for ground and platforms, "Wall" for walls)
/// with a child "Art" showing the block's sprite stretched over it (block sprites are unit squares);
/// for every kill zone a static solid box on layer 9 (the local fighter dies when it touches one).
engine::GameObject* BuildArenaLevel(engine::Engine& engine, const Map& map);

}  // namespace arena
