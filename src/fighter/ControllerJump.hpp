#pragma once
// Jumps, the ground check and the step from jumping to flight.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/LayerMask.hpp"

namespace arena {

class PlayerInstance;

/// Chained jumps of the local fighter (one per entry of the form's jump speeds), then flight when
/// the form and the room allow it; the ground check that ends a chain on landing. A fighter that
/// leaves the ground without jumping (its ground removed, or put in the air by code) is made
/// dynamic so that it falls, unless a cast holds it or it is dead.
class ControllerJump : public engine::Component {
public:
    /// The ground probe: a circle below the feet.
    struct GroundRaycast {
        /// The point below the feet (set by the template).
        engine::GameObject* raycastObject = nullptr;
        float raycastRadius = 0.05f;
        /// The layers that count as ground.
        engine::LayerMask raycastLayer;
    };

    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;
    /// The ground probe (set by the template).
    GroundRaycast groundRaycast;
    /// Jumps made since the last landing.
    int currentJump = 0;
    /// Result of the last ground test.
    bool onGround = false;
    /// Prefix of the jump animation names (authored); "1" or "2" follows it.
    std::string jumpAnimation = "J";

    /// True when a ground collider overlaps the probe circle.
    bool Grounded() const;
    /// The jump command: the next jump of the chain, or flight once the chain is used up.
    void OnJump();
    /// Releasing the jump command ends flight.
    void OnStopJump();

    void FixedUpdate() override;
};

}  // namespace arena
