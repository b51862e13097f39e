/*
 * Passes match events from the session and the room object on to the components of the loaded
 * arena scene. It keeps no state: each call looks the target up again through
 * ArenaComponents::instance, so the arena may come or go between calls. Scores, readiness and room
 * settings go to the ArenaConfig, a defeat or a kill to its own controller, and a gadget to the
 * local fighter or to the kill reward. A call that finds no configuration or controller for its
 * event logs a warning and returns.
 */
#include "remote/ArenaMatch.hpp"

#include <string>

#include "arena/ArenaConfig.hpp"
#include "core/SceneRegistries.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/RoomProps.hpp"
#include "platform/core/Log.hpp"
#include "remote/DefeatController.hpp"
#include "remote/DefeatEnemyController.hpp"

namespace arena {
namespace {
/// Life a vital pick-up restores, energy an energy pick-up grants, the kill money multiplier of
/// the money pick-up.
constexpr float kGadgetLife = 0.3f;
constexpr float kGadgetEnergy = 5.0f;
constexpr int kGadgetMoneyMultiplier = 2;

// Logs the warning itself on every failed lookup, so callers only test the pointer and skip their
// call on null.
ArenaConfig* Config() {
    ArenaComponents* arena = ArenaComponents::instance;
    ArenaConfig* config = arena ? arena->arenaConfig : nullptr;
    if (!config) engine::Debug::LogWarning("the arena has no match configuration");
    return config;
}
}  // namespace

void ArenaMatch::Configure(const RoomProps& room) {
    if (ArenaConfig* c = Config()) c->Configure(room.MatchCodes());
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

void ArenaMatch::TakeGadget(int gadgetID) {
    ArenaComponents* arena = ArenaComponents::instance;
    // Stays null when the arena, its input or the current fighter is missing; the cases for ids 0
    // to 2 then do nothing and the warning after the switch reports it.
    PlayerInstance* fighter = arena && arena->GlobalInput ? arena->GlobalInput->Instance() : nullptr;
    switch (gadgetID) {
        case 0:
            if (fighter && fighter->Health()) fighter->Health()->ExternalIncrease(kGadgetLife);
            break;
        case 1:
            if (fighter && fighter->TransformationController()) fighter->TransformationController()->RequestTransformation(true);
            break;
        case 2:
            if (fighter && fighter->ControllerCharging()) fighter->ControllerCharging()->ExternalEnergy(kGadgetEnergy);
            break;
        case 3:
            // The multiplier scales an extra payment made on top of the base one: outside bet
            // mode, a kill worth 10 then pays 10 * 2 + 10 = 30. DefeatController sets it back to 0
            // on a defeat or on leaving.
            if (arena && arena->defeatEnemyController)
                arena->defeatEnemyController->SetAdditionalMoney(kGadgetMoneyMultiplier);
            break;
        // Returns at once, so an unknown id is not also reported as a missing fighter.
        default: engine::Debug::Log("gadget " + std::to_string(gadgetID) + " has no effect"); return;
    }
    // Id 3 is left out because it acts on the kill reward and needs no fighter.
    if (!fighter && gadgetID != 3) engine::Debug::LogWarning("gadget taken without a local fighter: no effect");
}

}  // namespace arena
