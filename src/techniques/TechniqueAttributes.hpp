#pragma once
// The travel speed of a technique object.
#include "platform/core/Component.hpp"

namespace arena {

/// Travel speed of a technique object, in world units per second.
class TechniqueAttributes : public engine::Component {
public:
    float moveSpeed = 0.0f;

    /// The travel speed.
    float Speed() const { return moveSpeed; }
    /// Sets the travel speed.
    void Configure(float speed) { moveSpeed = speed; }
};

}  // namespace arena
