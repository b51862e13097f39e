/*
 * Filters the local player's commands by the fighter's state flags and passes the accepted ones to
 * the matching controller. Update polls the bound keys and calls the same public methods that
 * other callers may use, so the checks live in those methods and not in the polling. Charge, jump
 * and walk first cut a held technique, while the other commands leave it running. Walk keys are
 * also remembered in LeftButtonPressed and RightButtonPressed, which decide what happens when one
 * of two held directions is released.
 */
#include "fighter/PlayerCommand.hpp"

#include "fighter/KeyBindings.hpp"

#include "fighter/ControllerBlock.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerCombat.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerTechnique.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Input.hpp"

namespace arena {

using engine::Input;
using engine::KeyCode;

bool PlayerCommand::Busy() const { return _instance->OnTechnique; }

bool PlayerCommand::Immobile() const {
    return Busy() || _instance->Charging || _instance->OnBlock || _instance->Dead;
}

void PlayerCommand::CutHeldTechnique() {
    // Does nothing unless a held technique is running, so callers need not test for one first.
    if (_instance->OnTechniqueCallback)
        if (auto* t = _instance->ControllerTechnique()) t->ForceDisableTechniques();
}

void PlayerCommand::OnTransformation() {
    if (!_instance) return;
    const PlayerInstance& p = *_instance;
    if (p.OnCombat || Busy() || p.Dead || p.OnBlock || !p.Initialized || p.Charging) return;
    if (auto* t = p.TransformationController()) t->InputTransformation();
}

void PlayerCommand::OnBlock() {
    if (!_instance) return;
    const PlayerInstance& p = *_instance;
    if (p.OnCombat || p.Charging || Busy() || p.Dead || !p.Initialized || p.fly) return;
    // A held direction means the fighter may be walking, so the movement is stopped before the
    // block begins.
    if (p.DirectionHeld())
        if (auto* m = p.ControllerMovement()) m->ExternalStop();
    if (auto* b = p.ControllerBlock()) b->OnBlock();
}

void PlayerCommand::OnStopBlock() {
    if (!_instance) return;
    const PlayerInstance& p = *_instance;
    if (p.OnCombat || Busy() || p.Charging || p.Dead || p.fly) return;
    if (auto* b = p.ControllerBlock()) b->OnStopBlock();
}

void PlayerCommand::OnCharge() {
    // The ground test comes before the cut, so a charge pressed in the air leaves a held technique
    // running.
    if (!_instance || !_instance->Grounded) return;
    CutHeldTechnique();
    // p is a reference, so the checks below read the flags as they stand after the cut.
    const PlayerInstance& p = *_instance;
    if (p.OnCombat || Busy() || p.Dead || p.OnBlock || p.Charging || p.fly) return;
    if (p.DirectionHeld())
        if (auto* m = p.ControllerMovement()) m->ExternalStop();
    if (auto* c = p.ControllerCharging()) c->Charge();
}

void PlayerCommand::OnStopCharge() {
    if (!_instance) return;
    const PlayerInstance& p = *_instance;
    // Charging is not among the refusals here, since it is the very state this command ends.
    if (p.OnCombat || Busy() || p.Dead || p.OnBlock || p.fly) return;
    if (auto* c = p.ControllerCharging()) c->StopCharge();
}

void PlayerCommand::OnTechnique(int index) {
    if (!_instance) return;
    const PlayerInstance& p = *_instance;
    if (p.OnCombat || Busy() || p.Charging || p.OnBlock || p.Dead || !p.Initialized || p.fly) return;
    if (auto* t = p.ControllerTechnique()) t->RequestTechnique(index);
}

void PlayerCommand::OnCombat() {
    if (!_instance) return;
    const PlayerInstance& p = *_instance;
    // p.OnCombat is not tested, unlike in the other commands, so a further press during melee
    // still reaches DoCombat.
    if (Busy() || p.Charging || p.OnBlock || p.fly || !p.Initialized || p.Dead) return;
    if (auto* c = p.ControllerCombat()) c->DoCombat();
}

void PlayerCommand::OnMovement(int direction) {
    if (!_instance || direction == 0) return;
    // The flag is set even when the walk is then refused, so it tells which keys are down and not
    // whether the fighter moves. A second press without a release is ignored.
    bool& held = direction < 0 ? _instance->LeftButtonPressed : _instance->RightButtonPressed;
    if (held) return;
    held = true;
    if (_instance->Dead) return;  // a dead body walks for no cast either
    ControllerMovement* m = _instance->ControllerMovement();
    // After the cut the walk starts directly, without asking Immobile; the cut itself is what
    // makes way for it.
    if (_instance->OnTechniqueCallback) {
        CutHeldTechnique();
        if (m) m->DoMovement(direction);
        return;
    }
    if (Immobile()) return;
    if (m) m->DoMovement(direction);
}

void PlayerCommand::OnStopMovement(int direction) {
    if (!_instance || direction == 0) return;
    ControllerMovement* m = _instance->ControllerMovement();
    // With both keys down, releasing one turns the fighter to the other: letting go of left (-1)
    // while right is held calls DoMovement(1). The released flag is cleared even when the fighter
    // may not move.
    const bool otherHeld = direction < 0 ? _instance->RightButtonPressed : _instance->LeftButtonPressed;
    (direction < 0 ? _instance->LeftButtonPressed : _instance->RightButtonPressed) = false;
    if (otherHeld) {
        if (!Immobile() && m) m->DoMovement(direction < 0 ? 1 : -1);
        return;
    }
    if (!Immobile() && m) m->StopMovement();
}

void PlayerCommand::OnJump() {
    if (!_instance) return;
    // Cut first, so that Immobile judges the state the cut leaves behind.
    CutHeldTechnique();
    if (Immobile()) return;
    if (auto* j = _instance->ControllerJump()) j->OnJump();
}

void PlayerCommand::StopJump() {
    if (!_instance || Immobile()) return;
    if (auto* j = _instance->ControllerJump()) j->OnStopJump();
}

void PlayerCommand::Update() {
    if (!_instance) return;
    // The player's key bindings (a gamepad presses the same keys).
    const KeyBindings& keys = KeyBindings::Current();
    using A = FighterAction;
    // Polled in this order; a walk key pressed and released in the same frame only counts as pressed.
    if (Input::GetKeyDown(keys.Key(A::Block))) OnBlock();
    if (Input::GetKeyUp(keys.Key(A::Block))) OnStopBlock();
    if (Input::GetKeyDown(keys.Key(A::Charge))) OnCharge();
    if (Input::GetKeyUp(keys.Key(A::Charge))) OnStopCharge();
    if (Input::GetKeyDown(keys.Key(A::Technique1))) OnTechnique(0);
    if (Input::GetKeyDown(keys.Key(A::Technique2))) OnTechnique(1);
    if (Input::GetKeyDown(keys.Key(A::Technique3))) OnTechnique(2);
    if (Input::GetKeyDown(keys.Key(A::Attack))) OnCombat();
    if (Input::GetKeyDown(keys.Key(A::Left)))
        OnMovement(-1);
    else if (Input::GetKeyUp(keys.Key(A::Left)))
        OnStopMovement(-1);
    if (Input::GetKeyDown(keys.Key(A::Right)))
        OnMovement(1);
    else if (Input::GetKeyUp(keys.Key(A::Right)))
        OnStopMovement(1);
    // Press and release are tested separately here, so a tap within one frame reaches OnJump and
    // then StopJump, unlike the walk keys.
    if (Input::GetKeyDown(keys.Key(A::Jump))) OnJump();
    if (Input::GetKeyUp(keys.Key(A::Jump))) StopJump();
}

}  // namespace arena
