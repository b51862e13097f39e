#pragma once
// The settings of a physics world and the reader of the authored layers file.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Math.hpp"
#include "platform/physics/LayerMatrix.hpp"

namespace engine {

/// Gravity, solver effort, query options and the layer matrix of one physics world.
struct PhysicsSettings {
    /// World gravity in units per second squared.
    Vector2 gravity{0.0f, -9.81f};
    /// Velocity solver iterations per step.
    int velocityIterations = 8;
    /// Position solver iterations per step.
    int positionIterations = 3;
    /// Whether overlap tests and ray casts report trigger colliders.
    bool queriesHitTriggers = true;
    /// Whether a ray cast that starts inside a collider reports it (at distance 0).
    bool queriesStartInColliders = true;
    /// Whether every query first pushes transforms moved by code into the world. Off, queries
    /// see the world as of the last step (or PhysicsWorld::SyncTransforms), which is much cheaper.
    bool autoSyncTransforms = false;
    /// Which layers touch which (default: all of them).
    LayerMatrix layers;
};

/// Reads the layers file (format in data/physics_layers.json); throws DataError naming the file,
/// the JSON path and what was expected when it is missing or malformed.
PhysicsSettings LoadPhysicsSettings(const std::filesystem::path& file);
/// The same from JSON text; `fileName` is used in error messages.
PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& fileName);

}  // namespace engine
