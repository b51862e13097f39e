#pragma once
// An empty component the fighter template carries.
#include "platform/core/Component.hpp"

namespace arena {

/// Carried by the fighter template; it has no state and no behaviour.
class ControllerDamage : public engine::Component {};

}  // namespace arena
