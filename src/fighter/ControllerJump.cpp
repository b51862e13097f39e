/*
 * Turns jump commands into a chain of jumps and then flight, and reacts when the fighter leaves or
 * meets the ground. OnJump moves along the form's jump speeds with currentJump; FixedUpdate probes
 * the ground and acts only when the result differs from the fighter's Grounded flag. Landing
 * resets the chain, ends flight and settles body and animation.
 */
#include "fighter/ControllerJump.hpp"

#include <algorithm>

#include "arena/ArenaConfig.hpp"
#include "core/SoundManager.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerFly.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace arena {
bool ControllerJump::Grounded() const {
    if (!groundRaycast.raycastObject) return false;
    return engine::Physics2D::OverlapCircle(groundRaycast.raycastObject->transform().position(),
                                            groundRaycast.raycastRadius, groundRaycast.raycastLayer) != nullptr;
}

void ControllerJump::OnJump() {
    if (!_instance || !_instance->Attributes()) return;
    ControllerAttributes& attributes = *_instance->Attributes();
    const auto& speeds = attributes.JumpSpeeds();
    // With two speeds, the first two presses use entries 0 and 1; the third finds currentJump at
    // 2, skips this block and tries flight.
    if (currentJump >= 0 && static_cast<size_t>(currentJump) < speeds.size()) {
        _instance->OnJump = true;
        if (auto* rb = _instance->ControllerRigidbody()) {
            // An idle fighter on the ground is kinematic, so the body is made dynamic before it
            // gets its upward speed.
            rb->SetKinematic(false);
            rb->SetVerticalVelocity(speeds[static_cast<size_t>(currentJump)]);
        }
        ++currentJump;
        FighterServices::PlayEffect(kSoundJump);
        // currentJump is already raised here, so the first jump plays suffix 1 and later ones are
        // capped at 2.
        if (!_instance->OnCombat)
            if (auto* a = _instance->Animation()) a->UpdateAnimation(jumpAnimation + std::to_string(std::min(currentJump, 2)));
        return;
    }
    ArenaConfig* arena = FighterServices::Arena();
    if (attributes.CanFly() && arena && arena->podeVoar && !_instance->OnCombat)
        if (auto* f = _instance->ControllerFly()) f->RequestFly();
}

void ControllerJump::OnStopJump() {
    if (_instance && _instance->fly)
        if (auto* f = _instance->ControllerFly()) f->RequestStopFly();
}

void ControllerJump::FixedUpdate() {
    if (!_instance) return;
    onGround = Grounded();
    if (onGround == _instance->Grounded) return;
    _instance->Grounded = onGround;
    _instance->OnJump = false;
    if (!onGround) {
        // A jump or a walk off a ledge leaves the ground with a dynamic body already; a fighter
        // standing idle (kinematic) whose ground went away, or that was put in the air by code,
        // falls from where it is. A cast keeps holding the body, and so does death.
        if (!_instance->OnTechnique && !_instance->Dead)
            if (auto* rb = _instance->ControllerRigidbody()) rb->SetKinematic(false);
        return;
    }

    FighterServices::PlayEffect(kSoundLanding);
    currentJump = 0;
    // Flight ends before the pose is chosen, since the movement animation is skipped while fly is
    // set.
    if (_instance->fly)
        if (auto* f = _instance->ControllerFly()) f->ExternalStop();
    // During a block or technique callback the body and animation are left alone, but the chain
    // and flight have already been reset.
    if (_instance->OnBlock || _instance->OnTechniqueCallback) return;
    if (_instance->DirectionHeld()) {
        if (auto* m = _instance->ControllerMovement()) m->UpdateAnimation();
    } else {
        if (auto* rb = _instance->ControllerRigidbody()) rb->ForceKinemactic();
        if (!_instance->OnCombat)
            if (auto* a = _instance->Animation()) a->UpdateAnimation(anim::kIdle);
    }
}

}  // namespace arena
