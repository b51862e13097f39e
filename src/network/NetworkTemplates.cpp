/*
 * Assembles three network objects: the room's on a fresh object, and the session's and lobby
 * chat's by adding parts to an object the caller supplies.
 */
#include "network/NetworkTemplates.hpp"

#include "network/ChatServer.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkNames.hpp"
#include "network/NetworkView.hpp"
#include "network/OnInstantiateRoom.hpp"
#include "network/Room.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {

engine::GameObject* BuildRoomObject(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* go = e.CreateObject(std::string(wire::kRoomTemplate));
    go->AddComponent<NetworkView>();
    go->AddComponent<Room>();
    go->AddComponent<OnInstantiateRoom>();
    return go;
}

NetworkClient* AttachNetworkClient(engine::GameObject& registryObject) {
    engine::Engine::BuildScope scope(registryObject.engine());
    auto* view = registryObject.AddComponent<NetworkView>();
    // NetworkView::Awake reads this id once and registers the view only when it is nonzero, so it
    // must be set before the view wakes. The same holds for the chat below.
    view->builtInViewId = engine::net::kSessionView;
    return registryObject.AddComponent<NetworkClient>();
}

ChatServer* AttachChatServer(engine::GameObject& object) {
    engine::Engine::BuildScope scope(object.engine());
    auto* view = object.AddComponent<NetworkView>();
    view->builtInViewId = engine::net::kChatView;
    return object.AddComponent<ChatServer>();
}

}  // namespace arena
