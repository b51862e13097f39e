#pragma once
// Value records of the 2D physics: force modes, contact reports and ray-cast hits.
#include <array>

#include "platform/core/Math.hpp"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;

/// How Rigidbody2D::AddForce applies its vector.
enum class ForceMode2D {
    Force = 0,    ///< a force over the next step (mass × acceleration)
    Impulse = 1,  ///< an instant change of momentum (mass × velocity change)
};

/// One point of a solid contact.
struct ContactPoint2D {
    /// World position of the contact point.
    Vector2 point;
    /// Surface normal pointing from the other collider towards this side's collider.
    Vector2 normal;
    /// Distance between the surfaces (negative while they overlap).
    float separation = 0.0f;
};

/// A solid contact as seen from one side (passed to OnCollisionEnter2D, Stay and Exit).
struct Collision2D {
    /// The collider that was touched (the other side).
    Collider2D* collider = nullptr;
    /// This side's collider.
    Collider2D* otherCollider = nullptr;
    /// The other side's body, or null when it is static.
    Rigidbody2D* rigidbody = nullptr;
    /// This side's body, or null when it is static.
    Rigidbody2D* otherRigidbody = nullptr;
    /// The object of the other side's collider.
    GameObject* gameObject = nullptr;
    /// Velocity of the other side relative to this side (for Enter, when the contact began).
    Vector2 relativeVelocity;
    /// Surface normal pointing from the other side towards this side.
    Vector2 normal;
    /// Number of valid entries of `contacts` (0 to 2).
    int contactCount = 0;
    /// The contact points.
    std::array<ContactPoint2D, 2> contacts{};
};

/// The result of a ray cast; converts to false when nothing was hit.
struct RaycastHit2D {
    /// The collider hit, or null.
    Collider2D* collider = nullptr;
    /// The body of the collider hit, or null when it is static.
    Rigidbody2D* rigidbody = nullptr;
    /// World point where the ray met the collider's surface (the origin when it started inside).
    Vector2 point;
    /// Surface normal at the hit point (the reversed ray direction when it started inside).
    Vector2 normal;
    /// Distance from the origin to `point`.
    float distance = 0.0f;
    /// `distance` as a fraction of the cast's length (0 for an unbounded cast).
    float fraction = 0.0f;

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
