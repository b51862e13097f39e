/*
 * Turns the finished owner and replica fighters into online ones by adding the network components
 * and linking them to parts already on the same object, then registers these builders and the
 * room's under their wire names.
 */
#include "fighter/FighterNetworkTemplates.hpp"

#include "fighter/FighterTemplates.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/OnInstantiate.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/NetworkNames.hpp"
#include "network/NetworkTemplates.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {
namespace {

engine::GameObject* AddFighterNetworkParts(engine::GameObject* go) {
    if (!go) return nullptr;
    go->AddComponent<NetworkView>();
    auto* reader = go->AddComponent<OnInstantiate>();
    auto* root = go->GetComponent<PlayerInstance>();
    reader->_instance = root;
    if (root) {
        // Only the owner build assigns this controller; a replica gets no PlayerCommand.
        reader->_controller = root->_controller;
        // The link is made here because BuildReplicaFighter adds the OpponentController without
        // handing it to NetworkSync; an owner fighter has none to find.
        if (root->_networkSync) root->_networkSync->_opponent = go->GetComponent<OpponentController>();
    }
    return go;
}

}  // namespace

engine::GameObject* BuildNetworkOwnerFighter(engine::Engine& e) {
    // Opened outside the inner builder's own scope, so it also spans the network parts added
    // afterwards.
    engine::Engine::BuildScope scope(e);
    return AddFighterNetworkParts(BuildOwnerFighter(e));
}

engine::GameObject* BuildNetworkReplicaFighter(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    return AddFighterNetworkParts(BuildReplicaFighter(e));
}

void RegisterNetworkTemplates(engine::Engine& e) {
    e.RegisterTemplate(std::string(wire::kRoomTemplate), BuildRoomObject);
    e.RegisterTemplate(std::string(wire::kFighterTemplate), BuildNetworkOwnerFighter);
    e.RegisterTemplate(std::string(wire::kReplicaTemplate), BuildNetworkReplicaFighter);
}

}  // namespace arena
