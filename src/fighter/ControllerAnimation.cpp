#include "fighter/ControllerAnimation.hpp"

#include "platform/render/Animator.hpp"

namespace arena {

void ControllerAnimation::UpdateAnimation(std::string_view animation) {
    lastAnimation.assign(animation);
    ++triggerCount;
    if (characterAnimator) characterAnimator->SetTrigger(lastAnimation);
    for (engine::Animator* item : itemAnimators)
        if (item && item->controller()) item->SetTrigger(lastAnimation);
}

}  // namespace arena
