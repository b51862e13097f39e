/*
 * Assembles the objects that take part in networking and registers their builders under the wire
 * names. Room and fighter builders add a NetworkView without a built-in id, as NetworkSubsystem
 * assigns one after instantiation. The two Attach functions instead put a view with a fixed id on
 * an existing object, next to the component that serves it.
 */
#include "network/NetworkTemplates.hpp"

#include "fighter/FighterTemplates.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/ChatServer.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkNames.hpp"
#include "network/NetworkView.hpp"
#include "network/OnInstantiate.hpp"
#include "network/OnInstantiateRoom.hpp"
#include "network/Room.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {
namespace {

// Shared by both fighter builders; a null fighter passes through as null. The reader and the sync
// part get direct pointers to sibling components, so this must run after the fighter's own parts
// are in place.
engine::GameObject* AddFighterNetworkParts(engine::GameObject* go) {
    if (!go) return nullptr;
    go->AddComponent<NetworkView>();
    auto* reader = go->AddComponent<OnInstantiate>();
    auto* root = go->GetComponent<PlayerInstance>();
    reader->_instance = root;
    if (root) {
        reader->_controller = root->_controller;
        if (root->_networkSync) root->_networkSync->_opponent = go->GetComponent<OpponentController>();
    }
    return go;
}

}  // namespace

engine::GameObject* BuildRoomObject(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* go = e.CreateObject(std::string(wire::kRoomTemplate));
    go->AddComponent<NetworkView>();
    go->AddComponent<Room>();
    go->AddComponent<OnInstantiateRoom>();
    return go;
}

engine::GameObject* BuildNetworkOwnerFighter(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    return AddFighterNetworkParts(BuildOwnerFighter(e));
}

engine::GameObject* BuildNetworkReplicaFighter(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    return AddFighterNetworkParts(BuildReplicaFighter(e));
}

// These three names are also in the set NetworkSubsystem allows from the start; a further template
// needs an AllowTemplate call as well as a registration.
void RegisterNetworkTemplates(engine::Engine& e) {
    e.RegisterTemplate(std::string(wire::kRoomTemplate), BuildRoomObject);
    e.RegisterTemplate(std::string(wire::kFighterTemplate), BuildNetworkOwnerFighter);
    e.RegisterTemplate(std::string(wire::kReplicaTemplate), BuildNetworkReplicaFighter);
}

NetworkClient* AttachNetworkClient(engine::GameObject& registryObject) {
    engine::Engine::BuildScope scope(registryObject.engine());
    auto* view = registryObject.AddComponent<NetworkView>();
    // Must be set before the view's Awake, which registers the view only when this id is not 0.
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
