#pragma once
// The arena's match configuration as the fighter sees it.
#include "platform/core/Component.hpp"

namespace arena {

/// The arena's rules and screens (`ArenaComponents.arenaConfig`). This holds the flight rule and the
/// game-HUD switch that the fighter uses; building the match from the room record, the screens'
/// canvases and the map are completed by the match rules layer.
class ArenaConfig : public engine::Component {
public:
    /// Flying is allowed in this room.
    bool podeVoar = false;
    /// The first local fighter has spawned and the game screen was opened.
    bool isScreenStarted = false;

    /// The local fighter was configured: opens the game screen the first time, shows the game HUD after.
    void PlayerSpawned();
    /// Shows or hides the in-game HUD.
    void ShowGameHud(bool arg) { gameHudShown_ = arg; }
    /// True while the in-game HUD is shown.
    bool GameHudShown() const { return gameHudShown_; }

private:
    bool gameHudShown_ = false;
};

}  // namespace arena
