#pragma once
// A thin wrapper of the fighter's 2D physics body.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/physics/Rigidbody2D.hpp"

namespace arena {

/// Velocity component selectors.
enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

/// The fighter's body operations used by the controllers.
class ControllerRigidbody : public engine::Component {
public:
    /// The fighter's 2D physics body (set by the template).
    engine::Rigidbody2D* rb = nullptr;

    /// The fighter's 2D physics body.
    engine::Rigidbody2D* RB() const { return rb; }

    /// Kinematic on and velocity zero.
    void ForceKinemactic();
    /// Makes the body kinematic or dynamic.
    void SetKinematic(bool kinematic);
    /// Gravity scale.
    void ConfigureGravity(float scale);
    /// Linear drag.
    void ConfigureDrag(float drag);
    /// On: gravity scale 0 and linear drag 10; off: gravity scale 2 and linear drag 0.
    void ConfigureOnFly(bool on);
    /// Sets both velocity components.
    void SetVelocity(float x, float y);
    /// Replaces the horizontal velocity and keeps the vertical one.
    void SetHorizontalVelocity(float x);
    /// Replaces the vertical velocity and keeps the horizontal one.
    void SetVerticalVelocity(float y);
    /// Replaces the component of `axis` with `value` (Z: nothing).
    void IncreaseVelocity(Axis axis, float value);
    /// Sets the velocity to zero, then adds the force in `mode`.
    void AddForce(float x, float y, engine::ForceMode2D mode);

    /// Gravity scale when not flying.
    static constexpr float kGroundGravity = 2.0f;
    /// Linear drag while flying.
    static constexpr float kFlyDrag = 10.0f;
};

}  // namespace arena
