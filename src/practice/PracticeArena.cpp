/*
 * Sets up a single-player practice arena in which a local fighter faces a dummy in the same form.
 * BuildPracticeArena checks the request through Resolve, creates the arena object with its camera
 * and pools, connects a PracticeSession that stands in for the network room, and then spawns both
 * fighters. SpawnFighter and SpawnDummy share Replace, and a reported death or a defeated dummy
 * starts a delayed task that runs the same spawn again. The score and ranking managers are taken
 * out of the shared StaticComponents while the arena lives, and OnDestroy puts them back.
 * ClosePracticeArena takes the parts down in order and also cleans up a failed build.
 */
#include "practice/PracticeArena.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "arena/ArenaConfig.hpp"
#include "arena/HUD.hpp"
#include "arena/Map.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "catalogue/Character.hpp"
#include "catalogue/Database.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "core/GameData.hpp"
#include "core/SceneRegistries.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterTemplates.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "network/RoomProps.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "platform/json/Json.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "practice/PracticeDummy.hpp"
#include "practice/PracticeSession.hpp"
#include "remote/ArenaStage.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/EffectData.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/TechniquePooling.hpp"
#include "techniques/TechniqueTemplates.hpp"
#include "web/SocialManager.hpp"

namespace arena {
namespace {

// The practice room: open, free-for-all, every character, classic rules, flight allowed.
RoomProps PracticeRoom(int map) {
    // Used for its match codes, which BuildPracticeArena hands to ArenaConfig::Configure; by then
    // Resolve has already confirmed that the map number exists.
    RoomProps room;
    room.roomName = "Practice";
    room.roomGameMode = "O";
    room.roomMatch = "DM";
    room.roomCharacterType = "A";
    room.roomGameType = "N";
    room.roomMap = map;
    room.roomMaxPlayers = 1;
    room.roomCurrentPlayers = 1;
    room.roomCanFly = true;
    return room;
}

// How far apart in height a spawn point may be and still count as "the same floor".
constexpr float kSameFloor = 0.5f;
// Nearest distance in front of the fighter for the dummy.
constexpr float kMinDummyDistance = 1.0f;

// Spawn points and block centres are stored relative to the map, so they need the map's placement
// added before being compared with world positions: local (2, 1) on a map placed at (100, 0) is
// (102, 1).
engine::Vector2 World(const Map& map, engine::Vector2 local) {
    return {local.x + map.instantiateMapPos.x, local.y + map.instantiateMapPos.y};
}

// The checked outcome of a PracticeSetup, complete only when Resolve returns true. `form` is the
// form to fight in and `owned` the highest form the fighter's record claims, with owned >= form.
// The pointers refer to catalogue and map list entries and are not owned here.
struct Resolved {
    const Character* character = nullptr;
    int form = 0;
    int owned = 0;
    int skin = 0;
    const Map* map = nullptr;
    std::string upgrades;
};

// Turns the request into catalogue entries, filling gaps from the player's profile. A negative
// form or skin means "not given" and an empty character id means the profile's selection. On
// false, `error` holds the reason and `r` may be half filled.
bool Resolve(const PracticeSetup& setup, Resolved& r, std::string& error) {
    StaticComponents* s = StaticComponents::instance;
    if (!s || !s->Database || !s->mapList) {
        error = "the game's services have not started";
        return false;
    }
    const UserData* profile = s->UserData;
    const Character* selected = profile ? profile->SelectedCharacter() : nullptr;
    if (setup.character.empty()) {
        r.character = selected;
        if (!r.character) {
            error = "the profile has no selected character; choose one with --character";
            return false;
        }
    } else {
        r.character = s->Database->GetCharacter(setup.character);
        if (!r.character) {
            error = "no character \"" + setup.character.substr(0, 32) + "\" in the catalogue";
            return false;
        }
    }
    // Stored form, skin and upgrades belong to the selected character, so they apply only when
    // that same catalogue entry is used, even if it was asked for by id. Other characters start
    // from form 0 and skin 0.
    const bool profileCharacter = r.character == selected && profile;
    const int forms = static_cast<int>(r.character->Data.size());
    if (forms == 0) {
        error = "character \"" + r.character->id + "\" has no forms";
        return false;
    }
    // The clamp keeps a stored form inside the catalogue's range: with 3 forms, a stored 5 becomes
    // 2.
    r.owned = profileCharacter ? std::clamp(profile->CharacterTransformation(), 0, forms - 1) : 0;
    r.form = setup.form >= 0 ? setup.form : r.owned;
    if (r.form >= forms) {
        error = "character \"" + r.character->id + "\" has forms 0 to " + std::to_string(forms - 1) + ", not " +
                std::to_string(r.form);
        return false;
    }
    // Asking for a form above the stored one raises the claim to match, so the record covers the
    // form fought in: stored 1 with form 2 requested gives owned 2.
    r.owned = std::max(r.owned, r.form);
    const CharacterInternal& form = r.character->Data[static_cast<size_t>(r.form)];
    const int skins = static_cast<int>(form.skinData.size());
    if (setup.skin >= 0) {
        if (setup.skin >= skins) {
            error = "form " + std::to_string(r.form) + " of \"" + r.character->id + "\" has skins 0 to " +
                    std::to_string(skins - 1) + ", not " + std::to_string(setup.skin);
            return false;
        }
        r.skin = setup.skin;
    } else {
        // A stored skin may not exist on the chosen form, as skins are counted per form; it then
        // falls back to 0 without an error, unlike a skin that was asked for explicitly.
        const int stored = profileCharacter ? profile->CharacterSkin() : 0;
        r.skin = stored >= 0 && stored < skins ? stored : 0;
    }
    r.map = s->mapList->GetData(setup.map);
    if (!r.map) {
        error = "no map " + std::to_string(setup.map) + " (maps 0 to " +
                std::to_string(static_cast<int>(s->mapList->mapList.size()) - 1) + ")";
        return false;
    }
    // The upgrade levels the player bought for this character, read without changing the profile.
    if (UpgradeManager* upgrades = s->upgradeManager) {
        // The manager holds one character's levels at a time. For another character its levels are
        // loaded, copied out as text, and the selected character's are loaded back; the selected
        // character's own levels are expected to be loaded already.
        if (!profileCharacter) upgrades->Load(r.character->id);
        r.upgrades = UpgradeRecordToText(upgrades->GetUpgradeValue());
        if (!profileCharacter && selected) upgrades->Load(selected->id);
    }
    return true;
}

// A record of (type, 0) for every upgrade kind of the catalogue: the dummy has bought nothing.
std::string NoUpgrades() {
    // The current record supplies just the list of kinds, so it does not matter whose levels are
    // loaded. Without an upgrade manager the list stays empty.
    StaticComponents* s = StaticComponents::instance;
    std::vector<UpgradeFactor> none;
    if (s && s->upgradeManager)
        for (UpgradeFactor f : s->upgradeManager->GetUpgradeValue()) none.emplace_back(f.Type(), 0.0f);
    return UpgradeRecordToText(none);
}

// Templates that are already registered are kept, so building a second arena on the same engine is
// fine. The energy ball stands for the whole technique set: if it is there, the rest is taken to
// be there too.
void RegisterMissingTemplates(engine::Engine& e) {
    if (!e.HasTemplate(kOwnerFighterTemplate)) e.RegisterTemplate(kOwnerFighterTemplate, BuildOwnerFighter);
    if (!e.HasTemplate(kReplicaFighterTemplate)) e.RegisterTemplate(kReplicaFighterTemplate, BuildReplicaFighter);
    if (!e.HasTemplate(kEnergyBallTemplate)) RegisterTechniqueTemplates(e);
}

}  // namespace

// Picks where the dummy stands, in world coordinates. With the spawn at (0, 0) and other points at
// (-2, 0), (3, 2) and (4, 0.2), the nearest is (-2, 0), but (4, 0.2) wins as the closest one to
// the right on the same floor; (3, 2) is too high. A ground block whose top is at 0 then lowers
// the result to (4, 0).
engine::Vector2 DummyStandPoint(const Map& map, engine::Vector2 spawn) {
    const auto& points = map.mapObject.spawnPoints;
    std::optional<engine::Vector2> ahead, nearest;
    float aheadDistance = std::numeric_limits<float>::infinity();
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (engine::Vector2 local : points) {
        const engine::Vector2 p = World(map, local);
        const float dx = p.x - spawn.x, dy = p.y - spawn.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Skips the fighter's own spawn point, which is normally in the list, and duplicates of
        // it; otherwise it would win as nearest at distance 0.
        if (d < 1e-3f) continue;
        if (d < nearestDistance) nearestDistance = d, nearest = p;
        if (dx >= kMinDummyDistance && std::fabs(dy) <= kSameFloor && dx < aheadDistance) aheadDistance = dx, ahead = p;
    }
    // Preference order: a point ahead on the same floor, then the nearest point in any direction,
    // then three units to the right when the map has no other spawn point.
    engine::Vector2 stand = ahead ? *ahead : nearest ? *nearest : engine::Vector2{spawn.x + 3.0f, spawn.y};
    // Down onto the highest ground or platform top beneath (a wall is not a floor).
    float floor = -std::numeric_limits<float>::infinity();
    for (const LevelBlock& b : map.mapObject.blocks) {
        if (b.kind == LevelBlock::Kind::Wall) continue;
        const engine::Vector2 c = World(map, b.center);
        const float top = c.y + b.size.y * 0.5f;
        // The block must span the point horizontally, and its top may lie at most 0.05 above it,
        // so a point sunk slightly into the floor still finds that floor: at height 1.00 a top at
        // 1.04 counts and one at 1.20 does not.
        if (std::fabs(stand.x - c.x) <= b.size.x * 0.5f && top <= stand.y + 0.05f) floor = std::max(floor, top);
    }
    // With no block beneath, the floor is still minus infinity and the point keeps its own height.
    if (std::isfinite(floor)) stand.y = floor;
    return stand;
}

PlayerInstance* PracticeArena::Fighter() const { return fighter_.get(); }

PlayerInstance* PracticeArena::Dummy() const { return dummy_.get(); }

// Null when there is no dummy at the moment, so callers must check after a failed spawn.
PracticeDummy* PracticeArena::DummyHits() const {
    PlayerInstance* d = Dummy();
    return d ? d->gameObject().GetComponent<PracticeDummy>() : nullptr;
}

// Removes the fighter in `slot` and makes a configured one from the template, starting in the
// arena's `form`. The new fighter is returned but not stored: the caller fills the slot once its
// own set-up is done. On failure it logs, returns null and leaves the slot empty.
PlayerInstance* PracticeArena::Replace(engine::Handle<PlayerInstance>& slot, const char* who, const char* templateName,
                                       engine::Vector2 at, engine::net::ViewId view, int networkId,
                                       const std::string& name, const std::string& record,
                                       const std::string& upgrades) {
    engine::Engine& e = engine();
    if (PlayerInstance* old = slot.get()) e.Destroy(&old->gameObject());
    slot.reset();
    engine::GameObject* go = e.Instantiate(templateName, at);
    PlayerInstance* p = go ? go->GetComponent<PlayerInstance>() : nullptr;
    if (!p) {
        engine::Debug::LogError(std::string("practice: the ") + who + " template could not be made");
        return nullptr;
    }
    // The view id and session are set before Configure and before the caller delivers
    // "Initialize", so the fighter is already tied to this session when either runs.
    RPCS* rpcs = p->NetworkPlayer();
    rpcs->viewId = view;
    rpcs->session = session;
    if (!p->Configuration()->Configure(name, 0, teams::kNoTeam, record, upgrades, networkId, form, 0, 0)) {
        engine::Debug::LogError(std::string("practice: the ") + who + "'s set-up was refused");
        // A refused fighter is removed again, or an unconfigured object would stay in the arena
        // with no slot pointing to it.
        e.Destroy(go);
        return nullptr;
    }
    return p;
}

// Used for the first spawn and for every respawn. The HUD is reset and the input pointed at the
// new controller each time, because the previous controller goes away with the fighter that
// Replace destroys.
PlayerInstance* PracticeArena::SpawnFighter() {
    PlayerInstance* p = Replace(fighter_, "fighter", kOwnerFighterTemplate, spawnPoint, kFighterView, kPlayerId,
                                userName, fighterRecord, upgradeRecord);
    if (!p) return nullptr;
    if (registry) {
        if (registry->MatchUI) registry->MatchUI->ResetHUD();
        if (registry->GlobalInput) registry->GlobalInput->Configure(p->Controller());
    }
    // Must come before Deliver: the session's endpoint finds the receiver through Fighter(), which
    // would still be null.
    fighter_ = p;
    ++fighterSpawns_;
    if (session) session->Deliver(kFighterView, "Initialize", {engine::net::Value(0)});
    return p;
}

PlayerInstance* PracticeArena::SpawnDummy() {
    PlayerInstance* d = Replace(dummy_, "dummy", kReplicaFighterTemplate, dummyPoint, kDummyView, kDummyId,
                                engine::Localise(engine(), "Dummy"),
                                dummyRecord, dummyUpgrades);
    if (!d) return nullptr;
    // The direction comes from the two fixed spawn positions, not from where the fighter is now:
    // -1 when the dummy's place is to the right of the fighter's, otherwise 1.
    if (auto* t = d->ControllerTransform()) t->Flip(dummyPoint.x > spawnPoint.x ? -1 : 1);
    auto* hits = d->gameObject().AddComponent<PracticeDummy>();
    hits->_instance = d;
    // The callback holds a handle instead of `this`, so a defeat reported after the arena is gone
    // does nothing.
    engine::Handle<PracticeArena> self(this);
    hits->onDefeated = [self] {
        if (PracticeArena* a = self.get()) {
            ++a->dummiesDefeated_;
            engine::Debug::Log("practice: the training dummy is down (" + std::to_string(a->dummiesDefeated_) + ")");
            // The wait is started on the arena because SpawnDummy destroys the old dummy, and the
            // task has to outlast it.
            a->StartTask(a->RespawnDummyLater());
        }
    };
    // As with the fighter, the slot is filled before Deliver so that the endpoint can resolve
    // kDummyView.
    dummy_ = d;
    ++dummySpawns_;
    if (session) session->Deliver(kDummyView, "Initialize", {engine::net::Value(0)});
    return d;
}

// The killer is ignored, since practice keeps no score; whatever the cause, the fighter returns
// after the delay.
void PracticeArena::OnDeathReported(int /*killerId*/) { StartTask(RespawnFighterLater()); }

engine::Task PracticeArena::RespawnFighterLater() {
    // Until the delay ends the fallen fighter keeps its slot; Replace removes it as the new one is
    // made.
    co_await engine::WaitSeconds(kRespawnDelay);
    SpawnFighter();
}

engine::Task PracticeArena::RespawnDummyLater() {
    co_await engine::WaitSeconds(kDummyRespawnDelay);
    SpawnDummy();
}

void PracticeArena::OnDestroy() {
    // The managers go back only into empty places, so one installed in the meantime is not
    // overwritten.
    if (StaticComponents* s = StaticComponents::instance) {
        if (!s->ScoreManager) s->ScoreManager = heldScores;
        if (!s->ranking) s->ranking = heldRanking;
    }
    heldScores = nullptr;
    heldRanking = nullptr;
    // The room view is static and shared, so it is cleared only while it still names this arena's
    // room.
    if (RPCS::roomViewId == kRoomView) RPCS::roomViewId = 0;
    if (session) {
        // The session is installed on the engine rather than owned by the arena, so its callbacks
        // into the arena are removed here.
        session->endpoint = nullptr;
        session->onDeath = nullptr;
    }
}

// Destroys the arena at once instead of at the end of a frame. The pools go first, then level,
// camera and fighters, and the arena object last, as its fields are needed to find the others.
// Null is accepted.
void ClosePracticeArena(engine::Engine& e, PracticeArena* arena) {
    if (!arena) return;
    e.MakeCurrent();
    // Destroying a pool could take the arena object with it, so the handle is tested before
    // `arena` is read again.
    engine::Handle<PracticeArena> self(arena);
    if (arena->techniquePool) e.DestroyImmediate(&arena->techniquePool->gameObject());
    if (!self) return;
    if (arena->effectPool) e.DestroyImmediate(&arena->effectPool->gameObject());
    if (!self) return;
    if (arena->arenaConfig)
        if (engine::GameObject* level = arena->arenaConfig->levelObject.get()) e.DestroyImmediate(level);
    if (engine::GameObject* camera = arena->cameraObject.get()) e.DestroyImmediate(camera);
    if (PlayerInstance* f = arena->Fighter()) e.DestroyImmediate(&f->gameObject());
    if (PlayerInstance* d = arena->Dummy()) e.DestroyImmediate(&d->gameObject());
    if (self) e.DestroyImmediate(&arena->gameObject());
}

// Returns the running arena, or null with the reason in `error`. The request and the data files
// are checked before any object is created, so those failures leave nothing to tear down.
PracticeArena* BuildPracticeArena(engine::Engine& e, const GameData& data, const PracticeSetup& setup,
                                  std::string& error) {
    e.MakeCurrent();
    Resolved chosen;
    if (!Resolve(setup, chosen, error)) return nullptr;
    std::vector<EffectData> effects;
    std::optional<engine::PhysicsSettings> physicsSettings;
    try {
        effects = LoadEffectDatabase(data.dataDir / "effects.json");
        // The settings are read only when the engine has no physics world yet; an existing one is
        // kept. The world itself is added after the try block, once both files have loaded.
        if (!e.Get<engine::PhysicsWorld>()) physicsSettings = engine::LoadPhysicsSettings(data.dataDir / "physics_layers.json");
    } catch (const engine::DataError& ex) {
        error = std::string("broken game data: ") + ex.what();
        return nullptr;
    }
    if (physicsSettings) e.AddSubsystem(std::make_unique<engine::PhysicsWorld>(std::move(*physicsSettings)));
    RegisterMissingTemplates(e);

    StaticComponents* s = StaticComponents::instance;
    PracticeArena* practice = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        engine::GameObject* root = e.CreateObject("PracticeArena");
        auto* registry = root->AddComponent<ArenaComponents>();
        auto* config = root->AddComponent<ArenaConfig>();
        auto* matchUI = root->AddComponent<MatchConfigurationUI>();
        matchUI->UseAuthoredLook();
        auto* hud = root->AddComponent<HUD>();
        auto* update = root->AddComponent<ControllerUpdate>();
        auto* controls = root->AddComponent<GlobalInput>();
        practice = root->AddComponent<PracticeArena>();

        const ArenaCameraParts camera = BuildArenaCamera(e, *registry, *config, chosen.map->background);
        FitDeathZoom(*camera.zoom, chosen.map->cameraSize);

        registry->arenaConfig = config;
        registry->hud = hud;
        registry->MatchUI = matchUI;
        registry->Update = update;
        registry->GlobalInput = controls;
        practice->registry = registry;
        practice->arenaConfig = config;
        practice->cameraObject = camera.cameraObject;
    }
    // Practice is not a match: a death here is no defeat in the player's scores or ranks.
    if (s) {
        // Taken out before any fighter exists, so no death can reach them; the arena holds the
        // pointers until OnDestroy returns them.
        practice->heldScores = std::exchange(s->ScoreManager, nullptr);
        practice->heldRanking = std::exchange(s->ranking, nullptr);
    }
    const ArenaPools pools = BuildArenaPools(e, std::move(effects));
    practice->techniquePool = pools.techniques;
    practice->effectPool = pools.effects;
    // The arena's own set-up from the practice room: rules, flight, background, level and camera.
    practice->arenaConfig->Configure(PracticeRoom(setup.map).MatchCodes());
    // Set after Configure so that this value is the one that stands.
    practice->arenaConfig->podeVoar = true;
    // The map's own music (when sound is on).
    if (s && s->soundManager) s->soundManager->SetBattleSound(setup.map);

    practice->character = chosen.character;
    practice->form = chosen.form;
    practice->skin = chosen.skin;
    practice->ownedForm = chosen.owned;
    practice->map = chosen.map;
    practice->userName = setup.userName;
    // Name fallbacks in order: the requested name, the social manager's name, then "Player".
    if (practice->userName.empty() && s && s->socialManager) practice->userName = s->socialManager->Name();
    if (practice->userName.empty()) practice->userName = "Player";
    if (practice->registry->hud) practice->registry->hud->UpdateCharacterName(practice->userName, engine::Color::White());
    const int colour = s && s->UserData ? s->UserData->NicknameColor() : 0;
    // The fighter's record carries the owned form, which may be higher than the one fought in,
    // plus the player's skin and name colour. The dummy's carries the chosen form with skin and
    // colour 0.
    practice->fighterRecord = UserNetworkData(chosen.character->id, chosen.owned, chosen.skin, colour).ToJsonText();
    practice->upgradeRecord = chosen.upgrades.empty() ? NoUpgrades() : chosen.upgrades;
    practice->dummyRecord = UserNetworkData(chosen.character->id, chosen.form, 0, 0).ToJsonText();
    practice->dummyUpgrades = NoUpgrades();
    const auto& spawns = chosen.map->mapObject.spawnPoints;
    // A map without spawn points uses its own origin. This has to be set before DummyStandPoint,
    // which measures from it.
    practice->spawnPoint = World(*chosen.map, spawns.empty() ? engine::Vector2{} : spawns.front());
    practice->dummyPoint = DummyStandPoint(*chosen.map, practice->spawnPoint);

    PracticeSession& session = PracticeSession::Install(e);
    practice->session = &session;
    session.roomView = PracticeArena::kRoomView;
    session.localPlayer = PracticeArena::kPlayerId;
    engine::Handle<PracticeArena> self(practice);
    // Looks the fighter up at each call, so a respawned one is reached under the same view id
    // without registering again. Unknown views, and any view once the arena is gone, give null.
    session.endpoint = [self](engine::net::ViewId view) -> RPCS* {
        PracticeArena* a = self.get();
        if (!a) return nullptr;
        PlayerInstance* p = view == PracticeArena::kFighterView ? a->Fighter()
                            : view == PracticeArena::kDummyView  ? a->Dummy()
                                                                 : nullptr;
        return p ? p->NetworkPlayer() : nullptr;
    };
    session.onDeath = [self](int killer) {
        if (PracticeArena* a = self.get()) a->OnDeathReported(killer);
    };
    RPCS::roomViewId = PracticeArena::kRoomView;

    // Spawning comes last because it uses the records, positions, session and room view set above.
    // If the fighter fails, the dummy is not tried; closing the arena also returns the held
    // managers through OnDestroy.
    if (!practice->SpawnFighter() || !practice->SpawnDummy()) {
        error = "the practice fighter could not be set up (see the log)";
        ClosePracticeArena(e, practice);
        return nullptr;
    }
    return practice;
}

}  // namespace arena
