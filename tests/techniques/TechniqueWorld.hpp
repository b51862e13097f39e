#pragma once
// A headless arena for technique and effect tests: physics with the authored layers, the arena's
// per-frame list, a sound service, the technique and effect templates and both pools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SceneRegistries.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Audio.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/EffectConfiguration.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "catalogue/TechniqueData.hpp"
#include "techniques/TechniqueMovement.hpp"
#include "techniques/TechniquePooling.hpp"

namespace arena::test {

/// Counts the trigger contacts an object hears.
class ContactProbe : public engine::Component {
public:
    int enters = 0;
    void OnTriggerEnter2D(engine::Collider2D&) override { ++enters; }
};

/// What a technique request is made with; defaults: the local fighter outside team play.
struct Caster {
    engine::Vector2 position{0.0f, 1.0f};
    float direction = 1.0f;
    bool local = true;
    int layer = 10;
    float power = 8.0f;
    int networkId = 5;
    int instanceId = -1;
    int alternative = 0;
    engine::Vector2 offset{};
};

class TechniqueWorld : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    /// Offset of the one explosion design (multiplied by the ending object's direction of travel).
    static constexpr engine::Vector2 kBoomOffset{0.05f, 0.03f};

protected:
    /// `warmBalls` / `warmBlasts` / `warmEffects`: objects the pools make when they start.
    explicit TechniqueWorld(int warmBalls = 2, int warmBlasts = 1, int warmEffects = 2);
    ~TechniqueWorld() override;

    /// A ball design: flies at `speed`, lives `life` seconds (0: no lifetime), explodes with
    /// offsets (0.1, 0.0) on anything and (0.0, 0.2) on a fighter.
    static TechniqueProperty Ball(TechniqueDamageType damage = TechniqueDamageType::EnergyBall,
                                  float speed = 6.0f, float life = 2.0f);
    /// A beam design (type Blast) with the same explosion offsets.
    static TechniqueProperty Beam(float speed = 6.0f, float life = 2.0f);

    /// Casts a design. The technique keeps a pointer to it, so it must outlive the cast: a
    /// temporary is refused at compile time.
    TechniqueComponent* Cast(const TechniqueProperty& p, const Caster& c = {},
                             TechniqueFinishCallback finish = {});
    TechniqueComponent* Cast(TechniqueProperty&& p, const Caster& c = {},
                             TechniqueFinishCallback finish = {}) = delete;

    void Frame() { e.Tick(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// A static box on `layer` with engine tag `tag`, centred at `at`.
    engine::GameObject* Wall(const char* name, int layer, const char* tag, engine::Vector2 at,
                             engine::Vector2 size = {0.2f, 2.0f});
    /// A kinematic body with a box (as a fighter root has) on `layer` with engine tag `tag`.
    engine::GameObject* FighterDummy(const char* name, int layer, const char* tag, engine::Vector2 at);
    /// World position of the object's hit circle (the head).
    static engine::Vector2 HeadPosition(const TechniqueComponent& c);
    /// The effects showing now.
    std::vector<EffectConfiguration*> Showing() const;
    /// Names of the one-shot sounds played so far.
    std::vector<std::string> Sounds() const;

    engine::Engine e;
    engine::PhysicsWorld* physics = nullptr;
    StaticComponents* statics = nullptr;
    SoundManager* sound = nullptr;
    ArenaComponents* arena = nullptr;
    ControllerUpdate* arenaUpdate = nullptr;
    TechniquePooling* pool = nullptr;
    EffectPooling* effects = nullptr;
};

}  // namespace arena::test
