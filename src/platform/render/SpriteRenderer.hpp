#pragma once
// Draws a procedural sprite at its object's transform, tinted, posed by an Animator on the object.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Object.hpp"
#include "platform/render/ArtTypes.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SpriteDraw.hpp"

namespace engine {

class Animator;

/// A sprite from the art library drawn at the object's position, rotation and scale (a negative
/// x scale mirrors it). The colour multiplies every part; its alpha fades the whole sprite.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() { KeepRoom(); }
    /// A renderer showing the sprite of that name.
    explicit SpriteRenderer(std::string_view sprite) : sprite_(sprite) { KeepRoom(); }
    /// Room kept for sprite names, so that pooled objects change looks without allocating.
    static constexpr std::size_t kNameRoom = 64;

private:
    void KeepRoom() {
        sprite_.reserve(kNameRoom);
        resolvedName_.reserve(kNameRoom);
    }

public:

    /// Tint and transparency.
    Color color = Color::White();
    /// Mirrors horizontally / vertically (on top of the transform's scale).
    bool flipX = false;
    bool flipY = false;
    /// Uniform size factor on top of the transform's scale.
    float size = 1.0f;
    /// Where the sprite's origin sits in the object's own units (mirrored with it).
    Vector2 offset{};
    /// Extra turn of the picture about its origin, degrees counter-clockwise (mirrored with it).
    float tilt = 0.0f;
    /// Brightens the picture towards white, 0..1 (a hit flash).
    float flash = 0.0f;

    /// Shows the sprite of that name (empty shows nothing).
    void SetSprite(std::string_view name);
    const std::string& sprite() const { return sprite_; }
    /// Uses a material: its colour tints the sprite and its sprite, if it names one, replaces it.
    void SetMaterial(std::string_view name);
    const std::string& material() const { return material_; }
    /// The sprite drawn (after the material), or null when the name is unknown or empty.
    std::shared_ptr<const SpriteDescriptor> descriptor() const;
    /// The object's transform as a map from sprite units to world units (flips included).
    Affine2 LocalToWorld() const;

    void Draw(WorldDrawContext& ctx) override;
    bool WorldBounds(RectF& out) const override;

private:
    std::string sprite_;
    std::string material_;
    mutable std::shared_ptr<const SpriteDescriptor> resolved_;
    mutable std::string resolvedName_;
    mutable const void* resolvedFrom_ = nullptr;
    PartBinding binding_;
};

}  // namespace engine
