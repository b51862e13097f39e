/*
 * Draws a label from a cached layout. DrawGraphic lays the text out again only when an input of
 * the layout has changed, then draws it with the current alpha, alignment and shadow.
 */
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
    // The layout works in screen pixels: font size 24 at 1.5 pixels per unit gives 36. Text under
    // 4 pixels is not drawn.
    const int px = std::clamp(static_cast<int>(std::lround(fontSize * ctx.pixelsPerUnit)), 1, 256);
    if (px < 4) return;
    const float width = wrap ? std::max(ctx.screenRect.w, 1.0f) : 0.0f;
    // Base colour without alpha: the layout keeps colours, the alpha is applied when drawing.
    Color base{c.r, c.g, c.b, 1.0f};
    // Anything new that affects the layout must be compared here and stored below, or a stale
    // layout is drawn. Alpha is left out, so fading costs no new layout.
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
    // Flips y for the screen, where it runs downwards: (1.5, -1.5) at 2 pixels per unit becomes
    // (3, 3).
    Vector2 offset{shadowOffset.x * ctx.pixelsPerUnit, -shadowOffset.y * ctx.pixelsPerUnit};
    DrawLaidOutText(ctx.backend, layout_, {px, bold}, ctx.screenRect, alignment, alpha, shadow, offset);
}

}  // namespace engine
