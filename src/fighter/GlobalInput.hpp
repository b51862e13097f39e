#pragma once
// The arena's on-screen controls, forwarded to the local fighter's commands.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace arena {

class PlayerCommand;
class PlayerInstance;

/// The arena's on-screen controls (`ArenaComponents.GlobalInput`): each forwards to the command
/// component of the local fighter, set when that fighter spawns; without one (or once that fighter
/// is gone) they do nothing.
class GlobalInput : public engine::Component {
public:
    /// The local fighter's command component (null once it is gone).
    engine::Handle<arena::PlayerCommand> _controller;

    /// Points the controls at `controller`.
    void Configure(arena::PlayerCommand* controller);
    /// The local fighter the controls drive, or null.
    arena::PlayerInstance* Instance() const;

    /// Block button pressed.
    void OnBlock();
    /// Block button released.
    void OnStopBlock();
    /// Charge button pressed.
    void OnCharge();
    /// Charge button released.
    void OnStopCharge();
    /// Jump button pressed.
    void OnJump();
    /// Jump button released.
    void OnStopJump();
    /// Technique button `techniqueIndex` pressed.
    void OnTechnique(int techniqueIndex);
    /// Melee button pressed.
    void OnCombat();
    /// Right button pressed.
    void OnRight();
    /// Right button released.
    void OnStopRight();
    /// Left button pressed.
    void OnLeft();
    /// Left button released.
    void OnStopLeft();
    /// Transformation button pressed.
    void OnTransformation();
};

}  // namespace arena
