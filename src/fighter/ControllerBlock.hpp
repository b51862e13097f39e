#pragma once
// Blocking.
#include "platform/core/Component.hpp"

namespace arena {

class PlayerInstance;

/// Blocking of the local fighter: while `OnBlock` is set hits use the blocking divisors.
class ControllerBlock : public engine::Component {
public:
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;

    /// Starts blocking: "B".
    void OnBlock();
    /// Stops blocking and resumes walking in the held direction, else idles on ground.
    void OnStopBlock();
};

}  // namespace arena
