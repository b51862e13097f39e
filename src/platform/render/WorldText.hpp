#pragma once
// Rich text placed in the world (name tags above fighters), never mirrored by the object's scale.
#include <string>

#include "platform/render/Renderer.hpp"
#include "platform/render/TextLayout.hpp"

namespace engine {

/// A rich-text label at its object's position. Font size is in world units.
class WorldText : public Renderer {
public:
    /// The text; with richText its colour tags are applied.
    std::string text;
    bool richText = true;
    /// Colour of text outside colour tags; its alpha fades everything.
    Color color = Color::White();
    /// Height of the font in world units.
    float fontSize = 0.14f;
    bool bold = true;
    /// Which point of the text block sits on the object's position.
    TextAnchor anchor = TextAnchor::MiddleCenter;
    /// A dark copy drawn behind for contrast (clear colour: none).
    Color shadowColor = {0, 0, 0, 0.75f};

    void Draw(WorldDrawContext& ctx) override;

private:
    std::string laidOutText_;
    int laidOutSize_ = 0;
    bool laidOutRich_ = true;
    Color laidOutColor_;
    TextLayoutResult layout_;
};

}  // namespace engine
