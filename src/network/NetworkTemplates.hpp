#pragma once
// The object templates the game server creates by name, and the session's place on the registry.
#include "platform/core/Engine.hpp"

namespace arena {

class NetworkClient;
class ChatServer;

/// Registers the network templates: "Room" (the room object), "Fighter" (the local player's
/// fighter) and "FighterReplica" (another player's fighter), each with its NetworkView and
/// creation reader on top of the fighter templates.
void RegisterNetworkTemplates(engine::Engine& engine);

/// Builds the room object: NetworkView, Room, OnInstantiateRoom.
engine::GameObject* BuildRoomObject(engine::Engine& engine);
/// Builds the local player's fighter for the network: the owner fighter plus NetworkView and OnInstantiate.
engine::GameObject* BuildNetworkOwnerFighter(engine::Engine& engine);
/// Builds another player's fighter for the network: the replica plus NetworkView and OnInstantiate.
engine::GameObject* BuildNetworkReplicaFighter(engine::Engine& engine);

/// Adds the session to the registry object: a NetworkView with the built-in session view id and
/// the NetworkClient.
NetworkClient* AttachNetworkClient(engine::GameObject& registryObject);
/// Adds the lobby chat object's parts to `object`: a NetworkView with the built-in chat view id
/// and the ChatServer.
ChatServer* AttachChatServer(engine::GameObject& object);

}  // namespace arena
