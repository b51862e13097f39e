/*
 * Records where an object has been and draws the path as a ribbon. Each late update ages the
 * points, drops expired ones and may add the current position; drawing rebuilds the strip from the
 * stored points plus the object's present position. The point list stays ordered oldest first,
 * which both expiry and the newest-first walk in drawing depend on.
 */
#include "platform/render/TrailRenderer.hpp"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/RenderBackend.hpp"

namespace engine {

void TrailRenderer::SetMaterial(std::string_view name) {
    material_.assign(name);
    const Material* m = ArtLibrary::Shared()->FindMaterial(name);
    // The name is stored even when no such material exists; colours and blending then keep their
    // former values.
    if (!m) return;
    startColor = m->startColor;
    endColor = m->endColor;
    coreColor = m->coreColor;
    blend = m->blend;
}

void TrailRenderer::Step(float seconds) {
    if (time <= 0.0f) {
        points_.clear();
        return;
    }
    for (Point& p : points_) p.age += seconds;
    // All points age by the same amount and are stored oldest first, so the expired ones form a
    // prefix that a single erase removes.
    size_t expired = 0;
    while (expired < points_.size() && points_[expired].age > time) ++expired;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    if (!emitting) return;
    Vector2 here = transform().position();
    // Distance is taken from the last stored point, so slow movement adds up over frames until it
    // reaches the threshold.
    if (points_.empty() || Vector2::Distance(points_.back().position, here) >= minVertexDistance) {
        points_.push_back({here, 0.0f});
        if (points_.size() > kMaxPoints) points_.erase(points_.begin());
    }
}

void TrailRenderer::LateUpdate() {
    Step(engine().time().deltaTime);
}

bool TrailRenderer::WorldBounds(RectF& out) const {
    if (points_.empty()) return false;
    Vector2 head = transform().position();
    float x0 = head.x, x1 = head.x, y0 = head.y, y1 = head.y;
    for (const Point& p : points_) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    // The strip reaches only half a width from its centre line; padding by the full larger width
    // leaves room to spare.
    float m = std::max(startWidth, endWidth);
    out = {x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m};
    return true;
}

void TrailRenderer::Draw(WorldDrawContext& ctx) {
    if (points_.empty() || time <= 0.0f) return;
    // The core goes second so that it lies over the coloured strip.
    DrawStrip(ctx, 1.0f, false);
    if (coreColor.a > 0.0f) DrawStrip(ctx, coreWidth, true);
}

void TrailRenderer::DrawStrip(WorldDrawContext& ctx, float widthFactor, bool core) {
    // Newest first: the object's current position leads the strip.
    thread_local std::vector<Vector2> pos;
    thread_local std::vector<float> age;
    thread_local std::vector<Vertex> verts;
    thread_local std::vector<int> idx;
    pos.clear();
    age.clear();
    Vector2 head = transform().position();
    pos.push_back(head);
    age.push_back(0.0f);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        // Skips points that coincide with the previous one, often the newest point under the
        // object itself; they would give a zero direction and no usable normal.
        if (Vector2::Distance(it->position, pos.back()) < 1e-4f) continue;
        pos.push_back(it->position);
        age.push_back(it->age);
    }
    if (pos.size() < 2) return;
    verts.clear();
    idx.clear();
    const size_t n = pos.size();
    for (size_t i = 0; i < n; ++i) {
        // Ends take the direction of their only segment, inner points that between both
        // neighbours, which smooths the joints. At least two positions are needed, hence the
        // return above.
        Vector2 dir = i + 1 < n ? pos[i] - pos[i + 1] : pos[i - 1] - pos[i];
        if (i > 0 && i + 1 < n) dir = pos[i - 1] - pos[i + 1];
        dir = dir.normalized();
        // Draw has already ruled out time <= 0, so the division holds. At time 1, widths 0.2 to 0
        // and age 0.5, t is 0.5 and the full-strip half-width w is 0.05.
        float t = std::clamp(age[i] / time, 0.0f, 1.0f);
        float w = Mathf::Lerp(startWidth, endWidth, t) * widthFactor * 0.5f;
        Color c = core ? FadeAlpha(coreColor, 1.0f - t) : LerpColor(startColor, endColor, t);
        Color32 k = ToColor32(c);
        Vector2 nrm{-dir.y * w, dir.x * w};
        verts.push_back({ctx.worldToScreen.Apply(pos[i] + nrm), k});
        verts.push_back({ctx.worldToScreen.Apply(pos[i] - nrm), k});
        if (i + 1 < n) {
            int a = static_cast<int>(2 * i);
            // Vertices 2i and 2i + 1 are the two sides at point i. Segment 1 has a = 2 and gives
            // triangles 2, 3, 5 and 2, 5, 4.
            idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    if (!ctx.backend.prefersOutlines()) {
        ctx.backend.DrawTriangles(verts, idx, blend);
        return;
    }
    // Software drawing: the strip as a few flat bands (each a polygon of several segments) fills
    // each pixel once with far less set-up than one shaded triangle pair per segment.
    constexpr size_t kSegmentsPerBand = 6;
    thread_local std::vector<Vector2> outline;
    // Neighbouring bands share their border point, so the strip has no gaps: 10 points give bands
    // 0 to 6 and 6 to 9.
    for (size_t s0 = 0; s0 + 1 < n; s0 += kSegmentsPerBand) {
        const size_t s1 = std::min(n - 1, s0 + kSegmentsPerBand);
        outline.clear();
        for (size_t i = s0; i <= s1; ++i) outline.push_back(verts[2 * i].position);
        // Returns along the other side to close the outline. Testing before decrementing lets the
        // unsigned index reach s0 = 0 without wrapping.
        for (size_t i = s1 + 1; i-- > s0;) outline.push_back(verts[2 * i + 1].position);
        const Color32 a = verts[2 * s0].color, c = verts[2 * s1].color;
        Color32 k{static_cast<uint8_t>((a.r + c.r) / 2), static_cast<uint8_t>((a.g + c.g) / 2),
                  static_cast<uint8_t>((a.b + c.b) / 2), static_cast<uint8_t>((a.a + c.a) / 2)};
        ctx.backend.FillPolygonContours(outline, {}, k, blend);
    }
}

}  // namespace engine
