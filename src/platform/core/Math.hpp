#pragma once
// Small value types and helpers for 2D game maths.
#include <algorithm>
#include <cmath>

namespace engine {

/// A 2D vector (also used for positions and scales).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    /// Length of the vector.
    float magnitude() const { return std::sqrt(x * x + y * y); }
    /// Squared length of the vector.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    /// The vector scaled to length 1 (zero stays zero).
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-6f ? Vector2{x / m, y / m} : Vector2{};
    }
    /// Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    /// Distance between two points.
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    /// Dot product.
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    /// Linear interpolation with t clamped to [0, 1].
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// Moves `current` towards `target` by at most `maxDelta`.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
        Vector2 d = target - current;
        float m = d.magnitude();
        if (m <= maxDelta || m < 1e-6f) return target;
        return current + d / m * maxDelta;
    }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }
    static constexpr Vector2 up() { return {0, 1}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

/// An RGBA colour with float channels in [0, 1].
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    /// Colour from 8-bit channels.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

/// Scalar helpers in the style of an engine's maths class.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
    static float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
    static int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float MoveTowards(float c, float t, float d) {
        if (std::fabs(t - c) <= d) return t;
        return c + (t > c ? d : -d);
    }
    static bool Approximately(float a, float b) {
        return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
    }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    /// Critically damped smoothing towards `target` (velocity kept by the caller).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
};

}  // namespace engine
