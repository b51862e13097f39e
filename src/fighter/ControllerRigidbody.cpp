/*
 * Passes the controllers' body commands on to the physics body and does nothing when there is
 * none. The one-axis setters read the current velocity and write it back with one part changed.
 */
#include "fighter/ControllerRigidbody.hpp"

namespace arena {

void ControllerRigidbody::ForceKinemactic() {
    if (!rb) return;
    rb->SetKinematic(true);
    rb->SetVelocity({0.0f, 0.0f});
}

void ControllerRigidbody::SetKinematic(bool kinematic) {
    if (rb) rb->SetKinematic(kinematic);
}

void ControllerRigidbody::ConfigureGravity(float scale) {
    if (rb) rb->SetGravityScale(scale);
}

void ControllerRigidbody::ConfigureDrag(float drag) {
    if (rb) rb->SetDrag(drag);
}

// Turning flight off writes fixed values, so a gravity or drag set before take-off is not brought
// back.
void ControllerRigidbody::ConfigureOnFly(bool on) {
    ConfigureGravity(on ? 0.0f : kGroundGravity);
    ConfigureDrag(on ? kFlyDrag : 0.0f);
}

void ControllerRigidbody::SetVelocity(float x, float y) {
    if (rb) rb->SetVelocity({x, y});
}

void ControllerRigidbody::SetHorizontalVelocity(float x) {
    if (rb) rb->SetVelocity({x, rb->velocity().y});
}

void ControllerRigidbody::SetVerticalVelocity(float y) {
    if (rb) rb->SetVelocity({rb->velocity().x, y});
}

// The value replaces the speed and is not added: X with 3 on a speed of 5 gives 3.
void ControllerRigidbody::IncreaseVelocity(Axis axis, float value) {
    if (axis == Axis::X)
        SetHorizontalVelocity(value);
    else if (axis == Axis::Y)
        SetVerticalVelocity(value);
}

void ControllerRigidbody::AddForce(float x, float y, engine::ForceMode2D mode) {
    if (!rb) return;
    // Clearing the velocity first makes the push act the same whatever the earlier motion.
    rb->SetVelocity({0.0f, 0.0f});
    rb->AddForce({x, y}, mode);
}

}  // namespace arena
