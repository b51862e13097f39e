#pragma once
// Turning shapes (circles, ellipses, rectangles, polygons, stars, rings, thick lines) into triangles.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.hpp"

namespace engine {

/// Triangles in a local coordinate space; each point carries a colour slot (0 main, 1 second colour).
struct Mesh {
    std::vector<Vector2> points;
    std::vector<uint8_t> slots;
    std::vector<int> indices;
    /// When set, the mesh is one convex shape of one colour slot whose outline, in order, is
    /// points[outlineStart] to the last point (drawn faster as a polygon).
    bool convex = false;
    int outlineStart = 0;
    /// When set, the mesh is one ellipse shaded from slot 0 at its centre to slot 1 at its rim,
    /// with these centre and radii; its outline starts at outlineStart (drawn as a true gradient).
    bool radial = false;
    bool radialConvex = true;  ///< the outline is convex (a star's is not)
    Vector2 radialCentre;
    Vector2 radialRadii;
    /// When set, the mesh is filled area of one colour slot given by closed contours (non-zero
    /// winding): points[outlineStart] up to each end in contourEnds (all remaining points when
    /// contourEnds is empty). A back end may fill the contours instead of the triangles.
    bool polygon = false;
    std::vector<int> contourEnds;

    /// Adds a point and returns its index.
    int Add(Vector2 p, uint8_t slot = 0) {
        points.push_back(p);
        slots.push_back(slot);
        return static_cast<int>(points.size()) - 1;
    }
    void Clear() {
        points.clear();
        slots.clear();
        indices.clear();
        convex = false;
        radial = false;
        polygon = false;
        contourEnds.clear();
        outlineStart = 0;
    }
    bool empty() const { return indices.empty(); }
};

/// Segments used for a curve of this radius (in the units the curve is later drawn at).
int CircleSegments(float radius);

/// An ellipse centred on `c` with radii `rx`, `ry`; with `gradient` the rim uses slot 1.
void AppendEllipse(Mesh& m, Vector2 c, float rx, float ry, int segments, bool gradient);
/// A rectangle centred on `c`; with `gradient` the lower edge uses slot 1 (vertical blend).
void AppendRect(Mesh& m, Vector2 c, Vector2 size, bool gradient);
/// A rectangle with rounded corners of `radius`; with `gradient` as AppendRect.
void AppendRoundRect(Mesh& m, Vector2 c, Vector2 size, float radius, bool gradient);
/// Any simple polygon (convex or not, either winding); with `gradient` the outline uses slot 1 and
/// the centroid slot 0. Returns false when the outline cannot be split into triangles.
bool AppendPolygon(Mesh& m, std::span<const Vector2> outline, bool gradient);
/// A star of `points` tips between `inner` and `outer` radius, the first tip pointing up.
void AppendStar(Mesh& m, Vector2 c, int points, float inner, float outer, float rotationDegrees,
                bool gradient);
/// A ring between `radius - width/2` and `radius + width/2`; with `gradient` the outer edge uses slot 1.
void AppendRing(Mesh& m, Vector2 c, float radius, float width, int segments, bool gradient);
/// A thick open (or closed) line through `points`.
void AppendPolyline(Mesh& m, std::span<const Vector2> points, float width, bool closed);

/// Splits a simple polygon into triangles by ear clipping; returns indices into `outline`
/// (empty when the polygon is degenerate).
std::vector<int> Triangulate(std::span<const Vector2> outline);

}  // namespace engine
