#include "arena/ArenaConfig.hpp"

namespace arena {

void ArenaConfig::PlayerSpawned() {
    if (!isScreenStarted) {
        isScreenStarted = true;  // the game screen holds the in-game HUD
        gameHudShown_ = true;
    } else {
        ShowGameHud(true);
    }
}

}  // namespace arena
