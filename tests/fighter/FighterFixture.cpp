/*
 * Each test gets a newly built world. The constructor fills the engine in dependency order
 * (physics, preferences, catalogue, registries, arena, templates) and publishes parts of it
 * through process-wide pointers, which the destructor takes back, so only one such world can be
 * live at a time. Spawn instantiates a template and passes it to Configure, which fills the gaps
 * in a FighterSetup with records built here. SpawnLanded then runs frames until the fighter stands
 * and empties the recorded calls and sounds, so that a test sees only what it causes itself.
 */
#include "FighterFixture.hpp"

#include <stdexcept>
#include <unistd.h>

#include "arena/MatchConfigurationUI.hpp"
#include "arena/PlayerCamera.hpp"
#include "catalogue/Upgrade.hpp"
#include "core/UserData.hpp"
#include "fighter/CameraEffects.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/FighterTemplates.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "techniques/ControllerUpdate.hpp"

namespace arena::test {
namespace {
// Only the name is set, as the tests recognise a sound by its name in the recorded audio events
// and not by its samples.
engine::AudioClipPtr Clip(const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    return c;
}
}  // namespace

FighterWorld::FighterWorld() {
    engine::LogSink::Current().SetEcho(false);
    engine::LogSink::Current().Clear();
    physics = &e.AddSubsystem(std::make_unique<engine::PhysicsWorld>(
        engine::LoadPhysicsSettings(std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "physics_layers.json")));

    // The process id keeps test processes that run side by side apart, and the test name separates
    // the tests of one process. Tests of equal name in different suites share the path, but they
    // run one after another and each starts by emptying it.
    prefsDir = std::filesystem::temp_directory_path() /
               ("arena_fighter_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(prefsDir);
    std::filesystem::create_directories(prefsDir);
    auto opened = engine::PrefsDatabase::Open(prefsDir, engine::PrefsDurability::Normal);
    prefs = std::move(opened.database);
    // A fatal gtest assertion cannot be used in a constructor, hence the exception. Without it the
    // null pointer would be published as the current database on the next line.
    if (!prefs) throw std::runtime_error("the fighter tests' preferences did not open: " + opened.error);
    engine::PrefsDatabase::SetCurrent(prefs.get());

    // Catalogue: "hero" with three forms that may fly, "walker" with one form that may not.
    CharacterDatabase db;
    CharacterData group;
    group.Data.push_back(MakeCharacter("hero", 3, true));
    group.Data.push_back(MakeCharacter("walker", 1, false));
    db.database.push_back(std::move(group));
    databases.push_back(std::move(db));
    Upgrade power;
    power.Type = AttributeType::Power;
    power.factor = 2.0f;
    Upgrade defense;
    defense.Type = AttributeType::Defense;
    defense.factor = 0.5f;
    Upgrade energy;  // sold, with no gain, so that its level only scales the aura
    energy.Type = AttributeType::EnergyRate;
    Upgrade soul, climb, endurance;  // the soul and flight upgrades
    soul.Type = AttributeType::SoulRate;
    soul.factor = 0.5f;
    climb.Type = AttributeType::FlySpeed;
    climb.factor = 1.0f;
    endurance.Type = AttributeType::FlyEnergyRate;
    endurance.factor = -0.25f;
    // Only the number of entries is set; each entry keeps its default values. Power and defence
    // get five, energy ten, the last three four each.
    power.Data.resize(5);
    defense.Data.resize(5);
    energy.Data.resize(10);
    // The loop goes over pointers because a loop over the values would resize copies. It must also
    // come before the next line, which copies all six upgrades into the list.
    for (Upgrade* u : {&soul, &climb, &endurance}) u->Data.resize(4);
    upgradeList = {power, defense, energy, soul, climb, endurance};

    // The registry, on an inactive object so that it starts no services of its own.
    engine::GameObject* reg = e.CreateObject("Static Components");
    reg->SetActive(false);
    statics = reg->AddComponent<StaticComponents>();
    database = reg->AddComponent<Database>();
    upgrades = reg->AddComponent<UpgradeManager>();
    sound = reg->AddComponent<SoundManager>();
    ranking = reg->AddComponent<RankingCharacter>();
    score = reg->AddComponent<ScoreManager>();
    database->SetDatabases(databases);
    upgrades->SetDatabase(upgradeList);
    // The audio source gets an object of its own, so it does not share the inactive state of the
    // registry's object.
    sound->audioSourceLoop = e.CreateObject("Audio")->AddComponent<engine::AudioSource>();
    sound->audioClips = {Clip("landing"), Clip("blow1"), Clip("blow2"), Clip("jump")};
    score->iconData = {"bronze", "silver", "gold"};
    statics->Database = database;
    statics->upgradeManager = upgrades;
    statics->soundManager = sound;
    statics->ranking = ranking;
    statics->ScoreManager = score;
    // Published once its fields are filled, so whoever reads the global finds a complete registry.
    StaticComponents::instance = statics;

    // The arena scene's registry and the parts the fighter calls.
    engine::GameObject* arenaObject = e.CreateObject("Arena");
    arenaRegistry = arenaObject->AddComponent<ArenaComponents>();
    arenaConfig = arenaObject->AddComponent<ArenaConfig>();
    arenaConfig->podeVoar = true;
    matchUI = arenaObject->AddComponent<MatchConfigurationUI>();
    hud = arenaObject->AddComponent<HUD>();
    arenaUpdate = arenaObject->AddComponent<ControllerUpdate>();
    globalInput = arenaObject->AddComponent<GlobalInput>();
    engine::GameObject* cameraObject = e.CreateObject("Main Camera");
    camera = cameraObject->AddComponent<PlayerCamera>();
    cameraEffects = cameraObject->AddComponent<CameraEffects>();
    camera->cameraEffects = cameraEffects;
    arenaRegistry->arenaConfig = arenaConfig;
    arenaRegistry->MatchUI = matchUI;
    arenaRegistry->hud = hud;
    arenaRegistry->Update = arenaUpdate;
    arenaRegistry->GlobalInput = globalInput;
    arenaRegistry->playerCamera = camera;

    // Centred at y = -0.5 with height 1, the ground has its top at y = 0, just under the default
    // spawn height of 0.05. Its width of 40 ends it at x = -20 and x = 20; tests that need a fall
    // place the fighter beyond that, so a wider ground would break them.
    Box("Ground", 0, {0.0f, -0.5f}, {40.0f, 1.0f})->SetTag("Ground");
    // Spawn instantiates by these names, so both must be registered before the first fighter is
    // made.
    e.RegisterTemplate(kOwnerFighterTemplate, BuildOwnerFighter);
    e.RegisterTemplate(kReplicaFighterTemplate, BuildReplicaFighter);
    RPCS::defaultSession = &session;
    RPCS::roomViewId = kRoomView;
}

// The body runs before any member is destroyed, so the global pointers are cleared while the
// session, the registry and the database behind them still exist.
FighterWorld::~FighterWorld() {
    RPCS::defaultSession = nullptr;
    RPCS::roomViewId = 0;
    StaticComponents::instance = nullptr;
    // The order matters: first nobody can reach the database through the global, then it is
    // closed, and only then is its directory deleted.
    engine::PrefsDatabase::SetCurrent(nullptr);
    prefs.reset();
    std::filesystem::remove_all(prefsDir);
}

// Only power, defence, speed, flight and the number of skins vary; the other attributes are the
// same for every form, so tests can rely on their numbers. With `skins` at 0 the form has no skin
// and no technique slot.
CharacterInternal FighterWorld::MakeForm(float power, float defense, float speed, bool canFly, int skins) {
    CharacterInternal f;
    f.Attribute.attributeData = {{AttributeType::Power, power},         {AttributeType::Defense, defense},
                                 {AttributeType::EnergyRate, 3.0f},    {AttributeType::Speed, speed},
                                 {AttributeType::SoulRate, 2.0f},      {AttributeType::ComboSpeed, 1.0f},
                                 {AttributeType::FlySpeed, 2.0f},      {AttributeType::FlyEnergyRate, 1.0f}};
    f.Attribute.jumpSpeed = {5.0f, 4.0f};
    f.CanFly = canFly;
    f.characterGUIPos = {0.1f, 1.2f, 0.0f};
    for (int k = 0; k < skins; ++k) {
        CharacterSkin s;
        s.id = "skin" + std::to_string(k);
        s.face = "face" + std::to_string(k);
        TechniqueCharacterSettings slot;
        slot.mp = 3.0f + 4.0f * static_cast<float>(k);  // skin 0 costs 3, skin 1 costs 7
        s.techniqueData.push_back(slot);
        f.skinData.push_back(std::move(s));
    }
    return f;
}

Character FighterWorld::MakeCharacter(const std::string& id, int forms, bool canFly) {
    Character c;
    c.id = id;
    c.name = id;
    // Power and speed grow with the form's index: form 0 has power 10 and speed 2, form 2 has
    // power 30 and speed 4. Defence stays 4 and each form has two skins, so a change of form shows
    // in the numbers.
    for (int i = 0; i < forms; ++i)
        c.Data.push_back(MakeForm(10.0f + 10.0f * static_cast<float>(i), 4.0f, 2.0f + static_cast<float>(i), canFly, 2));
    c.boxDamageProperty = {0.2f, 0.3f, 0.25f, 0.5f};
    return c;
}

const std::string& FighterWorld::Anim(const PlayerInstance& p) { return p.Animation()->LastAnimation(); }

// The text comes from UserNetworkData itself, so the tests do not repeat the record's format by
// hand.
std::string FighterWorld::RecordFor(const std::string& character, int owned, int skin) {
    return UserNetworkData(character, owned, skin, 0).ToJsonText();
}

std::string FighterWorld::Upgrades(float power, float defense, float energy) {
    return UpgradeRecordToText(
        {{AttributeType::Power, power}, {AttributeType::Defense, defense}, {AttributeType::EnergyRate, energy}});
}

// A record given in the setup wins over `character`, `ownedForms` and `skin`, which are then not
// read. The empty string means "use the default", so an empty record cannot be tested through this
// helper.
bool FighterWorld::Configure(PlayerInstance& p, const FighterSetup& s) {
    const std::string record = s.record.empty() ? RecordFor(s.character, s.ownedForms, s.skin) : s.record;
    const std::string up = s.upgrades.empty() ? Upgrades(0.0f) : s.upgrades;
    return p.Configuration()->Configure(s.userName, s.privilegies, s.team, record, up, s.networkId, s.transformation,
                                        s.apiRanking, s.scoreIndex);
}

// The view id is set before Configure runs. Owner and replica get the same id, 7, so two fighters
// in one world are not told apart by it. When the configuration is refused the result is null, but
// the object stays in the engine until the world ends.
PlayerInstance* FighterWorld::Spawn(bool owner, const FighterSetup& setup, engine::Vector2 at) {
    engine::GameObject* go = e.Instantiate(owner ? kOwnerFighterTemplate : kReplicaFighterTemplate, at);
    if (!go) return nullptr;
    auto* p = go->GetComponent<PlayerInstance>();
    p->NetworkPlayer()->viewId = kFighterView;
    if (!Configure(*p, setup)) return nullptr;
    return p;
}

PlayerInstance* FighterWorld::SpawnLanded(const FighterSetup& setup, engine::Vector2 at) {
    PlayerInstance* p = Spawn(true, setup, at);
    if (!p) return nullptr;
    p->InitializePlayer();
    // Waits at most 240 frames, four simulated seconds. A start position with no ground below
    // therefore gives null instead of an endless loop.
    if (!FramesUntil([&] { return p->Grounded; })) return nullptr;
    Frames(3);
    session.calls.clear();
    // The cast is unchecked: it holds only while the engine runs on a NullAudioOutput, as does the
    // one in Sounds().
    static_cast<engine::NullAudioOutput&>(e.audio()).Clear();
    return p;
}

// The engine owns the object; a caller that wants it gone earlier destroys it through the engine.
// No rigid body is added, so nothing moves the box.
engine::GameObject* FighterWorld::Box(const char* name, int layer, engine::Vector2 at, engine::Vector2 size,
                                      bool trigger) {
    engine::GameObject* go = e.CreateObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
}

std::vector<std::string> FighterWorld::Sounds() const {
    std::vector<std::string> out;
    // The const_cast is there only to reach audio() from a const method; the events are just read.
    // Other kinds of event, such as those of a loop, are skipped.
    for (const auto& ev : static_cast<const engine::NullAudioOutput&>(const_cast<engine::Engine&>(e).audio()).events())
        if (ev.kind == engine::AudioEvent::Kind::PlayOneShot) out.push_back(ev.clip);
    return out;
}

}  // namespace arena::test
