#pragma once
// Placing rich-text runs on lines: word wrapping, explicit line breaks and alignment in a box.
#include <string>
#include <vector>

#include "platform/render/RenderBackend.hpp"
#include "platform/render/RichText.hpp"

namespace engine {

/// Where text sits inside its box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// How text is laid out.
struct TextLayoutOptions {
    FontSpec font;
    float maxWidth = 0.0f;     ///< wrap width in pixels; 0 keeps each line whole
    float lineSpacing = 1.0f;  ///< multiplier of the font's line height
};

/// A run placed on a line; `offset` is relative to the top-left of the laid-out block.
struct PlacedRun {
    std::string text;
    Color color;
    Vector2 offset;
    float width = 0.0f;
    int line = 0;
};

/// The outcome of a layout.
struct TextLayoutResult {
    std::vector<PlacedRun> runs;
    std::vector<float> lineWidths;
    float lineHeight = 0.0f;
    Vector2 size;  ///< width of the widest line, height of all lines
};

/// Lays out runs with the measurements of `backend`. Lines longer than `maxWidth` break between
/// words, and inside a word when the word alone is too wide.
TextLayoutResult LayoutText(RenderBackend& backend, const std::vector<TextRun>& runs,
                            const TextLayoutOptions& options);

/// Draws a laid-out text into `box` (pixels) with `anchor`; `alpha` multiplies every colour.
/// Lines falling below the box are still drawn (callers clip when needed).
void DrawLaidOutText(RenderBackend& backend, const TextLayoutResult& layout, const FontSpec& font,
                     const RectF& box, TextAnchor anchor, float alpha, const Color* shadow = nullptr,
                     Vector2 shadowOffset = {});

}  // namespace engine
