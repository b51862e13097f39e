#pragma once
// The local player's command entry points, from the keyboard and the on-screen controls.
#include "platform/core/Component.hpp"

namespace arena {

class PlayerInstance;

/// Command entry points of the local fighter. Each checks the fighter's state flags and hands the
/// command to the controller that carries it out; a refused command is dropped without a message.
/// The keyboard is polled every frame (S block, O charge, Q/E/R techniques, P melee, A/D walk,
/// Space jump).
class PlayerCommand : public engine::Component {
public:
    /// The local fighter.
    arena::PlayerInstance* _instance = nullptr;

    /// The local fighter.
    arena::PlayerInstance* Instance() const { return _instance; }

    /// Transform command.
    void OnTransformation();
    /// Block command.
    void OnBlock();
    /// End of the block command.
    void OnStopBlock();
    /// Charge command (ground only).
    void OnCharge();
    /// End of the charge command.
    void OnStopCharge();
    /// Technique command for slot `index`.
    void OnTechnique(int index);
    /// Melee command.
    void OnCombat();
    /// Walk command: -1 left, 1 right.
    void OnMovement(int direction);
    /// Release of a walk command: -1 left, 1 right.
    void OnStopMovement(int direction);
    /// Jump command.
    void OnJump();
    /// End of the jump command.
    void StopJump();

    void Update() override;

private:
    /// A technique is being cast (every command but a held technique's cut waits for it).
    bool Busy() const;
    /// Busy, charging, blocking or dead: the fighter may not walk or jump.
    bool Immobile() const;
    void CutHeldTechnique();
};

}  // namespace arena
