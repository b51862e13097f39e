/*
 * Simulates short-lived particles in a fixed pool and draws them as small screen-space shapes.
 * Emit and Burst fill slots, Advance ages and moves the live ones, and Draw turns what is in view
 * into triangles or back-end outlines. The methods share alive_, which must equal the number of
 * live slots because Advance and Draw return early when it is zero. Drawing changes no particle,
 * so motion depends on Advance alone.
 */
#include "platform/render/ParticleField.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.hpp"
#include "platform/render/RenderBackend.hpp"

namespace engine {
namespace {

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr int kRound = 12;  // corners of a puff or a ring

}  // namespace

// At least one slot is kept, since Emit indexes the pool and takes a remainder by its size. The
// buffers are reserved for the largest shape, a ring of 12 corners: 24 vertices and 72 indices per
// particle, so filling them in Draw need not reallocate.
ParticleField::ParticleField(size_t capacity) : pool_(std::max<size_t>(capacity, 1)) {
    for (int b = 0; b < 2; ++b) {
        vertices_[b].reserve(pool_.size() * (kRound * 2));
        indices_[b].reserve(pool_.size() * (kRound * 6));
    }
}

// A xorshift generator: the state must not be zero, or it would stay zero for good. The low 24
// bits are divided by 2^24, which a float holds exactly, so the result can be 0 but stays below 1.
float ParticleField::Random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleField::Emit(const ParticleSpec& spec) {
    // Written as a negation so that a NaN life is refused too; Draw divides by life and relies on
    // it being positive.
    if (!(spec.life > 0.0f)) return;
    Particle& p = pool_[next_];
    // The cursor goes round the pool, so a full pool loses its longest-held slot. Replacing a live
    // particle leaves the count as it was.
    if (!p.live) ++alive_;
    p.spec = spec;
    p.age = 0.0f;
    p.live = true;
    next_ = (next_ + 1) % pool_.size();
}

void ParticleField::Burst(const ParticleSpec& spec, int count, float radius, float spreadDegrees) {
    const float speed = spec.velocity.magnitude();
    const float base = speed > 1e-5f ? std::atan2(spec.velocity.y, spec.velocity.x) : 0.0f;
    for (int i = 0; i < count; ++i) {
        ParticleSpec s = spec;
        // The square root spreads points evenly over the disc's area instead of crowding the
        // centre: with radius 2, a draw of 0.25 lands at distance 1.
        const float a = Random01() * 6.2831853f, r = radius * std::sqrt(Random01());
        s.position += Vector2{std::cos(a) * r, std::sin(a) * r};
        // The spread applies to either side of the base direction, so 30 degrees gives a cone 60
        // degrees wide. Speed then varies from 0.6 to 1.4 times the given one.
        const float dir = base + (Random01() * 2.0f - 1.0f) * spreadDegrees * 0.0174533f;
        const float v = speed * (0.6f + 0.8f * Random01());
        s.velocity = {std::cos(dir) * v, std::sin(dir) * v};
        // One factor scales both sizes, so a particle keeps its ratio of growth or shrinkage.
        const float k = 0.75f + 0.5f * Random01();
        s.size *= k;
        s.endSize *= k;
        s.life *= 0.75f + 0.5f * Random01();
        Emit(s);
    }
}

void ParticleField::Advance(float seconds) {
    if (seconds <= 0.0f || alive_ == 0) return;
    for (Particle& p : pool_) {
        if (!p.live) continue;
        p.age += seconds;
        // Expiring at exactly the full life keeps age / life below 1 for whatever Draw sees.
        if (p.age >= p.spec.life) {
            p.live = false;
            --alive_;
            continue;
        }
        ParticleSpec& s = p.spec;
        s.velocity.y -= s.gravity * seconds;
        // The clamp stops a long step from reversing the motion: drag 5 over 0.5 s would give a
        // factor of -1.5, and gives 0 instead.
        if (s.drag > 0.0f) s.velocity = s.velocity * std::max(0.0f, 1.0f - s.drag * seconds);
        s.position += s.velocity * seconds;
    }
}

void ParticleField::Clear() {
    for (Particle& p : pool_) p.live = false;
    alive_ = 0;
}

void ParticleField::Update() {
    Advance(Time::deltaTime() * timeScale);
}

void ParticleField::Draw(WorldDrawContext& ctx) {
    if (alive_ == 0) return;
    for (int b = 0; b < 2; ++b) {
        vertices_[b].clear();
        indices_[b].clear();
    }
    const RectF& view = ctx.visibleWorld;
    const bool outlines = ctx.backend.prefersOutlines();
    for (const Particle& p : pool_) {
        if (!p.live) continue;
        const ParticleSpec& s = p.spec;
        const float t = p.age / s.life;
        // Size runs linearly over the life: from 1 to 0, a particle aged 0.5 s of 2 s has t = 0.25
        // and size 0.75.
        const float size = s.size + (s.endSize - s.size) * t;
        if (size <= 0.0f) continue;
        if (s.position.x + size < view.x || s.position.x - size > view.xMax() || s.position.y + size < view.y ||
            s.position.y - size > view.yMax())
            continue;
        const Color c = Mix(s.color, s.endColor, t);
        if (c.a <= 0.004f) continue;
        const Color32 c32 = ToColor32(c);
        const int b = s.blend == BlendMode::Additive ? 1 : 0;
        std::vector<Vertex>& v = vertices_[b];
        std::vector<int>& idx = indices_[b];
        const int first = static_cast<int>(v.size());
        const Vector2 centre = ctx.worldToScreen.Apply(s.position);
        const float px = size * ctx.pixelsPerUnit;
        switch (s.shape) {
            case ParticleShape::Dot: {
                const float r = std::max(px, 0.75f);
                v.push_back({{centre.x + r, centre.y}, c32});
                v.push_back({{centre.x, centre.y - r}, c32});
                v.push_back({{centre.x - r, centre.y}, c32});
                v.push_back({{centre.x, centre.y + r}, c32});
                idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
                break;
            }
            case ParticleShape::Streak: {
                // From the particle back along its motion, as long as 40 ms of travel (at least its size).
                Vector2 dir = s.velocity;
                float speed = dir.magnitude();
                dir = speed > 1e-4f ? dir * (1.0f / speed) : Vector2{1.0f, 0.0f};
                // At speed 10 and size 0.1 the travel wins, 0.4 units against 0.2; at 50 pixels
                // per unit the streak is 20 pixels long.
                const float len = std::max(size * 2.0f, speed * 0.04f) * ctx.pixelsPerUnit;
                const Vector2 d{dir.x, -dir.y};  // screen y runs down
                // The normal is d turned a quarter turn, scaled to the half-width at the head; the
                // tail uses a fifth of it, which tapers the streak.
                const Vector2 n{-d.y * std::max(px * 0.35f, 0.6f), d.x * std::max(px * 0.35f, 0.6f)};
                const Vector2 tail = centre - d * len;
                v.push_back({centre + n, c32});
                v.push_back({centre - n, c32});
                v.push_back({tail - n * 0.2f, c32});
                v.push_back({tail + n * 0.2f, c32});
                idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
                break;
            }
            case ParticleShape::Puff:
            case ParticleShape::Ring: {
                const bool ring = s.shape == ParticleShape::Ring;
                if (outlines) {
                    const int round = px < 4.0f ? 6 : px < 14.0f ? 8 : kRound;
                    const float step = 6.2831853f / static_cast<float>(round);
                    const float inner = px * 0.82f;
                    for (int k = 0; k < round; ++k) {
                        const Vector2 u{std::cos(static_cast<float>(k) * step), std::sin(static_cast<float>(k) * step)};
                        outline_[static_cast<size_t>(k)] = centre + u * px;
                        // The inner contour is stored backwards so that its winding opposes the
                        // outer one and the non-zero rule leaves a hole. With 6 corners, the outer
                        // ones fill 0 to 5 and the inner ones 11 down to 6.
                        if (ring) outline_[static_cast<size_t>(2 * round - 1 - k)] = centre + u * inner;
                    }
                    if (ring) {
                        const int ends[2] = {round, 2 * round};
                        ctx.backend.FillPolygonContours(std::span<const Vector2>(outline_.data(), static_cast<size_t>(2 * round)), ends, c32, s.blend);
                    } else {
                        const float r = std::max(px, 0.5f);
                        // Maps the centre to the origin and a point r pixels away to distance 1,
                        // the space in which the gradient fades from full colour to clear.
                        const Affine2 toUnit{1.0f / r, 0.0f, 0.0f, 1.0f / r, -centre.x / r, -centre.y / r};
                        ctx.backend.FillRadialGradient(std::span<const Vector2>(outline_.data(), static_cast<size_t>(round)), toUnit, c32, ToColor32({c.r, c.g, c.b, 0.0f}), s.blend);
                    }
                    break;
                }
                // Corners by size on screen: a few pixels across need no round outline.
                const int round = px < 4.0f ? 6 : px < 14.0f ? 8 : kRound;
                const Color32 rim = ring ? c32 : ToColor32({c.r, c.g, c.b, 0.0f});
                // A puff is a fan whose centre comes first, so corner k is first + 1 + k. A ring
                // has no centre and alternates outer and inner points, so corner k is first + 2k
                // and the one after it. The index loop below depends on this order.
                if (!ring) v.push_back({centre, c32});
                const float inner = ring ? px * 0.82f : 0.0f;
                const float step = 6.2831853f / static_cast<float>(round);
                for (int k = 0; k < round; ++k) {
                    const float a = static_cast<float>(k) * step;
                    const Vector2 u{std::cos(a), std::sin(a)};
                    v.push_back({centre + u * px, ring ? c32 : rim});
                    if (ring) v.push_back({centre + u * inner, c32});
                }
                for (int k = 0; k < round; ++k) {
                    // The wrap joins the last corner to the first and closes the shape.
                    const int k1 = (k + 1) % round;
                    if (ring) {
                        const int o0 = first + 2 * k, i0 = o0 + 1, o1 = first + 2 * k1, i1 = o1 + 1;
                        idx.insert(idx.end(), {o0, o1, i1, o0, i1, i0});
                    } else {
                        idx.insert(idx.end(), {first, first + 1 + k, first + 1 + k1});
                    }
                }
                break;
            }
        }
    }
    // One call per blend mode, alpha before additive, so batched particles are not drawn in strict
    // pool order.
    for (int b = 0; b < 2; ++b)
        if (!indices_[b].empty())
            ctx.backend.DrawTriangles(vertices_[b], indices_[b], b ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace engine
