#pragma once
// The root component of every fighter, the local player's and each replica.
#include <string>

#include "platform/core/Component.hpp"

namespace arena {

class PlayerConfiguration;
class ControllerAttributes;
class ControllerTransformation;
class RPCS;
class ControllerAnimation;
class ControllerRenderer;
class NetworkSync;
class ControllerTransform;
class ControllerHealth;

/// What local fighters and replicas share: their parts, network identity, team and lifecycle flags.
/// The references are set by the fighter templates.
class BasePlayerInstance : public engine::Component {
public:
    /// Set-up from the set-up data.
    arena::PlayerConfiguration* configuration = nullptr;
    /// Effective attributes and energy rates.
    arena::ControllerAttributes* attributes = nullptr;
    /// Forms and the current form index.
    arena::ControllerTransformation* _transformationController = nullptr;
    /// Remote-call endpoint of this fighter.
    arena::RPCS* _networkPlayer = nullptr;
    /// Animation state; its last name is replicated.
    arena::ControllerAnimation* _animation = nullptr;
    /// Sprites, aura and name plate.
    arena::ControllerRenderer* _renderer = nullptr;
    /// The state synchronisation; null once it was removed (0.4 s after the local fighter's death).
    arena::NetworkSync* _networkSync = nullptr;
    /// Facing and name-plate offset.
    arena::ControllerTransform* _controllerTransform = nullptr;
    /// Life.
    arena::ControllerHealth* _health = nullptr;
    /// True on the local player's own fighter, false on replicas (set by the template).
    bool isNetworkClient = false;
    /// The owner's network player id on the game server.
    int networkId = 0;
    /// "NT", "T1" or "T2"; empty until configured.
    std::string userTeam;
    /// When true, hits do not lower health (authored).
    bool IgnoreDamage = false;
    /// False until the server's "Initialize" call.
    bool Initialized = false;
    /// Authored flag of the templates of custom fighters.
    bool IsCustomizeCharacter = false;

    /// The server's "Initialize": team layer and tag, then visible and initialised.
    void InitializePlayer();

    /// Set-up component.
    arena::PlayerConfiguration* Configuration() const { return configuration; }
    /// Effective attributes and energy rates.
    arena::ControllerAttributes* Attributes() const { return attributes; }
    /// Forms and current form index.
    arena::ControllerTransformation* TransformationController() const { return _transformationController; }
    /// Remote-call endpoint of this fighter.
    arena::RPCS* NetworkPlayer() const { return _networkPlayer; }
    /// Animation state front.
    arena::ControllerAnimation* Animation() const { return _animation; }
    /// Sprites, aura and name plate.
    arena::ControllerRenderer* Renderer() const { return _renderer; }
    /// State synchronisation (null once removed).
    arena::NetworkSync* NetworkSync() const { return _networkSync; }
    /// Facing and name-plate placement.
    arena::ControllerTransform* ControllerTransform() const { return _controllerTransform; }
    /// Life.
    arena::ControllerHealth* Health() const { return _health; }
    /// True on the local player's own fighter.
    bool IsNetworkClient() const { return isNetworkClient; }
    /// The owner's network player id.
    int NetworkID() const { return networkId; }
    /// Sets the owner's network player id.
    void SetNetworkID(int id) { networkId = id; }
};

}  // namespace arena
