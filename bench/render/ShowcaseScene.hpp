#pragma once
// A busy arena frame built from the platform's drawing and UI parts only: fighters with auras, energy
// balls, beams with trails, explosions and a HUD. Used by the drawing benchmark and the demo.
#include <vector>

#include "platform/core/Engine.hpp"

namespace showcase {

/// How much the scene holds.
struct SceneSize {
    int fighters = 10;
    int techniques = 60;  ///< two thirds balls, one third beams
    int effects = 30;
};

/// What the scene built, for the demo's controls.
struct Scene {
    std::vector<engine::GameObject*> fighters;
    std::vector<engine::GameObject*> techniques;
    std::vector<engine::GameObject*> effects;
};

/// Builds the scene into `engine` (camera, map, fighters, techniques, effects and the HUD canvas).
Scene Build(engine::Engine& engine, const SceneSize& size = {});

}  // namespace showcase
