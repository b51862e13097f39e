/*
 * Sets the block flag that the contact code reads when it works out damage, and hands the fighter
 * back to walking or idling afterwards.
 */
#include "fighter/ControllerBlock.hpp"

#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/PlayerInstance.hpp"

namespace arena {

void ControllerBlock::OnBlock() {
    if (!_instance) return;
    _instance->OnBlock = true;
    if (auto* a = _instance->Animation()) a->UpdateAnimation(anim::kBlock);
}

void ControllerBlock::OnStopBlock() {
    if (!_instance) return;
    _instance->OnBlock = false;
    ControllerMovement* m = _instance->ControllerMovement();
    // Right wins when both directions are held; airborne with neither held, no animation is fired
    // here.
    if (_instance->RightButtonPressed && m)
        m->DoMovement(1);
    else if (_instance->LeftButtonPressed && m)
        m->DoMovement(-1);
    else if (_instance->Grounded)
        if (auto* a = _instance->Animation()) a->UpdateAnimation(anim::kIdle);
}

}  // namespace arena
