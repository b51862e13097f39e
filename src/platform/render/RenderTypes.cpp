/*
 * Colour arithmetic stays in floats and is limited to 8 bits only on conversion, while the
 * rectangle, map and image code settles degenerate input with fixed results instead of errors.
 */
#include "platform/render/RenderTypes.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
uint8_t ToByte(float v) {
    // Clamping comes first so that out-of-range values saturate instead of wrapping in the cast;
    // 0.5 becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color32 ToColor32(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color ToColor(Color32 c) {
    return Color::FromBytes(c.r, c.g, c.b, c.a);
}

Color Multiply(Color a, Color b) {
    // Products are not clamped, so channels above 1 survive until ToColor32.
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color FadeAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

Color LerpColor(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

RectF RectF::Intersect(const RectF& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    // Rectangles that merely touch count as disjoint: x ranges 0-10 and 10-20 give width 0.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine2 Affine2::TRS(Vector2 t, float degrees, Vector2 s) {
    float r = degrees * Mathf::PI / 180.0f;
    float cs = degrees == 0.0f ? 1.0f : std::cos(r);
    float sn = degrees == 0.0f ? 0.0f : std::sin(r);
    // The first pair is the rotated x axis scaled by s.x, the second the y axis scaled by s.y. At
    // 90 degrees with scale (2, 3), (1, 0) maps to about (0, 2) before translation.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

float Affine2::MaxScale() const {
    return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // The limit applies to area scale, so a uniform scale below about 1e-6 also counts as
    // singular.
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone through the inverted linear part: x' = 2x + 10 becomes x = 0.5x' -
    // 5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

void RgbaImage::Resize(int w, int h, Color32 fill) {
    width = std::max(0, w);
    height = std::max(0, h);
    // Old contents are discarded and negative sizes give an empty image. The buffer must stay
    // width * height * 4 bytes, since At and Set check only the coordinates.
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color32 RgbaImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widening before multiplying avoids int overflow. In an image 10 wide, (3, 2) starts at byte
    // 92.
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void RgbaImage::Set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    pixels[i] = c.r;
    pixels[i + 1] = c.g;
    pixels[i + 2] = c.b;
    pixels[i + 3] = c.a;
}

}  // namespace engine
