#include "fighter/ControllerAnimation.hpp"

namespace arena {

void ControllerAnimation::UpdateAnimation(std::string_view animation) {
    lastAnimation.assign(animation);
    ++triggerCount;
}

}  // namespace arena
