#include "platform/ui/Text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderBackend.hpp"
#include "platform/render/RichText.hpp"

namespace engine {

std::string Text::PlainText() const {
    return richText ? StripRichText(text) : text;
}

void Text::DrawGraphic(UIDrawContext& ctx) {
    if (text.empty()) return;
    Color c = DrawColor();
    const float alpha = c.a * ctx.alpha;
    if (alpha <= 0.002f) return;
    const int px = std::clamp(static_cast<int>(std::lround(fontSize * ctx.pixelsPerUnit)), 1, 256);
    if (px < 4) return;
    const float width = wrap ? std::max(ctx.screenRect.w, 1.0f) : 0.0f;
    // Base colour without alpha: the layout keeps colours, the alpha is applied when drawing.
    Color base{c.r, c.g, c.b, 1.0f};
    if (px != laidOutSize_ || width != laidOutWidth_ || text != laidOutText_ || richText != laidOutRich_ ||
        bold != laidOutBold_ || lineSpacing != laidOutSpacing_ || !(base == laidOutColor_)) {
        std::vector<TextRun> runs = richText ? ParseRichText(text, base) : std::vector<TextRun>{{text, base}};
        TextLayoutOptions opt;
        opt.font = {px, bold};
        opt.maxWidth = width;
        opt.lineSpacing = lineSpacing;
        layout_ = LayoutText(ctx.backend, runs, opt);
        laidOutText_ = text;
        laidOutSize_ = px;
        laidOutWidth_ = width;
        laidOutRich_ = richText;
        laidOutBold_ = bold;
        laidOutSpacing_ = lineSpacing;
        laidOutColor_ = base;
    }
    const Color* shadow = shadowColor.a > 0 ? &shadowColor : nullptr;
    Vector2 offset{shadowOffset.x * ctx.pixelsPerUnit, -shadowOffset.y * ctx.pixelsPerUnit};
    const RectF& box = ctx.screenRect;
    // A line's spacing may stick out a little; more than half a line below the box is a cut line.
    const float wider = layout_.size.x - box.w, taller = layout_.size.y - box.h - 0.5f * layout_.lineHeight;
    if (showEnd && wider > 0.5f) {
        // The end of the line stays in view; what is left of the box is cut off.
        RectI cut{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
                  static_cast<int>(std::ceil(box.w)), static_cast<int>(std::ceil(box.h))};
        if (ctx.clip) {
            const int x0 = std::max(cut.x, ctx.clip->x), y0 = std::max(cut.y, ctx.clip->y);
            const int x1 = std::min(cut.x + cut.w, ctx.clip->x + ctx.clip->w);
            const int y1 = std::min(cut.y + cut.h, ctx.clip->y + ctx.clip->h);
            cut = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        ctx.backend.SetClip(cut);
        const RectF shifted{box.x - wider, box.y, layout_.size.x, box.h};
        DrawLaidOutText(ctx.backend, layout_, {px, bold}, shifted, TextAnchor::MiddleLeft, alpha, shadow, offset);
        ctx.backend.SetClip(ctx.clip);
        overflow_ = std::max(0.0f, taller);
        return;
    }
    // Wrapped text may run below its box; a whole line may run past its sides.
    overflow_ = std::max({0.0f, wider, taller});
    DrawLaidOutText(ctx.backend, layout_, {px, bold}, box, alignment, alpha, shadow, offset);
}

}  // namespace engine
