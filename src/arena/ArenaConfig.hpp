#pragma once
// The arena's match controller: builds the arena for the room, keeps the room's rules, both team
// scores and the arena's screens, and tracks pause and chat.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "ui/UiSeams.hpp"

namespace engine {
class CanvasGroup;
class SpriteRenderer;
}  // namespace engine

namespace arena {

struct GameMode;
struct GameType;
struct MatchProperty;
struct CharacterType;
struct Map;
struct MatchRoomCodes;

/// One canvas of a screen and whether it blocks touches and takes input while shown.
struct MenuGroupCanvas {
    bool blockMenus = true;
    engine::CanvasGroup* canvas = nullptr;
};

/// One screen of the arena: its canvases. Screen 0 is the start, respawn and death screen, screen 1
/// the game HUD.
struct MenuGroupArena {
    std::vector<MenuGroupCanvas> menus;
};

/// The arena's rules and screens (`ArenaComponents.arenaConfig`), one per arena scene.
class ArenaConfig : public engine::Component {
public:
    /// Screen numbers.
    static constexpr int kStartScreen = 0;
    static constexpr int kGameScreen = 1;

    /// Not read.
    int mapID = 0;
    /// The room's rules (owned by the configuration asset); null when the room's code is unknown.
    const GameMode* gameMode = nullptr;
    const GameType* gameType = nullptr;
    const MatchProperty* match = nullptr;
    const CharacterType* characterType = nullptr;
    /// Flying is allowed in this room.
    bool podeVoar = false;
    /// The great-beast form is allowed in this room (copied from the room, not read).
    bool podeVirarBrakka = false;
    /// Bet mode: kills pay no extra money (authored on the arena, not taken from the room).
    bool modoAposta = false;
    /// Not read.
    bool modoBrakka = false;
    int apostaValue = 0;
    /// Transformation allowed (only returned by PodeTransformar).
    bool podeTransformar = true;
    /// Not read.
    bool isMoonComplete = false;
    /// The room's map (owned by the map list); null before Configure or for an unknown map.
    const Map* map = nullptr;
    /// Not read.
    std::string background;
    /// The arena background (set by the scene).
    engine::SpriteRenderer* rendererBackgroung = nullptr;
    /// Display of both teams' scores (set by the scene; shown in team matches).
    engine::GameObject* teamHUD = nullptr;
    int scoreTeam1 = 0;
    int scoreTeam2 = 0;
    TextBinding placarTeam1Text;
    TextBinding placarTeam2Text;
    /// The respawn button's label and interactable flag; the scene binds its press to RespawPlayer.
    TextBinding buttonPlayText;
    FlagBinding PlayButton{false};
    /// Players enter as their customised fighters (from the room's game type).
    bool isCustomMode = false;
    /// The game HUD screen has been entered once.
    bool isScreenStarted = false;
    /// The arena's screens (set by the scene).
    std::vector<MenuGroupArena> telasIngame;
    /// The pause dialog is open.
    bool isPaused = false;
    /// The arena chat is open.
    bool chatIsOpen = false;
    /// The level built for the room's map.
    engine::Handle<engine::GameObject> levelObject;

    /// Builds the arena from the room record's codes: rules, flight, background, level, camera, the
    /// player's label, the team display. A map or code that the configuration does not hold is
    /// logged and left out (the rest is still set up).
    void Configure(const MatchRoomCodes& data);
    /// Shows the display of both teams' scores.
    void SetTeamMoode();
    /// A fighter of `team` was defeated: "T1" gives team 2 a point, "T2" team 1, others nothing.
    void SetTeamPoint(const std::string& team);
    /// Sets both scores and their labels.
    void UpdateTeamScore(int placarTeam1, int placarTeam2);
    /// The respawn button shows "Tap to respaw.." and becomes interactable.
    void PlayerReadyToPlay();
    /// The respawn button: asks the room object for a fighter (nothing while the button is disabled).
    void RespawPlayer();
    /// The server refused the respawn: the respawn button can be pressed again.
    void OnRespawRefused();
    /// The local fighter was configured: the game screen the first time, the game HUD after; the
    /// banner is hidden and the item buttons refreshed.
    void PlayerSpawned();
    /// Shows screen `telaID` alone.
    void TrocarTela(int telaID);
    /// Shows or hides the game HUD (screen 1).
    void ShowGameHud(bool arg);
    /// Screen 0 shown, blocking and interactable exactly when `arg`.
    void OpenCloseDeathScreen(bool arg);
    void PlayerDeath() { OpenCloseDeathScreen(true); }
    void PlayTween() { OpenCloseDeathScreen(false); }
    void Pausar() { isPaused = true; }
    void CallPause() { isPaused = false; }
    void PauseCallback() { isPaused = false; }
    void OpenCloseChat(bool openChat) { chatIsOpen = openChat; }
    /// True while the arena chat is open (the defeat screen then shows no advertisement).
    bool AdsCheck() const { return chatIsOpen; }
    bool PodeTransformar() const { return podeTransformar; }
    /// The map's gravity scale (2 without a map).
    float GetGravity() const;
    const GameMode* GetGameMode() const { return gameMode; }
    const GameType* GetGameType() const { return gameType; }

    /// True while the game HUD is shown.
    bool GameHudShown() const { return gameHudShown_; }

private:
    bool gameHudShown_ = false;
};

}  // namespace arena
