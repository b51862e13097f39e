#pragma once
// The codes of a room that set its match up.
#include <string>

namespace arena {

/// What the match configuration reads of a room record (RoomProps::MatchCodes).
struct MatchRoomCodes {
    /// Index of the room's map in the map list.
    int map = 0;
    /// Game-type, game-mode, match ("DM" free-for-all, "TM" two teams) and character-type codes.
    std::string gameType;
    std::string gameMode;
    std::string match;
    std::string characterType;
    /// Flying allowed.
    bool canFly = false;
    /// The great-beast form is allowed.
    bool brakka = false;
};

}  // namespace arena
