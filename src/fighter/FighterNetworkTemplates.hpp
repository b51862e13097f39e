#pragma once
// The templates the game server creates by name: the room object and both fighters for online play.
#include "platform/core/Engine.hpp"

namespace arena {

/// Registers the network templates: "Room" (the room object), "Fighter" (the local player's
/// fighter) and "FighterReplica" (another player's fighter), each with its NetworkView and
/// creation reader on top of the fighter templates.
void RegisterNetworkTemplates(engine::Engine& engine);

/// Builds the local player's fighter for the network: the owner fighter plus NetworkView and OnInstantiate.
engine::GameObject* BuildNetworkOwnerFighter(engine::Engine& engine);
/// Builds another player's fighter for the network: the replica plus NetworkView and OnInstantiate.
engine::GameObject* BuildNetworkReplicaFighter(engine::Engine& engine);

}  // namespace arena
