#pragma once
// The fighter's facing and the placement of its name plate.
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"

namespace arena {

/// Facing of the fighter (the horizontal scale of its visual child) and the name plate's offset.
class ControllerTransform : public engine::Component {
public:
    /// The visual child whose horizontal scale shows the facing (set by the template).
    engine::GameObject* animationObject = nullptr;
    /// Facing: 1 right, -1 left.
    int direction = 1;
    /// The name plate above the fighter (set by the template).
    engine::GameObject* hudObject = nullptr;

    /// Faces `direction`: the visual child's horizontal scale becomes `direction`.
    void Flip(int direction);
    /// Puts the name plate at local position (x, y).
    void ConfigureGUI(float x, float y);

    /// World position of the visual child.
    engine::Vector2 Pos() const;
    /// The facing.
    int Direction() const { return direction; }
    /// Identity of the visual child (its object slot), or -1 without one.
    int InstanceId() const;
    /// The visual child.
    engine::GameObject* AnimationObject() const { return animationObject; }
};

}  // namespace arena
