#pragma once
// A 2D rigid body: dynamic (moved by forces, gravity and contacts) or kinematic (moved by its velocity).
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsTypes.hpp"

class b2Body;

namespace engine {

class PhysicsWorld;

/// Puts its object under physics: after each step the body's position (and rotation, unless
/// frozen) is written to the transform; a transform moved by code moves the body before the
/// next step. Colliders on the object and its children belong to it. Setters work at any time;
/// while the component is not in a world they only store the value.
class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    /// Kinematic bodies ignore gravity, forces and contacts and move by their velocity only.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    /// Linear velocity in units per second. Box2D moves a body at most 2 units per step (100
    /// units/s at 50 steps/s); a kinematic body whose colliders are all triggers has no cap.
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    /// Angular velocity in degrees per second (counter-clockwise).
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Multiplier of the world's gravity for this body.
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Linear drag: the velocity shrinks by the factor 1 / (1 + dt × drag) every step.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag, as `drag` for the rotation.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Mass of a dynamic body (whatever the shapes' areas).
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// When set, contacts and torques never turn the body.
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    /// When set, a kinematic body also reports solid contacts (OnCollision…) with static and
    /// kinematic colliders; they never stop or push it.
    bool useFullKinematicContacts() const { return fullKinematicContacts_; }
    void SetUseFullKinematicContacts(bool on) { fullKinematicContacts_ = on; }
    /// A body that is not simulated stays where it is and its colliders touch nothing.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    /// World position of the body (the transform's when not in a world).
    Vector2 position() const;
    /// World rotation of the body in degrees.
    float rotation() const;

    /// Adds a force (over the next step) or an impulse (at once); kinematic bodies ignore both.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Moves the body to `position` during the next step (contacts on the way are reported);
    /// its own velocity is kept afterwards.
    void MovePosition(Vector2 position);

    /// True while the body is registered with a physics world.
    bool inWorld() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    bool isKinematic_ = false;
    Vector2 velocity_{};  // kept while not in a world
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float mass_ = 1.0f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    bool fullKinematicContacts_ = false;

    // Owned by the world while registered.
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    size_t index_ = 0;
    Vector2 syncedPos_{};  // transform pose last pushed to or read from the body
    float syncedRot_ = 0.0f;
    Vector2 bodyPos_{};  // the body's own pose at that moment
    float bodyAngle_ = 0.0f;
    bool movedThisStep_ = false;
    bool proxied_ = false;  // kinematic with triggers only: a static Box2D body that we move
    bool hasMove_ = false;
    bool moving_ = false;
    Vector2 moveTarget_{};
    Vector2 savedVelocity_{};
    Vector2 stepStartPos_{};  // the body's pose before the last step's motion
    float stepStartAngle_ = 0.0f;
};

}  // namespace engine
