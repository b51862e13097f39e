/*
 * Draws triangles, polygons, radial gradients and text masks on the CPU into rows of 0xFFRRGGBB
 * pixels. Each shape is cut into horizontal spans limited to clip_, and a span function then
 * blends its colour into the row. A pixel belongs to a shape when its centre does, with the same
 * rounding at both ends of a span, so shapes that share an edge neither overlap nor leave a gap.
 * Resize or ViewOf has to set up the pixel pointer before anything is drawn. The polygon code
 * reuses edges_, active_ and crossings_ as scratch space, so one canvas cannot run two polygon
 * fills at once.
 */
#include "platform/render/SoftwareCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

// The span loops are built twice, for AVX2 and for the baseline instruction set; the better one is
// picked when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ARENA_SPAN_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ARENA_SPAN_CLONES
#endif

namespace engine {
namespace {

// Divides by 255 with rounding and without a division, for products of two 8-bit values (up to
// 65025). For 128 * 128 = 16384 it gives 64, the rounded value of 64.25.
inline uint32_t Div255(uint32_t x) {
    return ((x + 128) * 257) >> 16;
}

// Target pixels are kept opaque, so the top byte is fixed at 255.
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Blends two colour channels at once: red and blue in bits 16-23 and 0-7 of one word.
inline uint32_t BlendRB(uint32_t d, uint32_t srcRBPremul, uint32_t ia) {
    // Each channel has 16 bits of room. With ia = 255 - alpha the sum is at most 255 * 255 =
    // 65025, so blue cannot carry into red.
    uint32_t rb = (d & 0x00FF00FFu) * ia + srcRBPremul;
    // Divides both channels by about 255 as (x + x/256 + 128) / 256. Blue 200 under blue 100 at
    // alpha 128 gives 200 * 127 + 100 * 128 = 38200, which becomes 150.
    return ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
}
// The same sum for green alone, whose product occupies bits 8-23 and would run into red if all
// three channels shared a word.
inline uint32_t BlendG(uint32_t d, uint32_t srcGPremul, uint32_t ia) {
    uint32_t g = (d & 0x0000FF00u) * ia + srcGPremul;
    return ((g + ((g >> 8) & 0x0000FF00u) + 0x00008000u) >> 8) & 0x0000FF00u;
}
// Adds two channels at once with saturation (inputs 8 bits per channel in the same layout).
inline uint32_t AddSat(uint32_t d, uint32_t add) {
    // Red and blue have empty bits above them, so a sum over 255 leaves its carry in bit 24 or bit
    // 8 instead of damaging a neighbour.
    uint32_t rb = (d & 0x00FF00FFu) + (add & 0x00FF00FFu);
    uint32_t g = (d & 0x0000FF00u) + (add & 0x0000FF00u);
    // A carry minus itself shifted down by 8 is a run of eight ones. Blue 200 + 100 = 0x12C has
    // carry 0x100, and 0x100 - 1 = 0xFF sets the low byte to 255; the mask below removes the carry
    // itself.
    rb |= ((rb & 0x01000100u) - ((rb & 0x01000100u) >> 8));  // overflowed channels become 255
    g |= ((g & 0x00010000u) - ((g & 0x00010000u) >> 8));
    return 0xFF000000u | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

// One span of a single colour.
ARENA_SPAN_CLONES void SpanFlat(uint32_t* p, int n, Color32 c, BlendMode blend) {
    // Additive blending scales the colour by its alpha once, before the loop, and does not dim
    // what is already in the target.
    if (blend == BlendMode::Additive) {
        const uint32_t add = (Div255(c.r * c.a) << 16) | (Div255(c.g * c.a) << 8) | Div255(c.b * c.a);
        for (int i = 0; i < n; ++i) p[i] = AddSat(p[i], add);
        return;
    }
    // An opaque colour hides the target, so the pixels are written without being read.
    if (c.a == 255) {
        std::fill(p, p + n, Pack(c.r, c.g, c.b));
        return;
    }
    // These products stay undivided: BlendRB and BlendG divide once, after adding the target's
    // share, so rounding happens a single time.
    const uint32_t srb = ((static_cast<uint32_t>(c.r) << 16) | c.b) * c.a;
    const uint32_t sg = (static_cast<uint32_t>(c.g) << 8) * c.a;
    const uint32_t ia = 255u - c.a;
    for (int i = 0; i < n; ++i) {
        uint32_t d = p[i];
        p[i] = 0xFF000000u | BlendRB(d, srb, ia) | BlendG(d, sg, ia);
    }
}

// One span with colours stepping per pixel (16.16 fixed point). The caller keeps every value of
// the span within 0..255 (it clamps both ends), so the loop needs no clamping.
ARENA_SPAN_CLONES void SpanShaded(uint32_t* p, int n, int32_t r, int32_t g, int32_t b, int32_t a, int32_t dr,
                                  int32_t dg, int32_t db, int32_t da, BlendMode blend) {
    if (blend == BlendMode::Additive) {
        for (int i = 0; i < n; ++i) {
            // The shift drops the 16 fraction bits. The cast to unsigned relies on the values not
            // being negative, and 255 - ca in the other loop relies on alpha not passing 255.
            uint32_t cr = static_cast<uint32_t>(r) >> 16, cg = static_cast<uint32_t>(g) >> 16;
            uint32_t cb = static_cast<uint32_t>(b) >> 16, ca = static_cast<uint32_t>(a) >> 16;
            p[i] = AddSat(p[i], (Div255(cr * ca) << 16) | (Div255(cg * ca) << 8) | Div255(cb * ca));
            r += dr, g += dg, b += db, a += da;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        uint32_t cr = static_cast<uint32_t>(r) >> 16, cg = static_cast<uint32_t>(g) >> 16;
        uint32_t cb = static_cast<uint32_t>(b) >> 16, ca = static_cast<uint32_t>(a) >> 16;
        uint32_t d = p[i], ia = 255u - ca;
        p[i] = 0xFF000000u | BlendRB(d, ((cr << 16) | cb) * ca, ia) | BlendG(d, (cg << 8) * ca, ia);
        r += dr, g += dg, b += db, a += da;
    }
}

// Gives the first pixel whose centre lies at or after v: 2.5 gives 2 and 2.6 gives 3. Used for the
// start and for the exclusive end, it turns an extent from 2.5 to 5.5 into pixels 2, 3 and 4.
inline int CeilHalf(float v) {
    return static_cast<int>(std::ceil(v - 0.5f));
}

}  // namespace

// Sizes below 1 become 1. The picture restarts as opaque black and any clip is forgotten. Views
// made earlier with ViewOf hold the old pointer and size, so they must be made again.
void SoftwareCanvas::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0xFF000000u);
    px_ = pixels_.data();
    bounds_ = clip_ = {0, 0, width_, height_};
}

// Makes this canvas draw into the target's pixels without owning them, so the target has to
// outlive the view. Coordinates stay those of the whole target.
void SoftwareCanvas::ViewOf(SoftwareCanvas& target, const RectI& bounds) {
    pixels_.clear();
    px_ = target.px_;
    width_ = target.width_;
    height_ = target.height_;
    // The bounds start as the full target so that SetClip can limit the request to it; the result
    // then becomes the bounds, and later clips cannot reach outside the view.
    bounds_ = {0, 0, width_, height_};
    SetClip(bounds);
    bounds_ = clip_;
}

// Replaces the clip rather than narrowing the previous one; no value means the full bounds. A clip
// with x = -10 and w = 50 on a canvas 100 wide becomes x = 0, w = 40, and negative sizes count as
// empty. Drawing code indexes pixels without further checks, so clip_ must stay inside the bounds.
void SoftwareCanvas::SetClip(const std::optional<RectI>& clip) {
    const RectI want = clip ? *clip : bounds_;
    int x0 = std::clamp(want.x, bounds_.x, bounds_.x + bounds_.w);
    int y0 = std::clamp(want.y, bounds_.y, bounds_.y + bounds_.h);
    int x1 = std::clamp(want.x + std::max(want.w, 0), bounds_.x, bounds_.x + bounds_.w);
    int y1 = std::clamp(want.y + std::max(want.h, 0), bounds_.y, bounds_.y + bounds_.h);
    clip_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Fills just the clip area and ignores the alpha of c.
void SoftwareCanvas::Clear(Color32 c) {
    const uint32_t v = Pack(c.r, c.g, c.b);
    for (int y = clip_.y; y < clip_.y + clip_.h; ++y) {
        uint32_t* row = px_ + static_cast<size_t>(y) * width_;
        std::fill(row + clip_.x, row + clip_.x + clip_.w, v);
    }
}

void SoftwareCanvas::DrawTriangles(std::span<const Vertex> v, std::span<const int> indices, BlendMode blend) {
    if (clip_.w <= 0 || clip_.h <= 0) return;
    const int n = static_cast<int>(v.size());
    // Without indices, each three vertices in a row form a triangle, and one or two left over are
    // ignored.
    if (indices.empty()) {
        for (int i = 0; i + 2 < n; i += 3) FillTriangle(v[i], v[i + 1], v[i + 2], blend);
        return;
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A bad index drops its own triangle; the rest are still drawn.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        FillTriangle(v[a], v[b], v[c], blend);
    }
}

// Sorts the corners by y, then fills each row between the long edge p0-p2 and whichever short
// edge, p0-p1 or p1-p2, covers that row. The sorting makes the winding of the input irrelevant.
void SoftwareCanvas::FillTriangle(const Vertex& va, const Vertex& vb, const Vertex& vc, BlendMode blend) {
    const Vertex* p0 = &va;
    const Vertex* p1 = &vb;
    const Vertex* p2 = &vc;
    if (p1->position.y < p0->position.y) std::swap(p0, p1);
    if (p2->position.y < p0->position.y) std::swap(p0, p2);
    if (p2->position.y < p1->position.y) std::swap(p1, p2);
    const float x0 = p0->position.x, y0 = p0->position.y;
    const float x1 = p1->position.x, y1 = p1->position.y;
    const float x2 = p2->position.x, y2 = p2->position.y;
    // The negated comparison also rejects NaN, and the sum is not finite if any coordinate is not.
    if (!(y2 - y0 > 1e-6f) || !std::isfinite(x0 + x1 + x2 + y0 + y1 + y2)) return;
    const int yStart = std::max(clip_.y, CeilHalf(y0));
    const int yEnd = std::min(clip_.y + clip_.h, CeilHalf(y2));
    if (yStart >= yEnd) return;
    // Twice the signed area. It divides the colour gradients below, so slivers near zero are left
    // out.
    const float area2 = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (std::fabs(area2) < 1e-6f) return;
    // Larger than any target: would only overflow the fixed-point steps.
    if (std::fabs(x0) > 1e6f || std::fabs(x1) > 1e6f || std::fabs(x2) > 1e6f || std::fabs(y0) > 1e6f ||
        std::fabs(y2) > 1e6f)
        return;

    const Color32 c0 = p0->color, c1 = p1->color, c2 = p2->color;
    const bool flat = c0 == c1 && c1 == c2;
    if (flat && c0.a == 0) return;
    bool opaque = blend == BlendMode::Alpha && c0.a == 255 && c1.a == 255 && c2.a == 255;
    BlendMode mode = blend;
    // Colour planes: c(x, y) = c0 + dx·(x − x0) + dy·(y − y0).
    float gdx[4] = {}, gdy[4] = {};
    float base[4] = {static_cast<float>(c0.r), static_cast<float>(c0.g), static_cast<float>(c0.b),
                     static_cast<float>(c0.a)};
    if (!flat) {
        const float d1[4] = {static_cast<float>(c1.r) - c0.r, static_cast<float>(c1.g) - c0.g,
                             static_cast<float>(c1.b) - c0.b, static_cast<float>(c1.a) - c0.a};
        const float d2[4] = {static_cast<float>(c2.r) - c0.r, static_cast<float>(c2.g) - c0.g,
                             static_cast<float>(c2.b) - c0.b, static_cast<float>(c2.a) - c0.a};
        for (int k = 0; k < 4; ++k) {
            // Solves the two equations that make the plane hit the colours at p1 and p2. With
            // corners (0,0), (10,0), (0,10) and red 0, 100, 0, area2 is 100, gdx is 1000 / 100 =
            // 10 per pixel and gdy is 0.
            gdx[k] = (d1[k] * (y2 - y0) - d2[k] * (y1 - y0)) / area2;
            gdy[k] = (d2[k] * (x1 - x0) - d1[k] * (x2 - x0)) / area2;
        }
    }
    const float slope02 = (x2 - x0) / (y2 - y0);
    // A flat top or bottom edge would divide by zero. Its slope of 0 is harmless, since the rows
    // then all use the other short edge.
    const float slope01 = y1 > y0 ? (x1 - x0) / (y1 - y0) : 0.0f;
    const float slope12 = y2 > y1 ? (x2 - x1) / (y2 - y1) : 0.0f;
    const int cx0 = clip_.x, cx1 = clip_.x + clip_.w;
    for (int y = yStart; y < yEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        // Computed afresh from the corner for each row, so rows skipped by the clip do not matter
        // and no error builds up.
        const float xa = x0 + (yc - y0) * slope02;
        const float xb = yc < y1 ? x0 + (yc - y0) * slope01 : x1 + (yc - y1) * slope12;
        // The middle corner may lie on either side of the long edge, so left and right are settled
        // per row.
        const float xl = std::min(xa, xb), xr = std::max(xa, xb);
        const int xs = std::max(cx0, CeilHalf(xl));
        const int xe = std::min(cx1, CeilHalf(xr));
        if (xs >= xe) continue;
        uint32_t* row = px_ + static_cast<size_t>(y) * width_ + xs;
        if (flat) {
            SpanFlat(row, xe - xs, c0, mode);
            continue;
        }
        const float px = static_cast<float>(xs) + 0.5f - x0, py = yc - y0;
        const int count = xe - xs;
        int32_t start[4], step[4];
        for (int k = 0; k < 4; ++k) {
            // Both ends clamped, the step derived from them: every value stays in range.
            float v0 = std::clamp(base[k] + gdx[k] * px + gdy[k] * py, 0.0f, 255.0f);
            float v1 = std::clamp(base[k] + gdx[k] * (px + static_cast<float>(count - 1)) + gdy[k] * py, 0.0f,
                                  255.0f);
            // 16.16 fixed point: going from 10 to 40 over 4 pixels is a step of 10, stored as
            // 655360. The conversion truncates towards zero, which keeps the last pixel from
            // passing v1.
            start[k] = static_cast<int32_t>(v0 * 65536.0f);
            step[k] =
                count > 1 ? static_cast<int32_t>((v1 - v0) * 65536.0f / static_cast<float>(count - 1)) : 0;
        }
        // Rounding in the plane could turn 255 into 254 and let the background show through, so
        // opaque triangles get a constant alpha.
        if (opaque) start[3] = 255 << 16, step[3] = 0;
        SpanShaded(row, xe - xs, start[0], start[1], start[2], start[3], step[0], step[1], step[2], step[3],
                   mode);
    }
}

// Calls fn(y, xs, xe) at most once per row, with xe exclusive and the span already clipped and not
// empty. The points must form a convex outline, in either direction; one that is not finite, or
// whose x is too large, cancels the whole shape.
template <class SpanFn>
void SoftwareCanvas::ConvexSpans(std::span<const Vector2> pts, SpanFn&& fn) {
    const int n = static_cast<int>(pts.size());
    if (n < 3 || clip_.w <= 0 || clip_.h <= 0) return;
    int top = 0;
    float ymin = pts[0].y, ymax = pts[0].y;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y) || std::fabs(pts[i].x) > 1e6f) return;
        if (pts[i].y < ymin) ymin = pts[i].y, top = i;
        ymax = std::max(ymax, pts[i].y);
    }
    const int yStart = std::max(clip_.y, CeilHalf(ymin));
    const int yEnd = std::min(clip_.y + clip_.h, CeilHalf(ymax));
    if (yStart >= yEnd) return;
    // Two chains from the top vertex, one each way round; each walks down its edges, keeping the
    // x of the current scanline and its step.
    struct Chain {
        int from, to, dir;
        float x, slope;
    };
    // Moves a chain to the edge that reaches row centre yc and works out x there from the edge's
    // start. The guard ends the walk after n steps, so it cannot circle the outline forever.
    auto enter = [&](Chain& c, float yc) {
        int guard = 0;
        while (pts[c.to].y < yc && guard++ < n) {
            c.from = c.to;
            c.to = (c.to + c.dir + n) % n;
        }
        const Vector2 p = pts[c.from], q = pts[c.to];
        const float dy = q.y - p.y;
        c.slope = dy > 1e-9f ? (q.x - p.x) / dy : 0.0f;
        // A level edge has no usable slope, so its right-hand end is taken.
        c.x = dy > 1e-9f ? p.x + (yc - p.y) * c.slope : std::max(p.x, q.x);
    };
    Chain a{top, (top + 1) % n, 1, 0, 0}, b{top, (top - 1 + n) % n, -1, 0, 0};
    const int cx0 = clip_.x, cx1 = clip_.x + clip_.w;
    float yc = static_cast<float>(yStart) + 0.5f;
    enter(a, yc);
    enter(b, yc);
    for (int y = yStart; y < yEnd; ++y, yc += 1.0f) {
        // A new edge is entered once the current one ends above the row centre; in between, x just
        // advances by the slope.
        if (pts[a.to].y < yc) enter(a, yc);
        if (pts[b.to].y < yc) enter(b, yc);
        const int xs = std::max(cx0, CeilHalf(std::min(a.x, b.x)));
        const int xe = std::min(cx1, CeilHalf(std::max(a.x, b.x)));
        if (xs < xe) fn(y, xs, xe);
        a.x += a.slope;
        b.x += b.slope;
    }
}

// Handles concave outlines, holes and self-crossings with the nonzero winding rule, and may call
// fn several times per row. contourEnds holds exclusive end indices: {4, 8} means points 0-3 and
// 4-7, each closed back to its first point. An empty list makes one contour of all points.
template <class SpanFn>
void SoftwareCanvas::PolygonSpans(std::span<const Vector2> pts, std::span<const int> contourEnds,
                                  SpanFn&& fn) {
    const int total = static_cast<int>(pts.size());
    if (total < 3 || clip_.w <= 0 || clip_.h <= 0) return;
    edges_.clear();
    float ymin = 1e30f, ymax = -1e30f;
    const int single[1] = {total};
    if (contourEnds.empty()) contourEnds = single;
    int begin = 0;
    for (int end : contourEnds) {
        // Keeps bad ends from running backwards or past the points.
        end = std::clamp(end, begin, total);
        for (int i = begin; i < end; ++i) {
            Vector2 a = pts[static_cast<size_t>(i)],
                    b = pts[static_cast<size_t>(i + 1 < end ? i + 1 : begin)];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || std::fabs(a.x) > 1e6f || std::fabs(a.y) > 1e6f)
                return;
            // A level edge crosses no row, and its slope would divide by zero.
            if (a.y == b.y) continue;
            // Edges are stored top to bottom; w remembers the original direction, 1 for down and
            // -1 for up.
            int w = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                w = -1;
            }
            edges_.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), w});
            ymin = std::min(ymin, a.y);
            ymax = std::max(ymax, b.y);
        }
        begin = end;
    }
    const int yStart = std::max(clip_.y, CeilHalf(ymin));
    const int yEnd = std::min(clip_.y + clip_.h, CeilHalf(ymax));
    if (yStart >= yEnd) return;
    // Edges sorted by their top; an active list holds those crossing the current scanline.
    std::sort(edges_.begin(), edges_.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });
    active_.clear();
    size_t next = 0;
    const int cx0 = clip_.x, cx1 = clip_.x + clip_.w;
    for (int y = yStart; y < yEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        // Half-open in y, so that a vertex shared by two edges is crossed once.
        while (next < edges_.size() && edges_[next].y0 <= yc) active_.push_back(static_cast<int>(next++));
        crossings_.clear();
        size_t keep = 0;
        for (int idx : active_) {
            const Edge& e = edges_[static_cast<size_t>(idx)];
            // Edges that ended above the row centre are dropped for good while the rest move
            // forward in the same list. This also discards edges that lie wholly above the clip,
            // on the first row.
            if (yc >= e.y1) continue;
            active_[keep++] = idx;
            crossings_.push_back({e.x0 + (yc - e.y0) * e.slope, e.winding});
        }
        active_.resize(keep);
        if (crossings_.size() < 2) continue;
        for (size_t i = 1; i < crossings_.size(); ++i)  // few crossings: insertion sort
            for (size_t j = i; j > 0 && crossings_[j].x < crossings_[j - 1].x; --j)
                std::swap(crossings_[j], crossings_[j - 1]);
        // Walks the crossings from left to right and fills wherever the sum is not zero. Crossings
        // 2(+1), 4(-1), 6(+1), 10(-1) give sums 1, 0, 1, so 2-4 and 6-10 are filled and 4-6 is a
        // hole. If the inner contour ran the other way, the sums would be 1, 2, 1 and the hole
        // would be filled.
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings_.size(); ++k) {
            winding += crossings_[k].winding;
            if (winding == 0) continue;
            // Neighbouring spans round their common crossing alike, so no pixel is blended twice.
            const int xs = std::max(cx0, CeilHalf(crossings_[k].x));
            const int xe = std::min(cx1, CeilHalf(crossings_[k + 1].x));
            if (xs < xe) fn(y, xs, xe);
        }
    }
}

void SoftwareCanvas::FillPolygon(std::span<const Vector2> pts, std::span<const int> contourEnds,
                                 Color32 color, BlendMode blend) {
    if (color.a == 0) return;
    PolygonSpans(pts, contourEnds, [&](int y, int xs, int xe) {
        SpanFlat(px_ + static_cast<size_t>(y) * width_ + xs, xe - xs, color, blend);
    });
}

// Cheaper than FillPolygon, with no edge list or sorting, but a concave outline would have its
// notches filled wherever a row crosses them.
void SoftwareCanvas::FillConvex(std::span<const Vector2> pts, Color32 color, BlendMode blend) {
    if (color.a == 0) return;
    ConvexSpans(pts, [&](int y, int xs, int xe) {
        SpanFlat(px_ + static_cast<size_t>(y) * width_ + xs, xe - xs, color, blend);
    });
}

namespace {
// One span of a radial gradient; (u, v) is the pixel's position in gradient space, stepping by
// (du, dv) per pixel. Kept free of branches so that the compiler vectorises it.
template <bool Add>
inline void SpanRadialBody(uint32_t* p, int n, float u0, float v0, float du, float dv, const float* c0,
                           const float* dc) {
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        // Computed from the index rather than by adding up, so the pixels do not depend on each
        // other.
        const float u = u0 + du * fi, v = v0 + dv * fi;
        // t is the distance from the gradient's centre; from 1 outwards the outer colour continues
        // unchanged.
        const float t = std::min(1.0f, __builtin_sqrtf(u * u + v * v));
        // Converted through a signed integer because AVX2 has no direct float to unsigned
        // conversion.
        const uint32_t r = static_cast<uint32_t>(static_cast<int32_t>(c0[0] + dc[0] * t));
        const uint32_t g = static_cast<uint32_t>(static_cast<int32_t>(c0[1] + dc[1] * t));
        const uint32_t b = static_cast<uint32_t>(static_cast<int32_t>(c0[2] + dc[2] * t));
        const uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(c0[3] + dc[3] * t));
        const uint32_t d = p[i];
        if constexpr (Add) {
            p[i] = AddSat(d, (Div255(r * a) << 16) | (Div255(g * a) << 8) | Div255(b * a));
        } else {
            const uint32_t ia = 255u - a;
            p[i] = 0xFF000000u | BlendRB(d, ((r << 16) | b) * a, ia) | BlendG(d, (g << 8) * a, ia);
        }
    }
}
// The clone attribute sits on these two plain functions, and the inlined body is built for each
// instruction set. The blend mode is thus chosen once per span, not per pixel.
ARENA_SPAN_CLONES void SpanRadialAdd(uint32_t* p, int n, float u0, float v0, float du, float dv,
                                     const float* c0, const float* dc) {
    SpanRadialBody<true>(p, n, u0, v0, du, dv, c0, dc);
}
ARENA_SPAN_CLONES void SpanRadialBlend(uint32_t* p, int n, float u0, float v0, float du, float dv,
                                       const float* c0, const float* dc) {
    SpanRadialBody<false>(p, n, u0, v0, du, dv, c0, dc);
}
}  // namespace

// m maps canvas positions to gradient space, where the inner colour is at the origin and the outer
// at distance 1. The points limit where the gradient is painted.
void SoftwareCanvas::FillRadial(std::span<const Vector2> pts, const Affine2& m, Color32 inner, Color32 outer,
                                BlendMode blend, bool convex) {
    if (inner.a == 0 && outer.a == 0) return;
    // The added half makes the later truncation round to nearest. The differences in dc need none,
    // and the result stays below 256.
    const float c0[4] = {static_cast<float>(inner.r) + 0.5f, static_cast<float>(inner.g) + 0.5f,
                         static_cast<float>(inner.b) + 0.5f, static_cast<float>(inner.a) + 0.5f};
    const float dc[4] = {static_cast<float>(outer.r) - inner.r, static_cast<float>(outer.g) - inner.g,
                         static_cast<float>(outer.b) - inner.b, static_cast<float>(outer.a) - inner.a};
    const bool add = blend == BlendMode::Additive;
    auto span = [&](int y, int xs, int xe) {
        uint32_t* p = px_ + static_cast<size_t>(y) * width_ + xs;
        const float yc = static_cast<float>(y) + 0.5f, x0 = static_cast<float>(xs) + 0.5f;
        // One pixel to the right adds (m.a, m.b), which is why those are the steps. For centre 50
        // and radius 20, m.a is 0.05 and m.tx is -2.5 when there is no rotation, so x = 60.5 gives
        // u = 0.525.
        const float u0 = m.a * x0 + m.c * yc + m.tx, v0 = m.b * x0 + m.d * yc + m.ty;
        if (add)
            SpanRadialAdd(p, xe - xs, u0, v0, m.a, m.b, c0, dc);
        else
            SpanRadialBlend(p, xe - xs, u0, v0, m.a, m.b, c0, dc);
    };
    if (convex)
        ConvexSpans(pts, span);
    else
        PolygonSpans(pts, {}, span);
}

namespace {
// Uses just the alpha of the source; the colour comes from tint. Coverage 128 with tint alpha 128
// gives a = 64, leaving 191 parts of 255 to the target.
ARENA_SPAN_CLONES void MaskRow(uint32_t* d, const uint32_t* s, int n, Color32 tint) {
    const uint32_t srb = (static_cast<uint32_t>(tint.r) << 16) | tint.b, sg = static_cast<uint32_t>(tint.g)
                                                                              << 8;
    for (int i = 0; i < n; ++i) {
        const uint32_t a = Div255((s[i] >> 24) * tint.a), ia = 255u - a, v = d[i];
        d[i] = 0xFF000000u | BlendRB(v, srb * a, ia) | BlendG(v, sg * a, ia);
    }
}
}  // namespace

// Copies at the original size, cropped to the clip. pitch counts pixels, not bytes as in an
// SDL_Surface. A mask 10 wide at x = -3 with the clip starting at 0 covers pixels 0-6 and reads
// from source column 3.
void SoftwareCanvas::BlitMask(const uint32_t* src, int sw, int sh, int pitch, int x, int y, Color32 tint) {
    if (!src || tint.a == 0) return;
    const int x0 = std::max(clip_.x, x), y0 = std::max(clip_.y, y);
    const int x1 = std::min(clip_.x + clip_.w, x + sw), y1 = std::min(clip_.y + clip_.h, y + sh);
    if (x0 >= x1) return;
    for (int py = y0; py < y1; ++py)
        MaskRow(px_ + static_cast<size_t>(py) * width_ + x0,
                src + static_cast<size_t>(py - y) * pitch + (x0 - x), x1 - x0, tint);
}

// Copies the whole target whatever the clip is, also when called on a view. The shifts give the
// byte order R, G, B, A on any machine.
void SoftwareCanvas::ReadRgba(RgbaImage& out) const {
    out.Resize(width_, height_);
    const size_t count = static_cast<size_t>(width_) * height_;
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = px_[i];
        out.pixels[i * 4] = static_cast<uint8_t>(v >> 16);
        out.pixels[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
        out.pixels[i * 4 + 2] = static_cast<uint8_t>(v);
        out.pixels[i * 4 + 3] = 255;
    }
}

}  // namespace engine
