#pragma once
// A CPU drawing surface: scanline triangle filling (flat and per-vertex colours, alpha and additive
// blending) and tinted blits of text masks, into 32-bit 0xAARRGGBB pixels.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/RenderTypes.hpp"

namespace engine {

/// An opaque image in memory that triangles and text are drawn into.
class SoftwareCanvas {
public:
    SoftwareCanvas() = default;
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    /// Resizes (contents become undefined) and removes the clip.
    void Resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    /// Pixels as 0xAARRGGBB, rows top to bottom, `width()` per row.
    const uint32_t* data() const { return px_; }
    /// Makes this canvas draw into `target`'s pixels, never outside `bounds` (its own clip is cut to
    /// them): several views of one canvas can draw at the same time in separate bands.
    void ViewOf(SoftwareCanvas& target, const RectI& bounds);

    /// Limits drawing to `clip` (always within the canvas and its bounds); nullopt draws everywhere.
    void SetClip(const std::optional<RectI>& clip);
    /// Fills the clip area with an opaque colour.
    void Clear(Color32 c);
    /// Fills triangles (every three indices, or every three vertices when `indices` is empty).
    /// Pixels whose centre lies inside a triangle are drawn; a pixel on an edge shared by two
    /// triangles belongs to exactly one of them, so translucent meshes show no seams.
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices, BlendMode blend);
    /// Fills a convex polygon of one colour (either winding), by the same pixel-centre rule.
    void FillConvex(std::span<const Vector2> points, Color32 color, BlendMode blend);
    /// Fills the area bounded by closed contours (non-zero winding; see
    /// RenderBackend::FillPolygonContours) by scanlines.
    void FillPolygon(std::span<const Vector2> points, std::span<const int> contourEnds, Color32 color,
                     BlendMode blend);
    /// Fills a convex outline with a radial gradient from `inner` (where `pixelsToUnit` gives (0, 0))
    /// to `outer` (the unit circle and beyond).
    void FillRadial(std::span<const Vector2> outline, const Affine2& pixelsToUnit, Color32 inner,
                    Color32 outer, BlendMode blend, bool convex = true);
    /// Blends a 0xAARRGGBB mask (its alpha, times `tint`'s) in `tint`'s colour at (x, y).
    void BlitMask(const uint32_t* src, int srcWidth, int srcHeight, int srcPitchPixels, int x, int y,
                  Color32 tint);
    /// Copies the pixels as RGBA bytes.
    void ReadRgba(RgbaImage& out) const;

private:
    template <class SpanFn>
    void ConvexSpans(std::span<const Vector2> points, SpanFn&& fn);
    template <class SpanFn>
    void PolygonSpans(std::span<const Vector2> points, std::span<const int> contourEnds, SpanFn&& fn);
    void FillTriangle(const Vertex& a, const Vertex& b, const Vertex& c, BlendMode blend);

    std::vector<uint32_t> pixels_;  // own storage (empty for a view)
    uint32_t* px_ = nullptr;
    RectI bounds_;
    struct Edge {
        float y0, y1, x0, slope;
        int winding;
    };
    struct Crossing {
        float x;
        int winding;
    };
    std::vector<Edge> edges_;
    std::vector<Crossing> crossings_;
    std::vector<int> active_;
    int width_ = 0, height_ = 0;
    RectI clip_;
};

}  // namespace engine
