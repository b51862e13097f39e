#pragma once
// The arena's living backdrop: the map background's far, middle and near layers drawn with
// parallax (each follows a share of the camera's motion), and its ambient particles (embers,
// drifting clouds and leaves, snow, fireflies) around the view.
#include <array>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {
class Camera;
class ParticleField;
class SpriteRenderer;
}  // namespace engine

namespace arena {

/// On the background object (a child of the camera). The layers are the authored sprites
/// "<background>/far", "/mid" and "/near"; when "<background>/sky" exists it is drawn in the
/// background's place (the whole picture, layers included, stays for menus and room pictures); "<background>/ambient" names the ambient kinds by its
/// part names ("embers", "clouds", "leaves", "snow", "fireflies") and gives each its colour.
class ArenaBackdrop : public engine::Component {
public:
    /// The map background (its sprite or material picks the layers).
    engine::SpriteRenderer* background = nullptr;
    /// The camera the layers move against.
    engine::Camera* camera = nullptr;
    /// The ambient particles behind the level (clouds, fireflies) and in front of the fighters
    /// (embers, leaves, snow), in world space.
    engine::ParticleField* ambient = nullptr;
    engine::ParticleField* ambientFront = nullptr;
    /// The parallax layers, far to near (set by the scene).
    std::array<engine::SpriteRenderer*, 3> layers{};
    /// Draws "<background>/sky" with the background's transform (set by the scene).
    engine::SpriteRenderer* sky = nullptr;

    /// Share of the camera's motion each layer follows (1 would stay with the camera).
    static constexpr std::array<float, 3> kFollow{0.85f, 0.6f, 0.35f};

    /// The background the layers were made for (empty before).
    const std::string& Shown() const { return shown_; }
    /// The ambient kinds in use (bits of Kind).
    unsigned AmbientKinds() const { return kinds_; }

    enum Kind : unsigned { kEmbers = 1, kClouds = 2, kLeaves = 4, kSnow = 8, kFireflies = 16 };

    void LateUpdate() override;

private:
    void Use(const std::string& name);
    void Emit(unsigned kind, bool anywhere);
    float Random01();

    std::string shown_;
    engine::Vector2 anchor_;
    bool anchored_ = false;
    unsigned kinds_ = 0;
    std::array<float, 5> due_{};
    std::array<engine::Color, 5> colours_{};
    uint32_t seed_ = 0x1234567u;
};

}  // namespace arena
