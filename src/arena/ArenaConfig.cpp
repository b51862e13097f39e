/*
 * Sets up the arena from a room's codes and then switches its screens as the player waits, spawns
 * and dies. Configure resolves the codes into map and rule assets and applies them to the
 * background, level, camera and labels. After that, respawning is a small cycle: the play button
 * is offered, a press asks the room for a respawn, and either the spawn brings up the game screen
 * or a refusal offers the button again. The screens are groups of canvases picked by index, and an
 * absent group or canvas is skipped.
 */
#include "arena/ArenaConfig.hpp"

#include <string>

#include "arena/ArenaLevel.hpp"
#include "arena/HUD.hpp"
#include "arena/HUDItem.hpp"
#include "arena/IMatchRoom.hpp"
#include "arena/Map.hpp"
#include "arena/MatchRoomCodes.hpp"
#include "arena/Others.hpp"
#include "arena/PlayerCamera.hpp"
#include "arena/RankingCharacter.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "economy/Propaganda.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "web/SocialManager.hpp"
#include "web/WebText.hpp"

namespace arena {
namespace {

constexpr const char* kTeamMatch = "TM";

// Logs a missing asset but still passes the null on, so set-up continues and later users must test
// the pointer, as the isCustomMode line does.
template <class T>
const T* Resolve(const T* found, const char* what, const std::string& code) {
    if (!found) engine::Debug::LogError(std::string("room ") + what + " \"" + ForLog(code, 32) + "\" is not configured");
    return found;
}

// One flag drives both blocksRaycasts and interactable, so a canvas can be visible while letting
// clicks through to what lies behind it.
void ShowCanvas(MenuGroupCanvas& c, bool active, bool blocking) {
    if (!c.canvas) return;
    c.canvas->gameObject().SetActive(active);
    c.canvas->blocksRaycasts = blocking;
    c.canvas->interactable = blocking;
}

}  // namespace

// Missing services and assets are tolerated: each step checks what it needs and is skipped or
// given a fallback. It may run again for another room, so steps that leave something behind first
// undo the earlier result.
void ArenaConfig::Configure(const MatchRoomCodes& data) {
    StaticComponents* s = StaticComponents::instance;
    ArenaComponents* arena = ArenaComponents::instance;
    const Others* others = s && s->others ? s->others : Others::instance;

    // 1. The map and the rule assets of the room's codes.
    mapID = data.map;
    // An unknown map id leaves map null. The background, level and camera steps below are then
    // skipped, while the rules, label and team display are still set.
    map = s && s->mapList ? s->mapList->GetData(data.map) : nullptr;
    if (!map) engine::Debug::LogError("room map " + std::to_string(data.map) + " does not exist");
    if (others) {
        gameType = Resolve(others->GetGameType(data.gameType), "game type", data.gameType);
        gameMode = Resolve(others->GetGameModeWithProperly(data.gameMode), "game mode", data.gameMode);
        match = Resolve(others->GetMatchWithProperly(data.match), "match kind", data.match);
        characterType = Resolve(others->GetCharacterTypeWithProperly(data.characterType), "character type",
                                data.characterType);
    } else {
        engine::Debug::LogError("arena set-up without the configuration asset: the room's rules are unknown");
    }

    // 2. Flight, the great-beast form, and whether players enter as their customised fighters.
    isCustomMode = gameType && gameType->custom;
    // These two come straight from the room's codes, so they hold even when the rule assets could
    // not be resolved.
    podeVirarBrakka = data.brakka;
    podeVoar = data.canFly;

    if (map) {
        // 3. Background.
        if (rendererBackgroung) {
            rendererBackgroung->SetMaterial(map->backgroundMaterial);
            rendererBackgroung->transform().SetLocalScale(map->backgroundSize);
        }
        // 4. The level (a second set-up replaces the first level).
        if (engine::GameObject* old = levelObject.get()) engine().Destroy(old);
        levelObject = BuildArenaLevel(engine(), *map);
        // 5. The camera.
        if (PlayerCamera* camera = arena ? arena->playerCamera : nullptr) {
            camera->Configure(*map);
            camera->SetCameraLimit(map->cameraLimite, map->cameraStartPos, map->cameraSize);
        }
    }

    // 7. The player's label.
    if (arena && arena->hud) {
        const std::string name = s && s->socialManager ? s->socialManager->Name() : std::string();
        const int colour = s && s->UserData ? s->UserData->NicknameColor() : 0;
        arena->hud->UpdateCharacterName(name, others ? others->GetColor(colour) : engine::Color::White());
    }

    // 8. The team display.
    if (teamHUD) teamHUD->SetActive(false);
    if (data.match == kTeamMatch) SetTeamMoode();

    // 9.
    if (s && s->ranking) s->ranking->GetRankPrefs();
}

void ArenaConfig::SetTeamMoode() {
    if (teamHUD) teamHUD->SetActive(true);
}

// The point goes to the side opposite the one named: at 2-1, "T1" makes it 2-2 and "T2" makes it
// 3-1. Any other string changes nothing.
void ArenaConfig::SetTeamPoint(const std::string& team) {
    if (team == "T1")
        UpdateTeamScore(scoreTeam1, scoreTeam2 + 1);
    else if (team == "T2")
        UpdateTeamScore(scoreTeam1 + 1, scoreTeam2);
}

// Takes the complete new totals, not increments, and keeps the stored scores and the two labels in
// step.
void ArenaConfig::UpdateTeamScore(int placarTeam1, int placarTeam2) {
    scoreTeam1 = placarTeam1;
    scoreTeam2 = placarTeam2;
    placarTeam1Text.Set(std::to_string(scoreTeam1));
    placarTeam2Text.Set(std::to_string(scoreTeam2));
}

// Switching PlayButton on is also what allows RespawPlayer to act.
void ArenaConfig::PlayerReadyToPlay() {
    buttonPlayText.Set("Tap to respaw..");
    PlayButton.Set(true);
}

// PlayButton doubles as the guard: it is switched off before the room is asked, so a second press
// does not send another request. The first canvas of the start screen stops catching clicks while
// the answer is awaited; OnRespawRefused turns that back on.
void ArenaConfig::RespawPlayer() {
    if (!PlayButton.Get()) return;
    PlayButton.Set(false);
    if (!telasIngame.empty() && !telasIngame[kStartScreen].menus.empty())
        if (engine::CanvasGroup* first = telasIngame[kStartScreen].menus.front().canvas) first->blocksRaycasts = false;
    if (IMatchRoom* room = IMatchRoom::current)
        room->Respaw(isCustomMode);
    else
        engine::Debug::LogWarning("respawn not asked: there is no room object");
    buttonPlayText.Set("Loading..");
}

// Undoes what RespawPlayer changed, so the player can press again.
void ArenaConfig::OnRespawRefused() {
    if (!telasIngame.empty() && !telasIngame[kStartScreen].menus.empty())
        if (engine::CanvasGroup* first = telasIngame[kStartScreen].menus.front().canvas) first->blocksRaycasts = true;
    PlayerReadyToPlay();
}

void ArenaConfig::PlayerSpawned() {
    // The first spawn switches screens, which hides every other group. Later spawns only show the
    // game screen's canvases again and leave the other groups as they are.
    if (!isScreenStarted) {
        TrocarTela(kGameScreen);
        isScreenStarted = true;
    } else {
        ShowGameHud(true);
    }
    if (StaticComponents* s = StaticComponents::instance; s && s->propaganda) s->propaganda->IsShowBanner(false);
    if (ArenaComponents* arena = ArenaComponents::instance; arena && arena->hudItem) arena->hudItem->UpdateHUDItem();
}

// Everything is hidden before the chosen group is shown, so a canvas listed in several groups
// still ends up visible. An index outside the list leaves all screens hidden.
void ArenaConfig::TrocarTela(int telaID) {
    for (MenuGroupArena& screen : telasIngame)
        for (MenuGroupCanvas& c : screen.menus) ShowCanvas(c, false, false);
    if (telaID >= 0 && static_cast<size_t>(telaID) < telasIngame.size())
        for (MenuGroupCanvas& c : telasIngame[telaID].menus) ShowCanvas(c, true, c.blockMenus);
    gameHudShown_ = telaID == kGameScreen;
}

// Touches only the game screen's group, unlike TrocarTela. When shown, each canvas takes input
// according to its own blockMenus; hiding sets the same input flags, but the object is inactive.
void ArenaConfig::ShowGameHud(bool arg) {
    if (static_cast<size_t>(kGameScreen) < telasIngame.size())
        for (MenuGroupCanvas& c : telasIngame[kGameScreen].menus) ShowCanvas(c, arg, c.blockMenus);
    gameHudShown_ = arg;
}

// The death screen is the start screen's group shown again. Here arg also decides input, so every
// canvas in it catches clicks while open, whatever its blockMenus says, and gameHudShown_ is not
// changed.
void ArenaConfig::OpenCloseDeathScreen(bool arg) {
    if (static_cast<size_t>(kStartScreen) < telasIngame.size())
        for (MenuGroupCanvas& c : telasIngame[kStartScreen].menus) ShowCanvas(c, arg, arg);
}

// The 2.0 stands in while map is null, for instance after Configure met an unknown map id.
float ArenaConfig::GetGravity() const { return map ? map->gravityScale : 2.0f; }

}  // namespace arena
