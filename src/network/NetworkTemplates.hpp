#pragma once
// The room object's template, and the session's place on the registry.
#include "platform/core/Engine.hpp"

namespace arena {

class NetworkClient;
class ChatServer;

/// Builds the room object: NetworkView, Room, OnInstantiateRoom. The fighter floor registers it
/// with the fighters' templates (RegisterNetworkTemplates).
engine::GameObject* BuildRoomObject(engine::Engine& engine);

/// Adds the session to the registry object: a NetworkView with the built-in session view id and
/// the NetworkClient.
NetworkClient* AttachNetworkClient(engine::GameObject& registryObject);
/// Adds the lobby chat object's parts to `object`: a NetworkView with the built-in chat view id
/// and the ChatServer.
ChatServer* AttachChatServer(engine::GameObject& object);

}  // namespace arena
