#pragma once
// A coloured rectangle (optionally rounded and outlined) or a procedural sprite fitted to its rect;
// partly filled for bars.
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/ArtTypes.hpp"
#include "platform/ui/Graphic.hpp"

namespace engine {

/// How much of an image is drawn.
enum class FillMethod {
    None,        ///< all of it
    Horizontal,  ///< the left `fillAmount` of it
    Vertical,    ///< the bottom `fillAmount` of it
    Radial360,   ///< a pie from the top, clockwise (plain colour only)
};

/// An image: a sprite from the art library drawn inside the rectangle, or (without a sprite) the
/// rectangle itself in its colour.
class Image : public Graphic {
public:
    Image() = default;
    /// An image of this colour.
    explicit Image(Color c) { color = c; }
    /// An image showing this sprite.
    explicit Image(std::string_view sprite) : sprite_(sprite) {}

    /// Keeps the sprite's proportions inside the rectangle.
    bool preserveAspect = true;
    /// Rounded corners of a plain image, in canvas units.
    float cornerRadius = 0.0f;
    /// An outline inside the edge of a plain image (0: none), in canvas units.
    float outlineWidth = 0.0f;
    Color outlineColor = Color::Black();
    /// Partial drawing for bars and timers.
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;

    /// Shows the sprite of that name (empty: a plain rectangle).
    void SetSprite(std::string_view name) { sprite_ = std::string(name); }
    const std::string& sprite() const { return sprite_; }
    /// Sets fillAmount, limited to [0, 1].
    void SetFillAmount(float v);

    void DrawGraphic(UIDrawContext& ctx) override;

private:
    std::string sprite_;
    std::shared_ptr<const SpriteDescriptor> resolved_;
    std::string resolvedName_;
    const void* resolvedFrom_ = nullptr;
};

}  // namespace engine
