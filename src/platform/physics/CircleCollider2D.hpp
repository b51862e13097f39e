#pragma once
// A circular 2D collider.
#include "platform/physics/Collider2D.hpp"

namespace engine {

/// A circle collider: `offset` is its centre and `radius` its radius (scaled by the larger of the
/// object's world scale components).
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(physics::ShapeKind::Circle, {0.5f, 0.5f}) {}

    /// Radius in the object's local units.
    float radius() const { return extent_.x; }
    void SetRadius(float r) {
        extent_ = {r < 0 ? -r : r, r < 0 ? -r : r};
        Changed();
    }
};

}  // namespace engine
