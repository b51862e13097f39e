#pragma once
// What every arena scene stands on besides its rules: the main camera that follows the local
// fighter and closes in on its death, with the map's background behind everything, and the pools
// of techniques and effects.
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace arena {

class ArenaComponents;
class ArenaConfig;
class CameraEffects;
class EffectPooling;
class PlayerCamera;
class TechniquePooling;
struct EffectData;

/// The arena's main camera and what hangs on it.
struct ArenaCameraParts {
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    PlayerCamera* follow = nullptr;
    CameraEffects* zoom = nullptr;
    engine::SpriteRenderer* background = nullptr;
};

/// Builds "Main Camera" with its follow and death-zoom parts wired to each other and the
/// "Background" sprite (showing `backgroundSprite`, empty for none yet) as its child, drawn behind
/// everything; sets the arena's background renderer and the registry's player camera.
ArenaCameraParts BuildArenaCamera(engine::Engine& engine, ArenaComponents& registry, ArenaConfig& config,
                                  std::string_view backgroundSprite = {});

/// Fits the death zoom to a map whose view is `cameraSize` tall: it starts there and closes in by
/// a quarter.
void FitDeathZoom(CameraEffects& zoom, float cameraSize);

/// The arena's pools.
struct ArenaPools {
    TechniquePooling* techniques = nullptr;
    EffectPooling* effects = nullptr;
};

/// Builds the technique pool, then the effect pool over `effects`.
ArenaPools BuildArenaPools(engine::Engine& engine, std::vector<EffectData> effects);

}  // namespace arena
