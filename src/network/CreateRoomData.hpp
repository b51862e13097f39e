#pragma once
// The content of the room-creation form and the "CreateRoom" request built from it.
#include <string>

#include "platform/net/Value.hpp"

namespace arena {

struct Map;
struct GameType;
struct GameMode;
struct MatchProperty;
struct CharacterType;

/// What the creation dialog has gathered.
struct CreateRoomData {
    /// The chosen map (step 1).
    const Map* map = nullptr;
    /// The dialog's game type (authored on the dialog).
    const GameType* gameTypeProperty = nullptr;
    /// Copied from the choice menu before sending.
    const GameMode* gameModeProperty = nullptr;
    const MatchProperty* matchProperty = nullptr;
    const CharacterType* characterProperty = nullptr;
    /// Room name and password (step 0).
    std::string name;
    std::string password;
    /// Capacity (step 1: the map's player quantity, step 2: adjusted).
    int playerCount = 0;
    bool canFly = true;
    bool useGadget = false;

    /// `canFly` back to true, `useGadget` to false.
    void ResetToggle() {
        canFly = true;
        useGadget = false;
    }
    /// True when every asset is chosen.
    bool Complete() const;
    /// The thirteen "CreateRoom" arguments: name, password, map id, player count, game-mode,
    /// match and character-type codes, can fly, gadgets, false, 0, 0, game-type code.
    engine::net::Values Arguments() const;
};

}  // namespace arena
