#pragma once
// A text label of the user interface, with rich-text colour tags, wrapping and alignment.
#include <string>
#include <string_view>

#include "platform/render/TextLayout.hpp"
#include "platform/ui/Graphic.hpp"

namespace engine {

/// Draws text inside its rectangle. With richText, "<color=…>" tags colour parts of it; text written
/// by players must go through EscapeRichText before it is put here.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    /// A label with this text.
    explicit Text(std::string_view t) : text(t) { raycastTarget = false; }

    std::string text;
    /// Font height in canvas units.
    float fontSize = 24.0f;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    /// Wraps lines at the rectangle's width (else lines run past it).
    bool wrap = true;
    float lineSpacing = 1.0f;
    /// A copy drawn behind, offset by shadowOffset canvas units (clear colour: none).
    Color shadowColor = Color::Clear();
    Vector2 shadowOffset{1.5f, -1.5f};

    /// A line wider than the rectangle shows its end (and is clipped at the rectangle), as a
    /// text input shows the end of a long entry.
    bool showEnd = false;

    /// The visible characters (tags removed when richText is on).
    std::string PlainText() const;
    /// How far the last drawn text ran past its rectangle, in pixels: past its sides, or more
    /// than half a line below it (0 when it fits; nothing drawn yet reads 0). A line clipped on
    /// purpose (showEnd) does not count.
    float overflow() const { return overflow_; }

    void DrawGraphic(UIDrawContext& ctx) override;

private:
    std::string laidOutText_;
    int laidOutSize_ = 0;
    float laidOutWidth_ = -1.0f;
    bool laidOutRich_ = true, laidOutBold_ = false;
    float laidOutSpacing_ = 1.0f;
    Color laidOutColor_;
    TextLayoutResult layout_;
    float overflow_ = 0.0f;
};

}  // namespace engine
