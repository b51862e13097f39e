/*
 * Records and counts the requested trigger name before firing it, even when no animator is
 * attached.
 */
#include "fighter/ControllerAnimation.hpp"

#include "platform/render/Animator.hpp"

namespace arena {

void ControllerAnimation::UpdateAnimation(std::string_view animation) {
    lastAnimation.assign(animation);
    ++triggerCount;
    if (characterAnimator) characterAnimator->SetTrigger(lastAnimation);
}

}  // namespace arena
