/*
 * Builds the small scene the technique tests run in, and gives them short ways to cast a design
 * and read the outcome. The constructor makes the engine current, publishes the registry through a
 * static pointer, builds both pools and runs one frame so that they fill; the destructor takes the
 * pointer back. Ball and Beam make designs through one shared helper, and Cast passes them with a
 * Caster to the technique pool. HeadPosition, Showing and Sounds then read the results without
 * changing them.
 */
#include "TechniqueWorld.hpp"

#include <filesystem>

#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "techniques/TechniqueTemplates.hpp"

namespace arena::test {

TechniqueWorld::TechniqueWorld(int warmBalls, int warmBlasts, int warmEffects) {
    engine::LogSink::Current().SetEcho(false);
    // Emptied for each test, so a message logged by an earlier one cannot satisfy a search of the
    // log.
    engine::LogSink::Current().Clear();
    e.MakeCurrent();
    // The path starts at the source directory, so the layer file is found from whatever directory
    // the tests are run in. The engine takes ownership; `physics` only borrows.
    physics = &e.AddSubsystem(std::make_unique<engine::PhysicsWorld>(engine::LoadPhysicsSettings(
        std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "physics_layers.json")));

    // The registry with only its sound service, on an inactive object so that it starts nothing.
    engine::GameObject* reg = e.CreateObject("Static Components");
    // Must come before the components are added, or they would join an object that is already
    // active.
    reg->SetActive(false);
    statics = reg->AddComponent<StaticComponents>();
    sound = reg->AddComponent<SoundManager>();
    sound->audioSourceLoop = e.CreateObject("Audio")->AddComponent<engine::AudioSource>();
    statics->soundManager = sound;
    StaticComponents::instance = statics;

    engine::GameObject* arenaObject = e.CreateObject("Arena");
    arena = arenaObject->AddComponent<ArenaComponents>();
    arenaUpdate = arenaObject->AddComponent<ControllerUpdate>();
    arena->Update = arenaUpdate;

    RegisterTechniqueTemplates(e);
    pool = BuildTechniquePool(e);
    // Set after building but before the first frame, because the warm objects are made on that
    // frame and later changes would come too late. Balls come first, then beams.
    pool->warmCount = {warmBalls, warmBlasts};
    // Designs with distinct offsets so that a test can tell which one showed.
    EffectData explosion;
    explosion.type = EffectType::Explosion;
    EffectProperty boom;
    boom.type = EffectType::Explosion;
    boom.icon = "sprite:effect/test-boom";
    boom.coolDown = 0.5f;
    boom.soundEffect = "sound:effect/test-boom";
    boom.offset = kBoomOffset;
    explosion.data = {boom};
    EffectData combat;
    combat.type = EffectType::Combat;
    EffectProperty hit;
    hit.type = EffectType::Combat;
    hit.icon = "sprite:effect/test-hit";
    hit.coolDown = 0.25f;
    // This design sets neither offset nor sound, so a shifted effect or an effect sound points to
    // the explosion.
    combat.data = {hit};
    effects = BuildEffectPool(e, {explosion, combat});
    effects->warmCount = warmEffects;
    Frame();  // the pools start and make their warm objects
}

TechniqueWorld::~TechniqueWorld() {
    // The registry belongs to `e`, which is destroyed after this body has run. Clearing the
    // pointer first keeps it from dangling into the next test.
    StaticComponents::instance = nullptr;
}

namespace {
// Shared base of both kinds of design. Movement and lifetime are switched by the numbers
// themselves: a speed of 0 gives a design that stands still, and a life of 0 one that does not
// expire.
TechniqueProperty Design(TechniqueType type, TechniqueDamageType damage, float speed, float life) {
    TechniqueProperty p;
    p.id = "test";
    p.type = type;
    p.damageType = damage;
    p.attributes.speed = speed;
    p.collider.radius = 0.1f;
    p.explosionSettings.position = {0.1f, 0.0f};
    p.explosionSettings.playerOffset = {0.0f, 0.2f};
    TechniqueArtProperty art;
    art.name = "a";
    art.baseSprite = "sprite:tech/test-body";
    if (type == TechniqueType::Blast) {
        art.blastRenderer.sprite = "sprite:tech/test-head";
        art.blastRenderer.material = "material:trail/test";
        // Start width 0.2, end width 0.1 and a start position 0.15 ahead of the root, which the
        // beam tests use as the head's first x.
        p.blastSettings = {0.2f, 0.1f, 0.15f};
    }
    p.artConfig = {art};
    p.settings.move = speed > 0.0f;
    p.destroySettings.Enable = life > 0.0f;
    p.destroySettings.TimeToDestroy = life;
    return p;
}
}  // namespace

TechniqueProperty TechniqueWorld::Ball(TechniqueDamageType damage, float speed, float life) {
    return Design(TechniqueType::EnergyBall, damage, speed, life);
}

TechniqueProperty TechniqueWorld::Beam(float speed, float life) {
    return Design(TechniqueType::Blast, TechniqueDamageType::Blast, speed, life);
}

TechniqueComponent* TechniqueWorld::Cast(const TechniqueProperty& p, const Caster& c,
                                         TechniqueFinishCallback finish) {
    return pool->RequestTechnique(p, c.offset, c.alternative, c.position, c.direction, c.local, c.layer,
                                  c.power, c.networkId, c.instanceId, std::move(finish));
}

engine::GameObject* TechniqueWorld::Wall(const char* name, int layer, const char* tag, engine::Vector2 at,
                                         engine::Vector2 size) {
    engine::GameObject* go = e.CreateObject(name);
    go->SetLayer(layer);
    go->SetTag(tag);
    go->transform().SetPosition(at);
    // There is a collider but no rigid body, which is what makes the box static.
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
}

engine::GameObject* TechniqueWorld::FighterDummy(const char* name, int layer, const char* tag,
                                                 engine::Vector2 at) {
    engine::GameObject* go = e.CreateObject(name);
    go->SetLayer(layer);
    go->SetTag(tag);
    go->transform().SetPosition(at);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    // Kinematic and without gravity, the dummy stays where it is placed while still counting as a
    // moving body for trigger contacts.
    rb->SetKinematic(true);
    rb->SetGravityScale(0.0f);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({0.3f, 0.6f});
    go->AddComponent<ContactProbe>();
    return go;
}

engine::Vector2 TechniqueWorld::HeadPosition(const TechniqueComponent& c) {
    return c.configuration->HeadTransform()->position();
}

std::vector<EffectConfiguration*> TechniqueWorld::Showing() const {
    std::vector<EffectConfiguration*> out;
    // Walks the pool's whole list, so the result is in pool order and not in the order the effects
    // appeared. The pointers still belong to the pool.
    for (EffectConfiguration* fx : effects->objectData)
        if (fx->enable) out.push_back(fx);
    return out;
}

std::vector<std::string> TechniqueWorld::Sounds() const {
    std::vector<std::string> out;
    // The cast removes const only because `audio()` is not callable on a const engine; nothing is
    // modified. With another kind of audio output the list is simply empty.
    if (auto* null = dynamic_cast<engine::NullAudioOutput*>(&const_cast<engine::Engine&>(e).audio()))
        for (const auto& ev : null->events())
            if (ev.kind == engine::AudioEvent::Kind::PlayOneShot) out.push_back(ev.clip);
    return out;
}

}  // namespace arena::test
