#pragma once
// The fighter templates: the object trees of the local player's fighter and of a replica.
#include "platform/core/Engine.hpp"

namespace arena {

/// Template name of the local player's own fighter (the owner variant the server instantiates).
inline constexpr const char* kOwnerFighterTemplate = "Player";
/// Template name of another player's fighter (the replica variant).
inline constexpr const char* kReplicaFighterTemplate = "PlayerProxy";

/// Builds the local player's fighter: root "Player" (engine tag "Player", layer 0 until
/// "Initialize") with a dynamic body, box and circle body shapes, PlayerInstance (isNetworkClient
/// true) and every controller, all references set; children "Body" (the visual child: body picture
/// and animator, the blow probe "ComboProbe", the aura "Aura" and the spark "Spark", both hidden
/// with their pictures and animators), "NamePlate" (the name tag, with the rank icon "Rank" and the
/// health bar "Life"), and the ground probe "GroundCheck"; the aura sound on the root.
engine::GameObject* BuildOwnerFighter(engine::Engine& engine);

/// Builds a replica of another player's fighter: root "PlayerProxy" (engine tag "Proxy") with a
/// kinematic body whose shapes are triggers, PlayerInstance (isNetworkClient false) with the shared
/// parts only (configuration, attributes, transformation, endpoint, animation, renderer, state
/// sync, facing, health), the replica controller and its power view; children as the owner's, plus
/// the melee box "MeleeBox" under "Body" (trigger, disabled, multi-tag "OpponentCollider").
engine::GameObject* BuildReplicaFighter(engine::Engine& engine);

}  // namespace arena
