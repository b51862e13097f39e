#pragma once
// The base of the 2D collider components: shape placement, trigger flag and surface settings.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/detail/ShapeMath.hpp"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

/// A 2D collision shape on a game object. It belongs to the nearest enabled Rigidbody2D on its
/// object or an ancestor (several colliders make one compound body); with none it is static.
/// The object's layer is the collider's layer. It takes part while enabled and active.
/// Its own setters take effect at once; moves of its transforms and changes of the object's
/// layer or parent take effect at the next step (or PhysicsWorld::SyncTransforms).
class Collider2D : public Component {
public:
    ~Collider2D() override;

    /// Centre of the shape relative to the object's origin, in the object's local space.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset) {
        offset_ = offset;
        Changed();
    }
    /// A trigger reports overlaps (OnTrigger…) and never blocks; a solid collider collides.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) {
        isTrigger_ = trigger;
        Changed();
    }
    /// Surface friction of a solid contact (0 = ice).
    float friction() const { return friction_; }
    void SetFriction(float f) {
        friction_ = f < 0 ? 0 : f;
        Changed();
    }
    /// Bounciness of a solid contact (0 = none, 1 = fully elastic).
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b) {
        bounciness_ = b < 0 ? 0 : b;
        Changed();
    }

    /// The body this collider belongs to, or null when it is static.
    Rigidbody2D* attachedRigidbody() const;
    /// True while the collider is registered with a physics world.
    bool inWorld() const { return serial_ != 0; }
    /// The shape as placed in the world at the last synchronisation.
    const physics::WorldShape& worldShape() const { return shape_; }
    /// True when the world point lies inside the shape (as of the last synchronisation).
    bool OverlapPoint(Vector2 point) const { return inWorld() && physics::ContainsPoint(shape_, point); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// `extent` is (radius, radius) for a circle and (width, height) for a box.
    Collider2D(physics::ShapeKind kind, Vector2 extent) : kind_(kind), extent_(extent) {}
    /// Puts a changed setting into the world at once (queries see it before the next step).
    void Changed();

    physics::ShapeKind kind_;
    Vector2 extent_;

private:
    friend class PhysicsWorld;

    /// The shape in the frame of the Box2D body that carries it.
    struct LocalShape {
        Vector2 center;
        float angle = 0.0f;  // radians
        Vector2 half;        // box half size
        float radius = 0.0f;
    };

    Vector2 offset_{};
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    // Owned by the world while registered.
    PhysicsWorld* world_ = nullptr;
    uint64_t serial_ = 0;  // registration number; 0 when not registered
    size_t index_ = 0;     // position in the world's collider list
    Rigidbody2D* attached_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of an unattached collider
    b2Fixture* fixture_ = nullptr;
    int layer_ = 0;  // the layer the fixture was filtered with
    LocalShape local_{};
    Vector2 ownPos_{};
    float ownAngle_ = 0.0f;
    physics::WorldShape shape_{};
};

}  // namespace engine
