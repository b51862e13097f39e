#pragma once
// The technique and effect object templates, and the arena's two pools as the arena scene holds them.
#include <vector>

#include "platform/core/Engine.hpp"
#include "techniques/EffectData.hpp"

namespace arena {

class TechniquePooling;
class EffectPooling;

/// Template name of a ball technique object (TechniqueType EnergyBall).
inline constexpr const char* kEnergyBallTemplate = "TechniqueEnergyBall";
/// Template name of a beam technique object (TechniqueType Blast).
inline constexpr const char* kBlastTemplate = "TechniqueBlast";
/// Template name of a visual effect object.
inline constexpr const char* kEffectTemplate = "Effect";

/// Pooled objects made when the technique pool starts: balls, beams.
inline constexpr int kWarmEnergyBalls = 16;
inline constexpr int kWarmBlasts = 6;
/// Pooled effect objects made when the effect pool starts.
inline constexpr int kWarmEffects = 16;

/// Builds a ball: root "EnergyBall" (inactive) that is moved in the world and is its own head:
/// kinematic body, trigger hit circle, the contact handler, the ball look (image and animator) and
/// the pool handle, configuration, movement and travel speed.
engine::GameObject* BuildEnergyBallTechnique(engine::Engine& engine);
/// Builds a beam: root "Blast" (inactive) with the body image, the beam look and the pool handle,
/// configuration, movement and travel speed; child "Head", the part that travels within the root,
/// with the kinematic body, trigger hit circle, contact handler, head image and trail.
engine::GameObject* BuildBlastTechnique(engine::Engine& engine);
/// Builds an effect object: root "Effect" (inactive) with its image, animator and configuration.
engine::GameObject* BuildEffectObject(engine::Engine& engine);
/// Registers the three templates above under their names.
void RegisterTechniqueTemplates(engine::Engine& engine);

/// Creates the arena's technique pool object "TechniquePooling" (templates for both types, the warm
/// counts above); its Start makes the warm objects, so register the templates first.
TechniquePooling* BuildTechniquePool(engine::Engine& engine);
/// Creates the arena's effect pool object "EffectPooling" with `database` and the warm count above.
EffectPooling* BuildEffectPool(engine::Engine& engine, std::vector<EffectData> database);

}  // namespace arena
