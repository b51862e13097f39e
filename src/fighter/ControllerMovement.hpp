#pragma once
// Walking left and right.
#include <cstdint>

#include "platform/core/Component.hpp"

namespace arena {

class PlayerInstance;

/// Facing and walking directions.
enum class Direction : int32_t { Right = 1, Left = -1 };

/// Horizontal movement of the local fighter: each physics step the horizontal velocity is the
/// movement speed times `direction`.
class ControllerMovement : public engine::Component {
public:
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;
    /// -1 left, 0 none, 1 right.
    int direction = 0;

    /// The walking direction.
    int Direction() const { return direction; }

    /// Walks in `direction`: body dynamic, facing, "Flip" to the server, run or air animation.
    void DoMovement(int direction);
    /// Unless in a combo or flying: "R" on ground, "J2" in the air.
    void UpdateAnimation();
    /// Stops walking: on ground the body becomes kinematic with zero velocity; "I" or "J2".
    void StopMovement();
    /// Direction 0 only (held flags, body and animation unchanged).
    void ExternalStop() { direction = 0; }
    /// Movement speed := walking speed.
    void SetDefaultSpeed();
    /// Movement speed × 1.5 and `direction`, without facing change or animation (technique walks).
    void InitializeAutoWalk(int direction);
    /// Does nothing (the speed comes from the attributes).
    void Initialize(float /*speed*/) {}

    void FixedUpdate() override;
};

}  // namespace arena
