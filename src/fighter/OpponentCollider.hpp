#pragma once
// Marks a replica's melee box and leads to its controller.
#include "platform/core/Component.hpp"

namespace arena {

class OpponentController;

/// On a replica's melee box (whose object carries the multi-tag "OpponentCollider").
class OpponentCollider : public engine::Component {
public:
    /// The replica controller that owns the box.
    arena::OpponentController* _controller = nullptr;

    /// The replica controller that owns the box.
    arena::OpponentController* Controller() const { return _controller; }
};

}  // namespace arena
