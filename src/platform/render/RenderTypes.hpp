#pragma once
// Value types of the drawing layer: 8-bit colours, rectangles, vertices, affine maps, fonts, images.
#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"

namespace engine {

/// An 8-bit RGBA colour, as the drawing back ends take it.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

/// The colour with each channel clamped to [0, 1] and rounded to 8 bits.
Color32 ToColor32(Color c);
/// The float colour of 8-bit channels.
Color ToColor(Color32 c);
/// Channel-wise product (tinting).
Color Multiply(Color a, Color b);
/// The colour with its alpha multiplied by `alpha`.
Color FadeAlpha(Color c, float alpha);
/// Channel-wise linear blend with t clamped to [0, 1].
Color LerpColor(Color a, Color b, float t);

/// An axis-aligned rectangle: (x, y) is the minimum corner.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectF&) const = default;
    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    /// True when `p` lies inside (minimum edges included, maximum edges excluded).
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    /// True when the two rectangles share area.
    bool Overlaps(const RectF& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    /// The common part (zero size when they do not overlap).
    RectF Intersect(const RectF& o) const;
};

/// A rectangle in whole pixels.
struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectI&) const = default;
};

/// One vertex of drawn geometry in target pixels (origin top-left, y down).
struct Vertex {
    Vector2 position;
    Color32 color;
};

/// How drawn geometry combines with what is already there.
enum class BlendMode : uint8_t {
    Alpha,     ///< ordinary transparency
    Additive,  ///< adds light (glows, auras, beams)
};

/// The font a text is drawn with.
struct FontSpec {
    int pixelSize = 16;
    bool bold = false;
    constexpr bool operator==(const FontSpec&) const = default;
};

/// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This map applied after `o` (so (A * B)(p) = A(B(p))).
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    /// Translation, then rotation (degrees, counter-clockwise), then scale: T · R · S.
    static Affine2 TRS(Vector2 t, float degrees, Vector2 s);
    static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// The larger of the two axis lengths (for sizing curves and lines).
    float MaxScale() const;
    /// The inverse map (identity when this one is singular).
    Affine2 Inverse() const;
};

/// An RGBA image held in memory, rows from top to bottom, 4 bytes per pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    /// Allocates a `w`×`h` image filled with `fill`.
    void Resize(int w, int h, Color32 fill = {0, 0, 0, 0});
    /// The pixel at (x, y); transparent black outside.
    Color32 At(int x, int y) const;
    /// Sets the pixel at (x, y); ignored outside.
    void Set(int x, int y, Color32 c);
};

}  // namespace engine
