/*
 * Draws a sprite as a tree of parts, each placed by its rest transform combined with an optional
 * animated pose. PartBinding translates sprite part indices into controller part indices once, so
 * that DrawSprite can sample poses by number for each part. DrawSprite then walks the parts in
 * order, passing matrices and alphas from parent to child.
 */
#include "platform/render/SpriteDraw.hpp"

#include <algorithm>

#include "platform/render/Animator.hpp"

namespace engine {

// Compares addresses only, so calling it before every draw is cheap while nothing changed.
void PartBinding::Refresh(const SpriteDescriptor* s, const AnimatorController* c) {
    if (s == sprite && c == controller) return;
    sprite = s;
    controller = c;
    controllerPart.clear();
    root = -1;
    if (!s || !c) return;
    controllerPart.reserve(s->parts.size());
    for (const SpritePart& p : s->parts) {
        // poseAs lets a part follow the track of another name; a part with neither name stays at
        // rest.
        const std::string& posed = p.poseAs.empty() ? p.name : p.poseAs;
        controllerPart.push_back(posed.empty() ? -1 : c->FindPart(posed));
    }
    root = c->FindPart("*");
}

namespace {
// Moves each channel the fraction k of its way to 1 and keeps alpha: 0.2 with k = 0.5 becomes 0.6.
Color Flashed(Color c, float k) {
    if (k <= 0.0f) return c;
    return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}
}  // namespace

void DrawSprite(RenderBackend& backend, const SpriteDescriptor& sprite, const Affine2& map, Color tint,
                const Animator* animator, const PartBinding* binding, float flash) {
    flash = std::clamp(flash, 0.0f, 1.0f);
    const size_t n = sprite.parts.size();
    // Part matrices and alphas, parents first (loading guarantees parents come earlier).
    thread_local std::vector<Affine2> world;
    thread_local std::vector<float> alpha;
    world.resize(n);
    alpha.resize(n);
    // A binding made for another sprite is ignored, since its controllerPart may have a different
    // length.
    const bool posed = animator && binding && binding->controller && binding->sprite == &sprite;
    Affine2 base = map;
    float rootAlpha = 1.0f;
    if (posed && binding->root >= 0) {
        PartPose r = animator->Sample(binding->root);
        // The whole-sprite pose applies before map, so its offset is in sprite units.
        base = map * Affine2::TRS(r.offset, r.rotation, r.scale);
        rootAlpha = r.alpha;
    }
    for (size_t i = 0; i < n; ++i) {
        const SpritePart& p = sprite.parts[i];
        Vector2 pos = p.position;
        float rot = p.rotation;
        Vector2 scale = p.scale;
        float a = 1.0f;
        if (posed) {
            int cp = binding->controllerPart[i];
            if (cp >= 0) {
                PartPose pose = animator->Sample(cp);
                // Poses are relative to rest: a rest turn of 10 with a pose of 5 gives 15, and
                // scales 2 and 1.5 give 3.
                pos += pose.offset;
                rot += pose.rotation;
                scale = Vector2::Scale(scale, pose.scale);
                a = pose.alpha;
            }
        }
        Affine2 local = Affine2::TRS(pos, rot, scale);
        if (p.parent >= 0) {
            world[i] = world[p.parent] * local;
            alpha[i] = alpha[p.parent] * a;
        } else {
            world[i] = base * local;
            alpha[i] = rootAlpha * a;
        }
        const float k = alpha[i];
        // Skipped only after world[i] and alpha[i] are stored, because children read them.
        if (k <= 0.002f) continue;
        if (p.outline) {
            // The outline goes first so the fill covers it, and it takes half the flash.
            Color oc = FadeAlpha(Flashed(Multiply(sprite.outline[i], tint), flash * 0.5f), k);
            backend.DrawMesh(*p.outline, world[i], oc, oc, p.blend);
        }
        backend.DrawMesh(*p.mesh, world[i], FadeAlpha(Flashed(Multiply(sprite.fill[i], tint), flash), k),
                         FadeAlpha(Flashed(Multiply(sprite.fill2[i], tint), flash), k), p.blend);
    }
}

// Both sides of the bounds must be non-zero. Bounds of 2 by 2 in a 100 by 50 rectangle give scales
// 50 and 25; preserving the aspect uses 25 for both.
Affine2 FitSpriteToRect(const SpriteDescriptor& sprite, const RectF& px, bool preserveAspect) {
    const RectF& b = sprite.bounds;
    float sx = px.w / b.w, sy = px.h / b.h;
    if (preserveAspect) sx = sy = std::min(sx, sy);
    // Sprite space is y up: its top (b.yMax) goes to the top of the centred box.
    Vector2 centre = px.center();
    Vector2 bc = b.center();
    return {sx, 0, 0, -sy, centre.x - bc.x * sx, centre.y + bc.y * sy};
}

}  // namespace engine
