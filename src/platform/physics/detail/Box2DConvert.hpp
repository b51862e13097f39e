#pragma once
// Conversions between the engine's maths types and Box2D's (physics sources only).
#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/Math.hpp"

namespace engine::physics {

constexpr float kDegToRad = Mathf::PI / 180.0f;
constexpr float kRadToDeg = 180.0f / Mathf::PI;

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
/// True when both components are finite (Box2D must never see NaN or infinity).
inline bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

}  // namespace engine::physics
