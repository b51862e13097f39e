/*
 * Draws a label at its object's projected position, sizing the font from world units to whole
 * pixels. The layout is kept between frames and redone when text, pixel size, rich-text mode or
 * base colour differ.
 */
#include "platform/render/WorldText.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"

namespace engine {

void WorldText::Draw(WorldDrawContext& ctx) {
    if (text.empty() || color.a <= 0.002f) return;
    // A flipped object has a negative y scale, which must not yield a negative font size.
    float scale = std::fabs(transform().lossyScale().y);
    int px = static_cast<int>(std::lround(fontSize * scale * ctx.pixelsPerUnit));
    if (px < 4) return;  // too small to read
    px = std::min(px, 256);
    // Alpha is left out of the layout and applied when drawing, so a fading label keeps its cached
    // layout.
    Color base{color.r, color.g, color.b, 1.0f};
    if (px != laidOutSize_ || text != laidOutText_ || richText != laidOutRich_ || !(base == laidOutColor_)) {
        std::vector<TextRun> runs = richText ? ParseRichText(text, base) : std::vector<TextRun>{{text, base}};
        TextLayoutOptions opt;
        opt.font = {px, bold};
        layout_ = LayoutText(ctx.backend, runs, opt);
        laidOutText_ = text;
        laidOutSize_ = px;
        laidOutRich_ = richText;
        laidOutColor_ = base;
    }
    Vector2 at = ctx.worldToScreen.Apply(transform().position());
    // A zero-size box at the anchor point: the anchor decides which side of it the text grows to.
    RectF box{at.x, at.y, 0, 0};
    const Color* shadow = shadowColor.a > 0 ? &shadowColor : nullptr;
    // One pixel up to size 14, then proportional: size 28 shifts the shadow by 2.
    float offset = std::max(1.0f, static_cast<float>(px) / 14.0f);
    DrawLaidOutText(ctx.backend, layout_, {px, bold}, box, anchor, color.a, shadow, {offset, offset});
}

}  // namespace engine
