/*
 * Resolves a sprite name, possibly replaced by a material, into a descriptor and draws it at the
 * object's transform. Draw and WorldBounds both go through descriptor and LocalToWorld, so picture
 * and bounds agree on sprite and placement. Setters only store names; the lookup happens on the
 * next use.
 */
#include "platform/render/SpriteRenderer.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/ArtLibrary.hpp"

namespace engine {

void SpriteRenderer::SetSprite(std::string_view name) {
    sprite_.assign(name);  // reuses the buffer: pooled objects change looks every use
}

void SpriteRenderer::SetMaterial(std::string_view name) {
    material_.assign(name);
}

std::shared_ptr<const SpriteDescriptor> SpriteRenderer::descriptor() const {
    // Held for the whole call, as name may point into a material of this library.
    auto art = ArtLibrary::Shared();
    // No copy of the name: renderers ask for their picture every frame.
    const std::string* name = &sprite_;
    if (!material_.empty())
        if (const Material* m = art->FindMaterial(material_); m && !m->sprite.empty()) name = &m->sprite;
    if (name->empty()) return nullptr;
    // The result is kept until the name or the library changes, including a null one.
    if (resolvedFrom_ != art.get() || resolvedName_ != *name) {
        resolved_ = art->FindSprite(*name);
        resolvedName_ = *name;
        resolvedFrom_ = art.get();
    }
    return resolved_;
}

Affine2 SpriteRenderer::LocalToWorld() const {
    const Transform& t = transform();
    Vector2 s{size, size};
    if (flipX) s.x = -s.x;
    if (flipY) s.y = -s.y;
    const Affine2 object = Affine2::TRS(t.position(), t.rotation(), t.lossyScale());
    // Read right to left: size and flips first, then tilt, then offset, and last the object's own
    // transform.
    return object * Affine2::TRS(offset, tilt, s);
}

void SpriteRenderer::Draw(WorldDrawContext& ctx) {
    auto d = descriptor();
    if (!d) return;
    Color tint = color;
    if (!material_.empty())
        if (const Material* m = ctx.art.FindMaterial(material_)) tint = Multiply(tint, m->color);
    if (tint.a <= 0.002f) return;
    Animator* anim = gameObject().GetComponent<Animator>();
    // A disabled animator counts as none, so the sprite shows its rest pose.
    if (anim && !anim->isActiveAndEnabled()) anim = nullptr;
    // The sprite's own controller is only a default and never replaces one already set.
    if (anim && !anim->controller() && !d->controller.empty()) anim->SetController(d->controller);
    // Must come before DrawSprite, which ignores poses unless the binding names this very sprite.
    if (anim) binding_.Refresh(d.get(), anim->controller().get());
    DrawSprite(ctx.backend, *d, ctx.worldToScreen * LocalToWorld(), tint, anim, anim ? &binding_ : nullptr,
               flash);
}

bool SpriteRenderer::WorldBounds(RectF& out) const {
    auto d = descriptor();
    if (!d) return false;
    // Poses move parts beyond the rest bounds: keep a generous margin.
    const RectF& b = d->bounds;
    // The margin is added on each side: a width of 2 grows by 0.7 twice, to 3.4.
    float mx = b.w * 0.35f, my = b.h * 0.35f;
    Vector2 corners[4] = {{b.x - mx, b.y - my},
                          {b.xMax() + mx, b.y - my},
                          {b.xMax() + mx, b.yMax() + my},
                          {b.x - mx, b.yMax() + my}};
    Affine2 m = LocalToWorld();
    // Starts inside out so that the first corner sets all four limits; all corners count because
    // the map may rotate.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 c : corners) {
        Vector2 w = m.Apply(c);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace engine
