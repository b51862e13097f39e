/*
 * Builds a map's level as objects under one root and answers spawn-point queries from the same map
 * data. Blocks, kill zones and spawn points are all relative to the root, so placing the root
 * places everything together. ArenaLevel keeps only a pointer to the map, which must outlive the
 * level.
 */
#include "arena/ArenaLevel.hpp"

#include <string>

#include "arena/Map.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace arena {
namespace {

const char* BlockName(LevelBlock::Kind kind) {
    switch (kind) {
        case LevelBlock::Kind::Ground: return "Ground";
        case LevelBlock::Kind::Platform: return "Platform";
        case LevelBlock::Kind::Wall: return "Wall";
    }
    return "Block";
}

// Position is set relative to the root. The size goes into the collider and the object's scale is
// left alone, so children don't inherit the box's size.
engine::GameObject* StaticBox(engine::Engine& e, engine::GameObject* root, const char* name, int layer,
                              engine::Vector2 center, engine::Vector2 size) {
    engine::GameObject* go = e.CreateObject(name);
    go->transform().SetParent(&root->transform(), false);
    go->transform().SetLocalPosition(center);
    go->SetLayer(layer);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    return go;
}

}  // namespace

int ArenaLevel::SpawnPointCount() const { return map ? static_cast<int>(map->mapObject.spawnPoints.size()) : 0; }

engine::Vector2 ArenaLevel::SpawnPoint(int index) const {
    const int n = SpawnPointCount();
    if (n == 0) return transform().position();
    // With 4 points, index 5 gives 5 % 4 = 1. Negative indices are caught first because % would
    // keep their sign and the cast would make them huge.
    const int i = index < 0 ? 0 : index % n;
    return transform().TransformPoint(map->mapObject.spawnPoints[static_cast<size_t>(i)]);
}

engine::GameObject* BuildArenaLevel(engine::Engine& e, const Map& map) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* root = e.CreateObject("Map" + std::to_string(map.id));
    root->transform().SetPosition(map.instantiateMapPos);
    root->AddComponent<ArenaLevel>()->map = &map;

    for (const LevelBlock& block : map.mapObject.blocks) {
        engine::GameObject* go =
            StaticBox(e, root, BlockName(block.kind), levellayers::kGeometry, block.center, block.size);
        go->SetTag(block.kind == LevelBlock::Kind::Wall ? levellayers::kWallTag : levellayers::kGroundTag);
        if (!block.sprite.empty()) {
            engine::GameObject* art = e.CreateObject("Art");
            art->transform().SetParent(&go->transform(), false);
            // The parent carries no scale, so the unit-square art takes the block's full size
            // here.
            art->transform().SetLocalScale(block.size);
            art->AddComponent<engine::SpriteRenderer>(block.sprite)->color = map.mapColor;
        }
    }
    for (const KillZone& zone : map.mapObject.killZones) {
        const engine::Vector2 size = zone.max - zone.min;
        // Corners become centre and size: (-10, -6) to (10, -4) gives size (20, 2) and centre (0,
        // -5).
        StaticBox(e, root, "KillZone", levellayers::kKillZone, zone.min + size * 0.5f, size);
    }
    return root;
}

}  // namespace arena
