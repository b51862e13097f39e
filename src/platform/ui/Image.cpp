/*
 * Draws a sprite when its name resolves, and otherwise a plain shape in the image's colour: a pie,
 * a rounded rectangle or a sharp one. Colour, tint and group alpha are combined first, and nearly
 * invisible or empty images stop there. Partial fills clip a sprite but shrink a plain rectangle.
 */
#include "platform/ui/Image.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/ArtLibrary.hpp"
#include "platform/render/RenderBackend.hpp"
#include "platform/render/SpriteDraw.hpp"

namespace engine {

void Image::SetFillAmount(float v) {
    fillAmount = std::clamp(v, 0.0f, 1.0f);
}

void Image::DrawGraphic(UIDrawContext& ctx) {
    Color c = DrawColor();
    c.a *= ctx.alpha;
    if (c.a <= 0.002f) return;
    RectF r = ctx.screenRect;
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod != FillMethod::None && fill <= 0.0f) return;
    RenderBackend& b = ctx.backend;

    if (!sprite_.empty()) {
        auto art = ArtLibrary::Shared();
        // The lookup is repeated only when the library or the name changes. A failed lookup is
        // remembered too, so an unknown name is not searched for each frame and falls through to
        // the plain drawing below.
        if (resolvedFrom_ != art.get() || resolvedName_ != sprite_) {
            resolved_ = art->FindSprite(sprite_);
            resolvedName_ = sprite_;
            resolvedFrom_ = art.get();
        }
        if (resolved_) {
            // Fitted to the whole rectangle, not the filled part, so a partial fill cuts the
            // sprite instead of squeezing it.
            Affine2 map = FitSpriteToRect(*resolved_, r, preserveAspect);
            bool clipped =
                (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) && fill < 1.0f;
            if (clipped) {
                RectF part = r;
                if (fillMethod == FillMethod::Horizontal) part.w = r.w * fill;
                if (fillMethod == FillMethod::Vertical) part = {r.x, r.yMax() - r.h * fill, r.w, r.h * fill};
                RectI cut{static_cast<int>(std::floor(part.x)), static_cast<int>(std::floor(part.y)),
                          static_cast<int>(std::ceil(part.w)), static_cast<int>(std::ceil(part.h))};
                if (ctx.clip) {
                    // Inside a mask: keep only what both allow.
                    int x0 = std::max(cut.x, ctx.clip->x), y0 = std::max(cut.y, ctx.clip->y);
                    int x1 = std::min(cut.x + cut.w, ctx.clip->x + ctx.clip->w);
                    int y1 = std::min(cut.y + cut.h, ctx.clip->y + ctx.clip->h);
                    // When the fill and the mask do not overlap, the differences go negative; zero
                    // makes the clip empty.
                    cut = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
                }
                b.SetClip(cut);
            }
            DrawSprite(b, *resolved_, map, c);
            // Puts back the clip that was in force, so later graphics are not cut by this fill.
            if (clipped) b.SetClip(ctx.clip);
            return;
        }
    }

    if (fillMethod == FillMethod::Horizontal) r.w *= fill;
    // Screen y grows downwards, so filling from the bottom moves the top edge: height 100 at fill
    // 0.25 starts 75 below the old top.
    if (fillMethod == FillMethod::Vertical) r = {r.x, r.yMax() - r.h * fill, r.w, r.h * fill};
    if (fillMethod == FillMethod::Radial360 && fill < 1.0f) {
        std::vector<Vector2> pie;
        Vector2 centre = r.center();
        pie.push_back(centre);
        // Segments follow the fill: 24 for a half pie, and at least 2 for a sliver.
        const int steps = std::max(2, static_cast<int>(48 * fill));
        for (int i = 0; i <= steps; ++i) {
            // Starts at 90 degrees, the top, and decreases, which runs clockwise on screen; a fill
            // of 0.25 ends at 0 degrees, the right.
            float a = Mathf::PI * 0.5f - 2.0f * Mathf::PI * fill * static_cast<float>(i) / steps;
            pie.push_back({centre.x + std::cos(a) * r.w * 0.5f, centre.y - std::sin(a) * r.h * 0.5f});
        }
        b.FillPolygon(pie, c);
        return;
    }
    // Half the shorter side is the largest radius that fits; a 100×40 pixel image stops at 20.
    const float radius = std::min(cornerRadius * ctx.pixelsPerUnit, std::min(r.w, r.h) * 0.5f);
    const float outline = outlineWidth * ctx.pixelsPerUnit;
    Color oc = outlineColor;
    // The outline takes the tint's alpha but not its colour, so it fades with the control and
    // keeps its hue.
    oc.a *= ctx.alpha * tint().a;
    if (radius > 0.5f) {
        Mesh m;
        // The outline is the full shape with a smaller one drawn over it; the inner radius shrinks
        // by the outline width so both corners share a centre.
        if (outline > 0.0f && oc.a > 0.002f) {
            AppendRoundRect(m, r.center(), {r.w, r.h}, radius, false);
            b.DrawMesh(m, Affine2{}, oc, oc);
            m.Clear();
            AppendRoundRect(m, r.center(),
                            {std::max(0.0f, r.w - 2 * outline), std::max(0.0f, r.h - 2 * outline)},
                            std::max(0.0f, radius - outline), false);
        } else {
            AppendRoundRect(m, r.center(), {r.w, r.h}, radius, false);
        }
        b.DrawMesh(m, Affine2{}, c, c);
        return;
    }
    if (outline > 0.0f && oc.a > 0.002f) {
        b.FillRect({r.x + outline, r.y + outline, r.w - 2 * outline, r.h - 2 * outline}, c);
        b.OutlineRect(r, outline, oc);
        return;
    }
    b.FillRect(r, c);
}

}  // namespace engine
