#pragma once
// A rectangular 2D collider.
#include "platform/physics/Collider2D.hpp"

namespace engine {

/// A box collider: `offset` is its centre and `size` its width and height (scaled by the
/// object's world scale and turned with the object's rotation).
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(physics::ShapeKind::Box, {1.0f, 1.0f}) {}

    /// Width and height in the object's local units.
    Vector2 size() const { return extent_; }
    void SetSize(Vector2 s) {
        extent_ = {s.x < 0 ? -s.x : s.x, s.y < 0 ? -s.y : s.y};
        Changed();
    }
};

}  // namespace engine
