/*
 * Mirrors the fighter's visual child to show its facing, and answers position and identity queries
 * from that child, with fallbacks while none is set.
 */
#include "fighter/ControllerTransform.hpp"

namespace arena {

void ControllerTransform::Flip(int dir) {
    // Stored before the null test, so Direction() is right even without a visual child.
    direction = dir;
    if (!animationObject) return;
    engine::Transform& t = animationObject->transform();
    t.SetLocalScale({static_cast<float>(dir), t.localScale().y});
}

void ControllerTransform::ConfigureGUI(float x, float y) {
    if (hudObject) hudObject->transform().SetLocalPosition({x, y});
}

engine::Vector2 ControllerTransform::Pos() const {
    return animationObject ? animationObject->transform().position() : transform().position();
}

int ControllerTransform::InstanceId() const {
    return animationObject ? static_cast<int>(animationObject->objectIndex()) : -1;
}

}  // namespace arena
