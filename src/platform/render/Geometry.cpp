/*
 * Builds triangles for shapes and appends them to a mesh, with a colour slot on each point. Round
 * shapes and stars become fans around a centre point, rings and lines become quads, and free
 * polygons are split by clipping ears. New indices are offset past the points already there, so
 * several shapes can share one mesh. The flags that describe the mesh as a single outline can be
 * set only if it was empty beforehand, so that is read before the shape's own points go in.
 */
#include "platform/render/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Twice the signed area of triangle o, a, b: positive when the turn is counter-clockwise with y
// up, zero when the three points lie on one line.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise outlines. Starting j at the last point includes the
// closing edge; an empty span skips the loop and gives 0.
float SignedArea(std::span<const Vector2> p) {
    float area = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) area += p[j].x * p[i].y - p[i].x * p[j].y;
    return area * 0.5f;
}

// Works for either winding, because only mixed signs mean outside. A point on an edge yields a
// zero, which is neither sign, so it counts as inside.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Marks the mesh as one convex outline when the shape just added is all it holds.
void MarkConvex(Mesh& m, bool wasEmpty, bool gradient, int outlineStart) {
    m.convex = wasEmpty && !gradient;
    m.radial = false;
    m.polygon = false;
    m.outlineStart = outlineStart;
}

// Adds the centre first and the rim after it, so in an empty mesh the rim starts at index 1, the
// outlineStart that callers record. The modulo joins the last rim point to the first, giving as
// many triangles as rim points.
void AppendFan(Mesh& m, Vector2 c, const std::vector<Vector2>& rim, bool gradient) {
    int centre = m.Add(c, 0);
    int first = static_cast<int>(m.points.size());
    for (Vector2 p : rim) m.Add(p, gradient ? 1 : 0);
    int n = static_cast<int>(rim.size());
    for (int i = 0; i < n; ++i) {
        m.indices.push_back(centre);
        m.indices.push_back(first + i);
        m.indices.push_back(first + (i + 1) % n);
    }
}

}  // namespace

// Radius 0 gives 12 segments and 0.5 gives 32; from 0.9 upwards the count stays at 48.
int CircleSegments(float radius) {
    return std::clamp(static_cast<int>(std::lround(12.0f + radius * 40.0f)), 12, 48);
}

void AppendEllipse(Mesh& m, Vector2 c, float rx, float ry, int segments, bool gradient) {
    segments = std::max(segments, 6);
    std::vector<Vector2> rim;
    rim.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        float t = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        rim.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
    const bool wasEmpty = m.points.empty();
    AppendFan(m, c, rim, gradient);
    MarkConvex(m, wasEmpty, gradient, 1);
    // Must follow MarkConvex, which clears radial. A shaded ellipse is therefore radial and not
    // convex, a plain one the reverse.
    m.radial = wasEmpty && gradient;
    m.radialConvex = true;
    m.radialCentre = c;
    m.radialRadii = {rx, ry};
}

void AppendRect(Mesh& m, Vector2 c, Vector2 size, bool gradient) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    uint8_t low = gradient ? 1 : 0;
    const bool wasEmpty = m.points.empty();
    int i0 = m.Add({c.x - hx, c.y + hy}, 0);
    int i1 = m.Add({c.x + hx, c.y + hy}, 0);
    int i2 = m.Add({c.x + hx, c.y - hy}, low);
    int i3 = m.Add({c.x - hx, c.y - hy}, low);
    // Two triangles share the diagonal from top left to bottom right. There is no centre point, so
    // the outline starts at index 0.
    m.indices.insert(m.indices.end(), {i0, i1, i2, i0, i2, i3});
    MarkConvex(m, wasEmpty, gradient, 0);
}

void AppendRoundRect(Mesh& m, Vector2 c, Vector2 size, float radius, bool gradient) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // Half the shorter side is the largest radius that fits: a 4 by 2 rectangle asked for radius 3
    // gets 1, which makes its short ends semicircles.
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    if (radius <= 1e-5f) {
        AppendRect(m, c, size, gradient);
        return;
    }
    // Radius 0.5 gives 32 / 4 = 8 steps, so 9 points per corner and 36 around the outline.
    const int perCorner = std::clamp(CircleSegments(radius) / 4, 3, 10);
    std::vector<Vector2> outline;
    // Listed counter-clockwise from the top right, so corner k covers the quarter turn starting at
    // k times 90 degrees. Another order would make the outline cross itself.
    const Vector2 centres[4] = {{c.x + hx - radius, c.y + hy - radius},
                                {c.x - hx + radius, c.y + hy - radius},
                                {c.x - hx + radius, c.y - hy + radius},
                                {c.x + hx - radius, c.y - hy + radius}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= perCorner; ++i) {
            float t = (static_cast<float>(k) + static_cast<float>(i) / perCorner) * Mathf::PI * 0.5f;
            outline.push_back({centres[k].x + radius * std::cos(t), centres[k].y + radius * std::sin(t)});
        }
    }
    // A convex outline: fan from the centre; for a vertical gradient colour by height instead.
    const bool wasEmpty = m.points.empty();
    int centre = m.Add(c, 0);
    int first = static_cast<int>(m.points.size());
    for (Vector2 p : outline) m.Add(p, gradient && p.y < c.y ? 1 : 0);
    int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        m.indices.push_back(centre);
        m.indices.push_back(first + i);
        m.indices.push_back(first + (i + 1) % n);
    }
    MarkConvex(m, wasEmpty, gradient, 1);
}

std::vector<int> Triangulate(std::span<const Vector2> outline) {
    std::vector<int> out;
    const size_t n = outline.size();
    if (n < 3) return out;
    std::vector<int> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<int>(i);
    // Only the index list is reversed, so the result still refers to the caller's own point order.
    if (SignedArea(outline) < 0) std::reverse(idx.begin(), idx.end());  // work counter-clockwise
    if (std::fabs(SignedArea(outline)) < 1e-9f) return out;
    size_t guard = 0;
    // A pass removes one corner or gives up, and n corners yield at most n - 2 triangles. For a
    // counter-clockwise square the first pass cuts {3, 0, 1} and leaves {1, 2, 3} for the end.
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vector2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (Cross(a, b, c) <= 1e-12f) continue;  // reflex or flat corner
            bool empty = true;
            // An ear may be cut only if no other remaining corner lies in it or on its edge;
            // otherwise the triangle would cover area outside the polygon.
            for (int j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                if (InsideTriangle(outline[j], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Self-touching or flat remains: drop a flat corner if there is one, else give up.
            bool dropped = false;
            for (size_t i = 0; i < idx.size(); ++i) {
                int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
                if (std::fabs(Cross(outline[ia], outline[ib], outline[ic])) <= 1e-12f) {
                    idx.erase(idx.begin() + static_cast<long>(i));
                    dropped = true;
                    break;
                }
            }
            // Triangles already found are thrown away, so callers see an empty result instead of a
            // partial fill.
            if (!dropped) return {};
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

bool AppendPolygon(Mesh& m, std::span<const Vector2> outline, bool gradient) {
    std::vector<int> tri = Triangulate(outline);
    // Returning before the mesh is touched leaves it unchanged when the outline cannot be split.
    if (tri.empty()) return false;
    m.convex = false;
    m.radial = false;
    m.polygon = false;
    if (gradient) {
        // Colour from the centroid outwards: split each triangle towards the centroid.
        Vector2 centroid{};
        for (Vector2 p : outline) centroid += p;
        // This is the mean of the corners, not the centre of area, so closely spaced corners pull
        // it towards them.
        centroid = centroid / static_cast<float>(outline.size());
        int centre = m.Add(centroid, 0);
        int first = static_cast<int>(m.points.size());
        for (Vector2 p : outline) m.Add(p, 1);
        // The fan is only right for star-shaped outlines; for others use the ear triangles with the
        // rim colour everywhere except the centroid's neighbourhood.
        bool starShaped = true;
        int n = static_cast<int>(outline.size());
        float area = SignedArea(outline);
        for (int i = 0; i < n && starShaped; ++i) {
            // Seen from the centroid, the edges must turn the same way as the whole outline. One
            // edge turning the other way means a fan triangle would fold over its neighbours.
            float c = Cross(centroid, outline[i], outline[(i + 1) % n]);
            if ((area > 0 && c < 0) || (area < 0 && c > 0)) starShaped = false;
        }
        if (starShaped) {
            for (int i = 0; i < n; ++i)
                m.indices.insert(m.indices.end(), {centre, first + i, first + (i + 1) % n});
        } else {
            for (int t : tri) m.indices.push_back(first + t);
        }
        return true;
    }
    const bool wasEmpty = m.points.empty();
    int first = static_cast<int>(m.points.size());
    for (Vector2 p : outline) m.Add(p, 0);
    for (int t : tri) m.indices.push_back(first + t);
    m.polygon = wasEmpty;
    m.outlineStart = first;
    // With no ends listed, all points from outlineStart on form one contour, which matches the
    // single outline just added.
    m.contourEnds.clear();
    return true;
}

void AppendStar(Mesh& m, Vector2 c, int points, float inner, float outer, float rotationDegrees,
                bool gradient) {
    points = std::max(points, 3);
    m.convex = false;
    m.radial = false;
    m.polygon = false;
    std::vector<Vector2> rim;
    // 90 degrees puts the first tip straight up. Five points give ten rim points 36 degrees apart,
    // even ones at the outer radius and odd ones at the inner.
    float base = (90.0f + rotationDegrees) * Mathf::PI / 180.0f;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float t = base + Mathf::PI * static_cast<float>(i) / static_cast<float>(points);
        rim.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    const bool wasEmpty = m.points.empty();
    AppendFan(m, c, rim, gradient);
    m.polygon = wasEmpty && !gradient;
    m.outlineStart = 1;
    m.contourEnds.clear();
    // A shaded star is drawn as a radial gradient reaching the second colour at its tips.
    m.radial = wasEmpty && gradient;
    m.radialConvex = false;
    m.radialCentre = c;
    m.radialRadii = {outer, outer};
}

void AppendRing(Mesh& m, Vector2 c, float radius, float width, int segments, bool gradient) {
    segments = std::max(segments, 8);
    const bool wasEmpty = m.points.empty();
    m.convex = false;
    m.radial = false;
    m.polygon = false;
    m.contourEnds.clear();
    // Radius 1 and width 0.5 span 0.75 to 1.25. A width over twice the radius would make the inner
    // radius negative, so it stops at 0 and the hole closes.
    float r0 = std::max(0.0f, radius - width * 0.5f), r1 = radius + width * 0.5f;
    // Inner circle clockwise, then outer circle counter-clockwise: by the non-zero rule the two
    // contours bound the ring.
    const int first = static_cast<int>(m.points.size());
    auto at = [&](int i, float r) {
        float t = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return c + Vector2{std::cos(t), std::sin(t)} * r;
    };
    for (int i = 0; i < segments; ++i) m.Add(at(segments - 1 - i, r0), 0);
    for (int i = 0; i < segments; ++i) m.Add(at(i, r1), gradient ? 1 : 0);
    // The inner circle is stored backwards, so this maps angle step i to its stored place and
    // keeps inner(i) and outer(i) on the same ray. With 8 segments in an empty mesh, inner(0) is 7
    // and outer(0) is 8.
    auto inner = [&](int i) { return first + (segments - 1 - (i % segments)); };
    auto outer = [&](int i) { return first + segments + (i % segments); };
    for (int i = 0; i < segments; ++i)
        m.indices.insert(m.indices.end(),
                         {inner(i), outer(i), outer(i + 1), inner(i), outer(i + 1), inner(i + 1)});
    if (wasEmpty && !gradient) {
        m.polygon = true;
        m.outlineStart = first;
        // Ends are exclusive: 8 segments in an empty mesh give 8 and 16.
        m.contourEnds = {first + segments, first + 2 * segments};
    }
}

void AppendPolyline(Mesh& m, std::span<const Vector2> pts, float width, bool closed) {
    const size_t n = pts.size();
    if (n < 2) return;
    const bool wasEmpty = m.points.empty();
    m.convex = false;
    m.radial = false;
    m.polygon = false;
    m.contourEnds.clear();
    const int first = static_cast<int>(m.points.size());
    std::vector<int> ends;
    const float hw = width * 0.5f;
    // A closed line has one more segment, from the last point back to the first.
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        Vector2 a = pts[i], b = pts[(i + 1) % n];
        Vector2 d = (b - a).normalized();
        // A zero direction has no side to offset towards, so such a segment adds no quad and no
        // contour.
        if (d.sqrMagnitude() == 0) continue;
        Vector2 nrm{-d.y * hw, d.x * hw};
        // Extend each segment by half the width so joints overlap instead of leaving notches.
        Vector2 ext = d * hw;
        // From (0, 0) to (2, 0) at width 1, the quad spans x from -0.5 to 2.5 and y from -0.5 to
        // 0.5.
        int i0 = m.Add(a - ext + nrm), i1 = m.Add(b + ext + nrm), i2 = m.Add(b + ext - nrm),
            i3 = m.Add(a - ext - nrm);
        m.indices.insert(m.indices.end(), {i0, i1, i2, i0, i2, i3});
        ends.push_back(i3 + 1);
    }
    // Every segment's quad winds the same way, so overlapping joints stay filled (non-zero rule).
    if (wasEmpty && !ends.empty()) {
        m.polygon = true;
        m.outlineStart = first;
        m.contourEnds = std::move(ends);
    }
}

}  // namespace engine
