/*
 * Steps a technique object along its direction each time the per-frame list it has joined calls
 * EasyUpdate; Configure sets direction and speed, while Register and Unregister decide whether it
 * moves at all.
 */
#include "techniques/TechniqueMovement.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "techniques/TechniqueAttributes.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {

void TechniqueMovement::Configure(const SpecialAttributesProperty& attributes, float direction) {
    moveDirection = {direction, 0.0f};
    if (_attributes) _attributes->Configure(attributes.speed);
}

void TechniqueMovement::EasyUpdate() {
    if (!objectTransform || !_attributes) return;
    const engine::Vector2 step = moveDirection * (engine::Time::deltaTime() * _attributes->Speed());
    // The rotation is in degrees. At 90 degrees a step of (0.2, 0) becomes (0, 0.2).
    const float radians = objectTransform->localRotation() * engine::Mathf::PI / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    objectTransform->SetLocalPosition(objectTransform->localPosition() +
                                      engine::Vector2{step.x * c - step.y * s, step.x * s + step.y * c});
}

void TechniqueMovement::RefletDirection() {
    moveDirection.x = -moveDirection.x;
}

void TechniqueMovement::Register(ControllerUpdate* list) {
    // Leaving first keeps it in one list at most; a null list therefore just stops it.
    Unregister();
    if (!list) return;
    list->InsertUpdate(this);
    list_ = list;
}

bool TechniqueMovement::Registered() const {
    return static_cast<bool>(list_);
}

void TechniqueMovement::Unregister() {
    // The handle yields null once the list is gone, so a destroyed list is not touched.
    if (ControllerUpdate* list = list_.get()) list->RemoveUpdate(this);
    list_.reset();
}

}  // namespace arena
