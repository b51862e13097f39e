/*
 * Shapes are reduced here to DrawTriangles calls or to outline fills that a back end may override.
 * The helpers for polygons, circles and lines build scratchMesh_ and pass it to DrawMesh, which
 * maps it to pixels and picks a route. DrawMesh passes scratchPoints_ and scratchEnds_ to the fill
 * methods, whose defaults write scratch_ and scratchIndices_, so input and output must stay in
 * separate buffers. The null back end only counts and measures, using the UTF-8 functions at the
 * end.
 */
#include "platform/render/RenderBackend.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderBackend::FillConvexPolygon(std::span<const Vector2> outline, Color32 color, BlendMode blend) {
    const int n = static_cast<int>(outline.size());
    if (n < 3) return;
    scratch_.resize(outline.size());
    for (int i = 0; i < n; ++i) scratch_[i] = {outline[i], color};
    scratchIndices_.clear();
    // A fan around point 0 gives n - 2 triangles; five points become (0,1,2), (0,2,3), (0,3,4).
    for (int i = 1; i + 1 < n; ++i) scratchIndices_.insert(scratchIndices_.end(), {0, i, i + 1});
    DrawTriangles(scratch_, scratchIndices_, blend);
}

void RenderBackend::FillRadialGradient(std::span<const Vector2> outline, const Affine2& pixelsToUnit,
                                       Color32 inner, Color32 outer, BlendMode blend, bool /*convex*/) {
    const int n = static_cast<int>(outline.size());
    if (n < 3) return;
    scratch_.resize(outline.size() + 1);
    // Entry 0 is the gradient's centre, found by mapping unit-space (0, 0) back to pixels. The
    // outline points all get the outer colour, so the outline itself serves as the rim.
    scratch_[0] = {pixelsToUnit.Inverse().Apply({0, 0}), inner};
    for (int i = 0; i < n; ++i) scratch_[i + 1] = {outline[i], outer};
    scratchIndices_.clear();
    // The modulo closes the fan: with four outline points the last triangle is (0, 4, 1).
    for (int i = 0; i < n; ++i) scratchIndices_.insert(scratchIndices_.end(), {0, 1 + i, 1 + (i + 1) % n});
    DrawTriangles(scratch_, scratchIndices_, blend);
}

void RenderBackend::FillPolygonContours(std::span<const Vector2> points, std::span<const int> contourEnds,
                                        Color32 color, BlendMode blend) {
    // This array needs function scope because contourEnds may refer to it throughout the loop.
    const int single[1] = {static_cast<int>(points.size())};
    if (contourEnds.empty()) contourEnds = single;
    int begin = 0;
    for (int end : contourEnds) {
        // Clamping keeps each range inside points and never running backwards. For 10 points, ends
        // {4, 10} give points 0-3 and 4-9, while ends {6, 4} make the second contour empty.
        end = std::clamp(end, begin, static_cast<int>(points.size()));
        std::span<const Vector2> contour =
            points.subspan(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
        std::vector<int> tri = Triangulate(contour);
        if (!tri.empty()) {
            // Triangulate's indices count from the contour's own first point, so the vertices are
            // refilled from 0 for each contour.
            scratch_.resize(contour.size());
            for (size_t i = 0; i < contour.size(); ++i) scratch_[i] = {contour[i], color};
            DrawTriangles(scratch_, tri, blend);
        }
        begin = end;
    }
}

// The routes are tried in order: radial gradient, polygon outline if the back end prefers
// outlines, convex outline, then plain triangles. An outline is the tail of m.points from
// outlineStart and needs at least three points. Polygon and convex outlines are painted with c0
// alone; slots matter only to the last route.
void RenderBackend::DrawMesh(const Mesh& m, const Affine2& map, Color c0, Color c1, BlendMode blend) {
    if (m.indices.empty()) return;
    Color32 k0 = ToColor32(c0), k1 = ToColor32(c1);
    if (k0.a == 0 && k1.a == 0) return;
    if (m.radial && m.outlineStart >= 0 && static_cast<size_t>(m.outlineStart) + 3 <= m.points.size()) {
        scratchPoints_.resize(m.points.size() - m.outlineStart);
        for (size_t i = m.outlineStart; i < m.points.size(); ++i)
            scratchPoints_[i - m.outlineStart] = map.Apply(m.points[i]);
        // This takes the unit circle to the mesh's ellipse and then to pixels. With an identity
        // map, radii (10, 5) and centre (20, 30), unit point (1, 0) lands on (30, 30); the inverse
        // passed below leads back.
        Affine2 unitToPixels =
            map * Affine2{m.radialRadii.x, 0, 0, m.radialRadii.y, m.radialCentre.x, m.radialCentre.y};
        stats_.triangles += scratchPoints_.size();
        FillRadialGradient(scratchPoints_, unitToPixels.Inverse(), k0, k1, blend, m.radialConvex);
        return;
    }
    if (m.polygon && prefersOutlines() && m.outlineStart >= 0 &&
        static_cast<size_t>(m.outlineStart) + 3 <= m.points.size()) {
        scratchPoints_.resize(m.points.size() - m.outlineStart);
        for (size_t i = m.outlineStart; i < m.points.size(); ++i)
            scratchPoints_[i - m.outlineStart] = map.Apply(m.points[i]);
        stats_.triangles += m.indices.size() / 3;
        scratchEnds_.clear();
        // Contour ends index m.points, but the copied outline starts at 0, so with outlineStart 8
        // an end of 12 becomes 4.
        for (int e : m.contourEnds) scratchEnds_.push_back(e - m.outlineStart);
        FillPolygonContours(scratchPoints_, scratchEnds_, k0, blend);
        return;
    }
    if (m.convex && m.outlineStart >= 0 && static_cast<size_t>(m.outlineStart) + 3 <= m.points.size()) {
        scratchPoints_.resize(m.points.size() - m.outlineStart);
        for (size_t i = m.outlineStart; i < m.points.size(); ++i)
            scratchPoints_[i - m.outlineStart] = map.Apply(m.points[i]);
        stats_.triangles += scratchPoints_.size() - 2;
        FillConvexPolygon(scratchPoints_, k0, blend);
        return;
    }
    scratch_.resize(m.points.size());
    // A non-zero slot selects c1. slots must have an entry for every point.
    for (size_t i = 0; i < m.points.size(); ++i) scratch_[i] = {map.Apply(m.points[i]), m.slots[i] ? k1 : k0};
    DrawTriangles(scratch_, m.indices, blend);
}

void RenderBackend::FillRect(const RectF& r, Color c, BlendMode blend) {
    Color32 k = ToColor32(c);
    if (k.a == 0 || r.w <= 0 || r.h <= 0) return;
    Vertex v[4] = {{{r.x, r.y}, k}, {{r.xMax(), r.y}, k}, {{r.xMax(), r.yMax()}, k}, {{r.x, r.yMax()}, k}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, idx, blend);
}

// The colour is passed for both slots, so the result does not depend on how the mesh assigns them.
// Nothing is drawn when AppendPolygon fails.
void RenderBackend::FillPolygon(std::span<const Vector2> outline, Color c, BlendMode blend) {
    scratchMesh_.Clear();
    if (!AppendPolygon(scratchMesh_, outline, false)) return;
    DrawMesh(scratchMesh_, Affine2{}, c, c, blend);
}

void RenderBackend::FillCircle(Vector2 centre, float radius, Color c, BlendMode blend) {
    if (radius <= 0) return;
    scratchMesh_.Clear();
    // Larger circles get more segments: radius 21 gives 16 + 10 = 26, and radius 100 would give 90
    // but stops at 64.
    int segments = std::clamp(static_cast<int>(radius * 0.8f) + 10, 10, 64);
    AppendEllipse(scratchMesh_, centre, radius, radius, segments, false);
    DrawMesh(scratchMesh_, Affine2{}, c, c, blend);
}

void RenderBackend::DrawLine(Vector2 a, Vector2 b, float width, Color c) {
    scratchMesh_.Clear();
    Vector2 pts[2] = {a, b};
    AppendPolyline(scratchMesh_, pts, width, false);
    DrawMesh(scratchMesh_, Affine2{}, c, c);
}

void RenderBackend::OutlineRect(const RectF& r, float width, Color c) {
    // Beyond half the shorter side, opposite edges would overlap. A 10 by 6 rectangle thus limits
    // a width of 4 to 3, and its side strips then have no height and are skipped by FillRect.
    width = std::min({width, r.w * 0.5f, r.h * 0.5f});
    if (width <= 0) return;
    FillRect({r.x, r.y, r.w, width}, c);
    FillRect({r.x, r.yMax() - width, r.w, width}, c);
    // The sides leave out the corners already covered by the top and bottom strips, so a
    // translucent colour is not blended twice there.
    FillRect({r.x, r.y + width, width, r.h - 2 * width}, c);
    FillRect({r.xMax() - width, r.y + width, width, r.h - 2 * width}, c);
}

void NullRenderBackend::DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                      BlendMode) {
    stats_.triangles += (indices.empty() ? vertices.size() : indices.size()) / 3;
    ++stats_.batches;
}

Vector2 NullRenderBackend::MeasureText(std::string_view utf8, const FontSpec& font) {
    // Each code point advances 0.6 of the pixel size, bold or not: five at size 16 measure 48
    // pixels.
    return {static_cast<float>(Utf8Length(utf8)) * font.pixelSize * 0.6f, LineHeight(font)};
}

namespace {
// Byte length of the code point starting at s[i]; a malformed sequence counts as one byte.
size_t Utf8Step(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0xC3 starts two bytes. A stray continuation byte
    // gives 1, so callers' loops always advance.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return 1;
    // A sequence with a wrong continuation byte counts as one byte, so the character that
    // interrupts it is still read on its own.
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}
}  // namespace

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += Utf8Step(s, i)) ++n;
    return n;
}

// A count beyond the text's length returns s.size(). The cut never splits a valid sequence: two
// code points of "né!" take 3 bytes.
size_t Utf8Prefix(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) i += Utf8Step(s, i);
    return i;
}

}  // namespace engine
