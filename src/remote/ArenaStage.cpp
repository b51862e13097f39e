#include "remote/ArenaStage.hpp"

#include <utility>

#include "arena/ArenaBackdrop.hpp"
#include "arena/ArenaConfig.hpp"
#include "arena/PlayerCamera.hpp"
#include "core/SceneRegistries.hpp"
#include "fighter/CameraEffects.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleField.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "techniques/EffectData.hpp"
#include "techniques/HitFeedback.hpp"
#include "techniques/TechniqueTemplates.hpp"

namespace arena {
namespace {

/// Drawing order of the arena background, behind everything.
constexpr int kBackgroundOrder = -100;
/// Drawing order of sparks and dust: over the fighters and techniques, under the name tags.
constexpr int kParticleOrder = 12;
/// Particles alive at once in an arena.
constexpr size_t kParticleCapacity = 1536;
/// Drawing order of the parallax layers (far to near) and of the ambient particles behind the
/// level and in front of the fighters.
constexpr int kLayerOrder = -99;
constexpr int kAmbientBackOrder = -96;
constexpr int kAmbientFrontOrder = 14;
/// How far the camera closes in on the player's death, as a part of the map's view.
constexpr float kDeathZoom = 0.75f;

}  // namespace

ArenaCameraParts BuildArenaCamera(engine::Engine& e, ArenaComponents& registry, ArenaConfig& config,
                                  std::string_view backgroundSprite) {
    ArenaCameraParts parts;
    parts.cameraObject = e.CreateObject("Main Camera");
    parts.camera = parts.cameraObject->AddComponent<engine::Camera>();
    parts.follow = parts.cameraObject->AddComponent<PlayerCamera>();
    parts.zoom = parts.cameraObject->AddComponent<CameraEffects>();
    parts.follow->cameraEffects = parts.zoom;
    parts.follow->_camera = parts.camera;
    parts.follow->myself = parts.cameraObject;
    parts.zoom->cameraParam = parts.camera;
    auto* feel = parts.cameraObject->AddComponent<HitFeedback>();
    feel->camera = parts.camera;
    engine::GameObject* sparks = e.CreateObject("Particles");
    feel->particles = sparks->AddComponent<engine::ParticleField>(kParticleCapacity);
    feel->particles->sortingOrder = kParticleOrder;

    engine::GameObject* background = e.CreateObject("Background");
    background->transform().SetParent(&parts.cameraObject->transform(), false);
    parts.background = background->AddComponent<engine::SpriteRenderer>(backgroundSprite);
    parts.background->sortingOrder = kBackgroundOrder;
    config.rendererBackgroung = parts.background;
    auto* backdrop = background->AddComponent<ArenaBackdrop>();
    backdrop->background = parts.background;
    backdrop->camera = parts.camera;
    for (size_t i = 0; i < backdrop->layers.size(); ++i) {
        engine::GameObject* layer = e.CreateObject("BackdropLayer");
        layer->transform().SetParent(&background->transform(), false);
        backdrop->layers[i] = layer->AddComponent<engine::SpriteRenderer>();
        backdrop->layers[i]->sortingOrder = kLayerOrder + static_cast<int>(i);
    }
    engine::GameObject* sky = e.CreateObject("BackdropSky");
    sky->transform().SetParent(&background->transform(), false);
    backdrop->sky = sky->AddComponent<engine::SpriteRenderer>();
    backdrop->sky->sortingOrder = kBackgroundOrder;
    backdrop->ambient = e.CreateObject("AmbientBack")->AddComponent<engine::ParticleField>(256);
    backdrop->ambient->sortingOrder = kAmbientBackOrder;
    backdrop->ambientFront = e.CreateObject("AmbientFront")->AddComponent<engine::ParticleField>(640);
    backdrop->ambientFront->sortingOrder = kAmbientFrontOrder;
    registry.playerCamera = parts.follow;
    return parts;
}

// Must run again whenever the view size changes, because all three values derive from it. A size
// of 8 gives a start of 8 and a target of 8 * 0.75 = 6.
void FitDeathZoom(CameraEffects& zoom, float cameraSize) {
    zoom.defaultSize = cameraSize;
    zoom.finalValue = cameraSize;
    zoom.toSize = cameraSize * kDeathZoom;
}

ArenaPools BuildArenaPools(engine::Engine& e, std::vector<EffectData> effects) {
    ArenaPools pools;
    pools.techniques = BuildTechniquePool(e);
    // The list is moved into the pool, so `effects` must not be read after this line.
    pools.effects = BuildEffectPool(e, std::move(effects));
    return pools;
}

}  // namespace arena
