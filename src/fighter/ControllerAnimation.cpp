/*
 * Passes each state name to the body's and the items' animators and records it, until Hold freezes
 * the record.
 */
#include "fighter/ControllerAnimation.hpp"

#include "platform/render/Animator.hpp"

namespace arena {

void ControllerAnimation::UpdateAnimation(std::string_view animation) {
    if (held_) return;
    lastAnimation.assign(animation);
    ++triggerCount;
    if (characterAnimator) characterAnimator->SetTrigger(lastAnimation);
    for (engine::Animator* item : itemAnimators)
        if (item && item->controller()) item->SetTrigger(lastAnimation);
}

void ControllerAnimation::Hold(std::string_view animation) {
    // Lifting an earlier hold first lets UpdateAnimation through, so a second Hold replaces the
    // held state.
    held_ = false;
    UpdateAnimation(animation);
    held_ = true;
}

}  // namespace arena
