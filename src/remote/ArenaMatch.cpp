/*
 * Forwards match events from online play to the components of the loaded arena. Score, setup and
 * ready steps go through Config to the arena's configuration, while defeats and kills go to their
 * own controllers. The registry is read anew on every call, so no pointer to an arena is kept
 * here. When the target is absent, the step is dropped with a warning.
 */
#include "remote/ArenaMatch.hpp"

#include "arena/ArenaConfig.hpp"
#include "core/SceneRegistries.hpp"
#include "platform/core/Log.hpp"
#include "remote/DefeatController.hpp"
#include "remote/DefeatEnemyController.hpp"

namespace arena {
namespace {
// Returns null, after logging, when either the registry or its configuration is absent, so callers
// test the result and need no warning of their own.
ArenaConfig* Config() {
    ArenaComponents* arena = ArenaComponents::instance;
    ArenaConfig* config = arena ? arena->arenaConfig : nullptr;
    if (!config) engine::Debug::LogWarning("the arena has no match configuration");
    return config;
}
}  // namespace

void ArenaMatch::Configure(const RoomProps& room) {
    if (ArenaConfig* c = Config()) c->Configure(room);
}

void ArenaMatch::UpdateTeamScore(int team1, int team2) {
    if (ArenaConfig* c = Config()) c->UpdateTeamScore(team1, team2);
}

void ArenaMatch::PlayerReadyToPlay() {
    if (ArenaConfig* c = Config()) c->PlayerReadyToPlay();
}

void ArenaMatch::SetTeamPoint(const std::string& team) {
    if (ArenaConfig* c = Config()) c->SetTeamPoint(team);
}

void ArenaMatch::OnPlayerDefeated() {
    ArenaComponents* arena = ArenaComponents::instance;
    // The defeat controller is separate from the configuration, so a defeat can still be shown in
    // an arena where Config would return null.
    if (arena && arena->defeatController)
        arena->defeatController->OnPlayerDefeated();
    else
        engine::Debug::LogWarning("defeat confirmed, but the arena has no defeat screen");
}

void ArenaMatch::OnDefeatPlayer() {
    ArenaComponents* arena = ArenaComponents::instance;
    if (arena && arena->defeatEnemyController)
        arena->defeatEnemyController->OnDefeatPlayer();
    else
        engine::Debug::LogWarning("kill made, but the arena has no kill reward");
}

}  // namespace arena
