#pragma once
// The templates of the game: what an editor would have authored for each object tree that code
// creates by name ("Static Components", the fighters, techniques, effects, ...).
#include <memory>

#include "platform/core/Engine.hpp"

namespace arena {

struct GameData;

/// Registers every template of the game with `engine`, built from `data`.
void RegisterGameTemplates(engine::Engine& engine, std::shared_ptr<const GameData> data);

/// Builds the persistent registry object with all its services and their references.
engine::GameObject* BuildStaticComponents(engine::Engine& engine, const GameData& data);

}  // namespace arena
