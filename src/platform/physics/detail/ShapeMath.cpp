/*
 * Builds circles and boxes in world space and answers overlap, point and ray queries on them. The
 * Make functions fill in the bounds along with the shape, and Overlaps relies on these to reject
 * distant pairs before it picks the exact test for the two kinds. Box tests mostly work in the
 * box's own frame, where the sides are axis-aligned. Touching counts as overlapping throughout.
 */
#include "platform/physics/detail/ShapeMath.hpp"

#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

// World point -> the box's own frame (centre at the origin, axes along its sides).
Vector2 ToBoxFrame(const WorldShape& b, Vector2 p) {
    // Rotates by the negative of the box's angle; FromBoxFrameDir is the inverse for directions,
    // without the translation.
    Vector2 d = p - b.center;
    return {d.x * b.cos + d.y * b.sin, -d.x * b.sin + d.y * b.cos};
}

Vector2 FromBoxFrameDir(const WorldShape& b, Vector2 v) {
    return {v.x * b.cos - v.y * b.sin, v.x * b.sin + v.y * b.cos};
}

bool CircleCircle(const WorldShape& a, const WorldShape& b) {
    float r = a.radius + b.radius;
    return (a.center - b.center).sqrMagnitude() <= r * r;
}

bool CircleBox(const WorldShape& c, const WorldShape& b) {
    Vector2 p = ToBoxFrame(b, c.center);
    // Clamping gives the box point nearest to the circle's centre. With half (2, 1), centre (3, 0)
    // and radius 1, it is (2, 0) at distance 1, so they touch.
    Vector2 q{std::clamp(p.x, -b.half.x, b.half.x), std::clamp(p.y, -b.half.y, b.half.y)};
    return (p - q).sqrMagnitude() <= c.radius * c.radius;
}

// Half length of box `b`'s projection on the unit axis `n`.
float Projection(const WorldShape& b, Vector2 n) {
    Vector2 u{b.cos, b.sin}, v{-b.sin, b.cos};
    return b.half.x * std::fabs(Vector2::Dot(u, n)) + b.half.y * std::fabs(Vector2::Dot(v, n));
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axis test: two boxes are apart exactly when a side direction of one of them
    // separates their projections. Opposite sides are parallel, so two axes per box are enough.
    const Vector2 axes[4] = {{a.cos, a.sin}, {-a.sin, a.cos}, {b.cos, b.sin}, {-b.sin, b.cos}};
    Vector2 d = b.center - a.center;
    for (const Vector2& n : axes)
        if (std::fabs(Vector2::Dot(d, n)) > Projection(a, n) + Projection(b, n)) return false;
    return true;
}

}  // namespace

WorldShape MakeCircle(Vector2 center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Circle;
    s.center = center;
    s.radius = std::fabs(radius);
    s.lo = {center.x - s.radius, center.y - s.radius};
    s.hi = {center.x + s.radius, center.y + s.radius};
    return s;
}

WorldShape MakeBox(Vector2 center, Vector2 half, float angleRadians) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.half = {std::fabs(half.x), std::fabs(half.y)};
    // At angle 0 the defaults cos 1 and sin 0 stay.
    if (angleRadians != 0.0f) {
        s.cos = std::cos(angleRadians);
        s.sin = std::sin(angleRadians);
    }
    // Half extents of the turned box's bounds. Half (2, 1) turned by 90 degrees gives about (1,
    // 2).
    float ex = s.half.x * std::fabs(s.cos) + s.half.y * std::fabs(s.sin);
    float ey = s.half.x * std::fabs(s.sin) + s.half.y * std::fabs(s.cos);
    s.lo = {center.x - ex, center.y - ey};
    s.hi = {center.x + ex, center.y + ey};
    return s;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    if (!BoundsOverlap(a, b)) return false;
    if (a.kind == ShapeKind::Circle)
        return b.kind == ShapeKind::Circle ? CircleCircle(a, b) : CircleBox(a, b);
    return b.kind == ShapeKind::Circle ? CircleBox(b, a) : BoxBox(a, b);
}

bool ContainsPoint(const WorldShape& s, Vector2 p) {
    if (s.kind == ShapeKind::Circle) return (p - s.center).sqrMagnitude() <= s.radius * s.radius;
    Vector2 q = ToBoxFrame(s, p);
    return std::fabs(q.x) <= s.half.x && std::fabs(q.y) <= s.half.y;
}

bool RayCast(const WorldShape& s, Vector2 origin, Vector2 dir, float maxDistance, bool hitFromInside,
             RayResult& out) {
    // Handled first, so the code below can assume an outside origin. On a miss, out is left
    // untouched.
    if (ContainsPoint(s, origin)) {
        if (!hitFromInside) return false;
        out = {0.0f, -dir, true};
        return true;
    }
    if (s.kind == ShapeKind::Circle) {
        Vector2 m = origin - s.center;
        float b = Vector2::Dot(m, dir);
        float c = m.sqrMagnitude() - s.radius * s.radius;
        if (b > 0.0f) return false;  // outside and pointing away
        // Solves t² + 2bt + c = 0, which needs dir to be a unit vector. From (-3, 0) along (1, 0)
        // to a unit circle at the origin, b = -3, c = 8 and disc = 1, so t = 2.
        float disc = b * b - c;
        if (disc < 0.0f) return false;
        float t = -b - std::sqrt(disc);
        // Rounding can push a hit very near the origin slightly below 0.
        if (t < 0.0f) t = 0.0f;
        if (t > maxDistance) return false;
        out = {t, (origin + dir * t - s.center).normalized(), false};
        return true;
    }
    // Slabs in the box's frame.
    Vector2 o = ToBoxFrame(s, origin);
    Vector2 d{dir.x * s.cos + dir.y * s.sin, -dir.x * s.sin + dir.y * s.cos};
    float tMin = 0.0f, tMax = std::numeric_limits<float>::infinity();
    Vector2 normal;
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, hc[2] = {s.half.x, s.half.y};
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to this pair of sides never crosses them: it misses when outside the
        // slab, otherwise the other axis decides. This also avoids dividing by almost zero.
        if (std::fabs(dc[i]) < 1e-9f) {
            if (std::fabs(oc[i]) > hc[i]) return false;
            continue;
        }
        float inv = 1.0f / dc[i];
        float t1 = (-hc[i] - oc[i]) * inv, t2 = (hc[i] - oc[i]) * inv;
        float sign = -1.0f;  // entering through the low face: normal points to -axis
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The latest entry over both slabs is the hit, and its face gives the normal. For half (1,
        // 1), origin (-3, 0) and direction (1, 0), x is entered at 2 and left at 4, so the normal
        // is (-1, 0).
        if (t1 > tMin) {
            tMin = t1;
            normal = i == 0 ? Vector2{sign, 0.0f} : Vector2{0.0f, sign};
        }
        tMax = std::min(tMax, t2);
        // The ray leaves one slab before it enters the other, so it passes the box by.
        if (tMin > tMax) return false;
    }
    if (tMin > maxDistance) return false;
    out = {tMin, FromBoxFrameDir(s, normal), false};
    return true;
}

}  // namespace engine::physics
