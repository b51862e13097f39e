#pragma once
// The offline practice arena: the local fighter on a chosen map, flight allowed, against a standing
// training dummy, with a loop-back session in the game server's place. Built the same way for
// headless runs (scripts, traces, tests) and for play in the window.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Task.hpp"
#include "platform/net/Protocol.hpp"

namespace engine {
class Engine;
}

namespace arena {

struct GameData;
struct Map;
class Character;
class ArenaComponents;
class ArenaConfig;
class PlayerInstance;
class PracticeDummy;
class PracticeSession;
class TechniquePooling;
class EffectPooling;
class ScoreManager;
class RankingCharacter;

/// What to practise with; unset values come from the player's profile.
struct PracticeSetup {
    /// Character id (empty: the profile's selected character).
    std::string character;
    /// Form index (negative: the profile's form of that character, or 0 for another character).
    int form = -1;
    /// Skin index (negative: the profile's skin when it fits the form, else 0).
    int skin = -1;
    /// Map index.
    int map = 0;
    /// The name on the fighter's name plate (empty: the signed-in name, or "Player").
    std::string userName;
};

/// The practice arena's root (one per practice scene): what was chosen, the local fighter and the
/// dummy, and their respawns.
class PracticeArena : public engine::Component {
public:
    /// Network ids and view ids of the loop-back session.
    static constexpr int kPlayerId = 1;
    static constexpr int kDummyId = 2;
    static constexpr engine::net::ViewId kRoomView = 1;
    static constexpr engine::net::ViewId kFighterView = 2;
    static constexpr engine::net::ViewId kDummyView = 3;
    /// Seconds from the "Death" report to the local fighter's respawn.
    static constexpr float kRespawnDelay = 2.0f;
    /// Seconds from the dummy's defeat to its respawn.
    static constexpr float kDummyRespawnDelay = 2.0f;

    /// The chosen character, form, skin and map.
    const Character* character = nullptr;
    int form = 0;
    int skin = 0;
    /// Highest form the fighter may transform to (the profile's owned form, or the chosen one).
    int ownedForm = 0;
    const Map* map = nullptr;
    std::string userName;
    /// The set-up data of the fighter and of the dummy.
    std::string fighterRecord;
    std::string upgradeRecord;
    std::string dummyRecord;
    std::string dummyUpgrades;
    /// Where the fighter appears (the map's first spawn point) and where the dummy stands.
    engine::Vector2 spawnPoint;
    engine::Vector2 dummyPoint;

    /// The scene parts (set by the builder).
    ArenaComponents* registry = nullptr;
    ArenaConfig* arenaConfig = nullptr;
    TechniquePooling* techniquePool = nullptr;
    EffectPooling* effectPool = nullptr;
    PracticeSession* session = nullptr;

    /// The local fighter now (null between its removal and its respawn).
    PlayerInstance* Fighter() const;
    /// The dummy now.
    PlayerInstance* Dummy() const;
    /// The dummy's hit taker.
    PracticeDummy* DummyHits() const;
    /// Fighters and dummies made so far (1 each after the build).
    int FighterSpawns() const { return fighterSpawns_; }
    int DummySpawns() const { return dummySpawns_; }
    /// Training dummies whose life the fighter took down since the arena was built.
    int DummiesDefeated() const { return dummiesDefeated_; }

    /// Replaces the local fighter with a new one at the spawn point, configured, its controls
    /// bound and its "Initialize" on the way. Null when the set-up was refused (logged).
    PlayerInstance* SpawnFighter();
    /// Replaces the dummy with a new one standing at its place, facing the fighter's spawn point.
    PlayerInstance* SpawnDummy();
    /// The room object heard "Death": the fighter respawns after kRespawnDelay.
    void OnDeathReported(int killerId);

    /// The camera object (set by the builder).
    engine::Handle<engine::GameObject> cameraObject;
    /// The registry's score and rank services, held aside while the practice arena stands so that
    /// practice deaths count nowhere; given back when it goes.
    ScoreManager* heldScores = nullptr;
    RankingCharacter* heldRanking = nullptr;

    void OnDestroy() override;

private:
    // Puts a new fighter of `templateName` at `at` in `slot`'s place, bound to the session under
    // `view` and configured; null (logged, naming `who`) when it cannot be made or is refused.
    PlayerInstance* Replace(engine::Handle<PlayerInstance>& slot, const char* who, const char* templateName,
                            engine::Vector2 at, engine::net::ViewId view, int networkId, const std::string& name,
                            const std::string& record, const std::string& upgrades);
    engine::Task RespawnFighterLater();
    engine::Task RespawnDummyLater();

    engine::Handle<PlayerInstance> fighter_;
    engine::Handle<PlayerInstance> dummy_;
    int fighterSpawns_ = 0;
    int dummySpawns_ = 0;
    int dummiesDefeated_ = 0;
};

/// Builds the practice scene on `engine` (whose registry, StaticComponents, has started): the
/// physics world when the engine has none, the arena registry with its rules (flight allowed), HUD
/// parts, on-screen controls and per-frame list, the camera, the technique and effect pools, the
/// level of the chosen map (through the arena's own set-up), the loop-back session, the local
/// fighter and the dummy. The registry's score and rank services are held aside until the arena
/// goes. Returns null with a one-line reason in `error` when a choice does not
/// exist (character, form, skin, map) or a data file cannot be read; nothing is built then.
PracticeArena* BuildPracticeArena(engine::Engine& engine, const GameData& data, const PracticeSetup& setup,
                                  std::string& error);

/// Removes the practice scene built on `engine`: the technique pool first (its pooled objects keep
/// pointers to it until it is gone), then the arena and its camera. Call before the engine goes
/// (or before the next scene) so that the teardown does not depend on object order.
void ClosePracticeArena(engine::Engine& engine, PracticeArena* arena);

/// Where the dummy stands for a map whose fighter appears at `spawn`: the nearest other spawn point
/// to the right at about the same height (else the nearest other one, else 3 units to the right),
/// put down on the highest ground or platform below it.
engine::Vector2 DummyStandPoint(const Map& map, engine::Vector2 spawn);

}  // namespace arena
