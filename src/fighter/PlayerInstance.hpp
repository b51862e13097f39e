#pragma once
// The root component of the fighter templates: the local player's controllers and state flags.
#include "fighter/BasePlayerInstance.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

class PlayerCommand;
class ControllerJump;
class ControllerMovement;
class ControllerFly;
class ControllerCharging;
class ControllerBlock;
class ControllerCombat;
class ControllerTechnique;
class ControllerDeath;
class ControllerRigidbody;
class ControllerUpdate;

/// A fighter root with the controllers that act on the local player's commands and the fighter's
/// state flags. Every controller holds it and reads and writes the flags; a command that a flag
/// forbids is dropped silently. On a replica the controller references stay null.
class PlayerInstance : public BasePlayerInstance {
public:
    /// Command entry points.
    arena::PlayerCommand* _controller = nullptr;
    /// The same object as the base's `configuration`.
    arena::PlayerConfiguration* _configuration = nullptr;
    /// Jumps and the ground check.
    arena::ControllerJump* _controllerJump = nullptr;
    /// Walking.
    arena::ControllerMovement* _controllerMovement = nullptr;
    /// Flight.
    arena::ControllerFly* _controllerFly = nullptr;
    /// Charging and granted energy.
    arena::ControllerCharging* _controllerCharging = nullptr;
    /// Blocking.
    arena::ControllerBlock* _controllerBlock = nullptr;
    /// Melee combos.
    arena::ControllerCombat* _controllerCombat = nullptr;
    /// Technique casting.
    arena::ControllerTechnique* _controllerTechniques = nullptr;
    /// The death sequence.
    arena::ControllerDeath* _controllerDeath = nullptr;
    /// The body operations.
    arena::ControllerRigidbody* _controllerRigidbody = nullptr;
    /// This fighter's per-frame list.
    arena::ControllerUpdate* _controllerUpgrade = nullptr;

    /// Rising after a jump; cleared whenever ground contact changes.
    bool OnJump = false;
    /// Standing on ground.
    bool Grounded = false;
    /// The right command is held.
    bool RightButtonPressed = false;
    /// The left command is held.
    bool LeftButtonPressed = false;
    /// A melee combo is running.
    bool OnCombat = false;
    /// A technique is being cast.
    engine::GuardedBool OnTechnique = false;
    /// A held (sustained) technique is active and may be cut short.
    engine::GuardedBool OnTechniqueCallback = false;
    /// Dead; never returns to false on the same fighter.
    bool Dead = false;
    /// Flying.
    bool fly = false;
    /// Charging energy.
    bool Charging = false;
    /// Energy, 0 to about 10.
    float ChargeEnergy = 0.0f;
    /// Soul points, 0 to 10 (items may add past 10).
    float ChargeSP = 0.0f;
    /// Blocking.
    bool OnBlock = false;

    /// Flying.
    bool Fly() const { return fly; }
    /// True while a direction command is held.
    bool DirectionHeld() const { return RightButtonPressed || LeftButtonPressed; }

    /// Command entry points.
    arena::PlayerCommand* Controller() const { return _controller; }
    /// Jumps and the ground check.
    arena::ControllerJump* ControllerJump() const { return _controllerJump; }
    /// Walking.
    arena::ControllerMovement* ControllerMovement() const { return _controllerMovement; }
    /// Flight.
    arena::ControllerFly* ControllerFly() const { return _controllerFly; }
    /// Charging and granted energy.
    arena::ControllerCharging* ControllerCharging() const { return _controllerCharging; }
    /// Blocking.
    arena::ControllerBlock* ControllerBlock() const { return _controllerBlock; }
    /// Melee combos.
    arena::ControllerCombat* ControllerCombat() const { return _controllerCombat; }
    /// Technique casting.
    arena::ControllerTechnique* ControllerTechnique() const { return _controllerTechniques; }
    /// The death sequence.
    arena::ControllerDeath* ControllerDeath() const { return _controllerDeath; }
    /// The body operations.
    arena::ControllerRigidbody* ControllerRigidbody() const { return _controllerRigidbody; }
    /// This fighter's per-frame list.
    arena::ControllerUpdate* ControllerUpdate() const { return _controllerUpgrade; }
};

}  // namespace arena
