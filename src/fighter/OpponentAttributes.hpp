#pragma once
// A replica's power, as the local fighter reads it when the replica's melee box touches it.
#include "platform/core/Component.hpp"

namespace arena {

class ControllerAttributes;

/// The power view of a replica.
class OpponentAttributes : public engine::Component {
public:
    /// The replica's attributes.
    arena::ControllerAttributes* _attributes = nullptr;

    /// The replica's effective power (its character, form and transmitted upgrades; 0 without
    /// attributes).
    float AttributePower() const;
};

}  // namespace arena
