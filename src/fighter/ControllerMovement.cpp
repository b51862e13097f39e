/*
 * Turns a walking direction into horizontal velocity, facing and animation. DoMovement and
 * StopMovement only change the direction and the body's state; FixedUpdate reads the direction
 * each physics step and sets the speed from it.
 */
#include "fighter/ControllerMovement.hpp"

#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"

namespace arena {

void ControllerMovement::DoMovement(int dir) {
    direction = dir;
    if (!_instance) return;
    // StopMovement leaves a grounded body kinematic, so walking has to make it dynamic again.
    if (auto* rb = _instance->ControllerRigidbody()) rb->SetKinematic(false);
    if (auto* t = _instance->ControllerTransform()) t->Flip(dir);
    if (auto* net = _instance->NetworkPlayer()) net->OnFlip(dir);
    UpdateAnimation();
}

void ControllerMovement::UpdateAnimation() {
    if (!_instance || _instance->OnCombat || _instance->fly) return;
    if (auto* a = _instance->Animation()) a->UpdateAnimation(_instance->Grounded ? anim::kRun : anim::kAir);
}

void ControllerMovement::StopMovement() {
    direction = 0;
    if (!_instance) return;
    // In the air the body stays dynamic, so a fighter that lets go of the direction keeps falling.
    if (_instance->Grounded)
        if (auto* rb = _instance->ControllerRigidbody()) rb->ForceKinemactic();
    if (_instance->OnCombat || _instance->fly) return;
    if (auto* a = _instance->Animation()) a->UpdateAnimation(_instance->Grounded ? anim::kIdle : anim::kAir);
}

void ControllerMovement::SetDefaultSpeed() {
    if (_instance && _instance->Attributes())
        _instance->Attributes()->movementSpeed = _instance->Attributes()->AttributeSpeed();
}

void ControllerMovement::InitializeAutoWalk(int dir) {
    if (_instance && _instance->Attributes()) _instance->Attributes()->MultipleSpeed(1.5f);
    direction = dir;
}

// Direction carries the sign: speed 4 and direction -1 give -4, and 0 halts the walk.
// ControllerFly computes its horizontal speed the same way, so the two agree during flight.
void ControllerMovement::FixedUpdate() {
    if (!_instance || !_instance->Attributes()) return;
    if (auto* rb = _instance->ControllerRigidbody())
        rb->SetHorizontalVelocity(_instance->Attributes()->MovementSpeed() * static_cast<float>(direction));
}

}  // namespace arena
