#pragma once
// Exact geometry of the collider shapes in world space: overlap, point and ray tests.
#include <cstdint>

#include "platform/core/Math.hpp"

namespace engine::physics {

/// The kinds of collider shape.
enum class ShapeKind : uint8_t { Circle, Box };

/// A collider's shape placed in the world, with its bounding box.
struct WorldShape {
    ShapeKind kind = ShapeKind::Circle;
    /// Centre of the circle or the box.
    Vector2 center;
    /// Radius of a circle.
    float radius = 0.0f;
    /// Half width and half height of a box.
    Vector2 half;
    /// Cosine and sine of the box's angle.
    float cos = 1.0f, sin = 0.0f;
    /// Axis-aligned bounds.
    Vector2 lo, hi;
};

/// A circle in the world.
WorldShape MakeCircle(Vector2 center, float radius);
/// A box in the world, turned by `angleRadians` about its centre.
WorldShape MakeBox(Vector2 center, Vector2 half, float angleRadians);

/// True when the two shapes overlap or touch.
bool Overlaps(const WorldShape& a, const WorldShape& b);
/// True when the point lies inside or on the shape.
bool ContainsPoint(const WorldShape& s, Vector2 p);
/// True when the bounds of the two shapes overlap or touch.
inline bool BoundsOverlap(const WorldShape& a, const WorldShape& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y;
}

/// Where a ray met a shape.
struct RayResult {
    float distance = 0.0f;
    Vector2 normal;
    bool startedInside = false;
};

/// Casts a ray from `origin` along the unit vector `dir` for up to `maxDistance`. A ray that
/// starts inside the shape hits at distance 0 with the reversed direction as normal when
/// `hitFromInside` is set, and misses otherwise.
bool RayCast(const WorldShape& s, Vector2 origin, Vector2 dir, float maxDistance, bool hitFromInside,
             RayResult& out);

}  // namespace engine::physics
