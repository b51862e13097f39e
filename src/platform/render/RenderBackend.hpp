#pragma once
// The drawing target: coloured triangles, text and clipping in pixels, plus read-back for screenshots.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/Geometry.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

/// What a frame asked of a back end (kept by every back end; tests and benchmarks read it).
struct RenderStats {
    size_t triangles = 0;
    size_t textDraws = 0;
    size_t batches = 0;
};

/// A drawing target. Coordinates are pixels with the origin at the top-left corner, y down.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    /// Width of the target in pixels.
    virtual int width() const = 0;
    /// Height of the target in pixels.
    virtual int height() const = 0;
    /// Starts a frame; the whole target is filled with `clear`.
    virtual void BeginFrame(Color clear) = 0;
    /// Fills the current clip area (or the whole target) with an opaque colour.
    virtual void Clear(Color color) = 0;
    /// Ends the frame (a window shows it).
    virtual void EndFrame() = 0;
    /// Draws triangles: every three entries of `indices` (or of `vertices` when `indices` is empty).
    virtual void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                               BlendMode blend) = 0;
    /// Limits drawing to `clip` (pixels); nullopt draws everywhere again.
    virtual void SetClip(const std::optional<RectI>& clip) = 0;
    /// Width and height in pixels of one line of text.
    virtual Vector2 MeasureText(std::string_view utf8, const FontSpec& font) = 0;
    /// Distance between two lines of text in pixels.
    virtual float LineHeight(const FontSpec& font) = 0;
    /// Draws one line of text with its top-left corner at `topLeft`.
    virtual void DrawText(std::string_view utf8, const FontSpec& font, Vector2 topLeft, Color32 color) = 0;
    /// Copies what the target shows now; false when this back end holds no pixels.
    virtual bool ReadPixels(RgbaImage& out) = 0;
    /// Fills a convex polygon of one colour (the default splits it into triangles).
    virtual void FillConvexPolygon(std::span<const Vector2> outline, Color32 color, BlendMode blend);
    /// Fills the area of one colour bounded by closed contours (non-zero winding): contour k runs
    /// from contourEnds[k-1] (0 for the first) to contourEnds[k]; no ends means one contour. The
    /// default triangulates each contour on its own (right for separate, hole-free contours).
    virtual void FillPolygonContours(std::span<const Vector2> points, std::span<const int> contourEnds,
                                     Color32 color, BlendMode blend);
    /// True when filling outlines is cheaper here than drawing their triangles (software drawing).
    virtual bool prefersOutlines() const { return false; }
    /// Fills a convex outline with a radial gradient: `pixelsToUnit` maps a pixel to a space where
    /// the gradient's centre is (0, 0) and its rim the unit circle (the default shades a fan).
    virtual void FillRadialGradient(std::span<const Vector2> outline, const Affine2& pixelsToUnit,
                                    Color32 inner, Color32 outer, BlendMode blend, bool convex = true);

    /// Counts of the current (or last finished) frame.
    const RenderStats& stats() const { return stats_; }

    // ---- helpers built on DrawTriangles ----
    /// Fills an axis-aligned rectangle.
    void FillRect(const RectF& r, Color c, BlendMode blend = BlendMode::Alpha);
    /// Fills any simple polygon.
    void FillPolygon(std::span<const Vector2> outline, Color c, BlendMode blend = BlendMode::Alpha);
    /// Fills a circle.
    void FillCircle(Vector2 centre, float radius, Color c, BlendMode blend = BlendMode::Alpha);
    /// Draws a line of `width` pixels.
    void DrawLine(Vector2 a, Vector2 b, float width, Color c);
    /// Draws the outline of a rectangle with lines of `width` pixels inside its edges.
    void OutlineRect(const RectF& r, float width, Color c);
    /// Draws a mesh through `map`, colouring slot 0 with `c0` and slot 1 with `c1`.
    void DrawMesh(const Mesh& m, const Affine2& map, Color c0, Color c1, BlendMode blend = BlendMode::Alpha);

protected:
    RenderStats stats_;

private:
    Mesh scratchMesh_;
    std::vector<Vertex> scratch_;
    std::vector<Vector2> scratchPoints_;
    std::vector<int> scratchIndices_;
    std::vector<int> scratchEnds_;
};

/// A back end that draws nothing: it keeps a size, counts what it was asked and measures text
/// with a fixed advance (headless runs, tests of layout).
class NullRenderBackend : public RenderBackend {
public:
    explicit NullRenderBackend(int width = 1280, int height = 720) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    /// Changes the size it reports.
    void Resize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    void BeginFrame(Color) override { stats_ = {}; }
    void Clear(Color) override {}
    void EndFrame() override {}
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices, BlendMode) override;
    void SetClip(const std::optional<RectI>&) override {}
    Vector2 MeasureText(std::string_view utf8, const FontSpec& font) override;
    float LineHeight(const FontSpec& font) override { return static_cast<float>(font.pixelSize) * 1.17f; }
    void DrawText(std::string_view, const FontSpec&, Vector2, Color32) override { ++stats_.textDraws; }
    bool ReadPixels(RgbaImage&) override { return false; }

private:
    int width_, height_;
};

/// Number of characters (code points) of a UTF-8 text; malformed bytes count one each.
size_t Utf8Length(std::string_view s);
/// Byte length of the first `count` code points of `s`.
size_t Utf8Prefix(std::string_view s, size_t count);

}  // namespace engine
