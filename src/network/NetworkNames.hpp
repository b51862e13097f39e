#pragma once
// The wire names the client speaks with the game server (shared with the server) and the scene
// names the session moves between.
#include "protocol/GameWire.hpp"

namespace arena::scenes {

/// The menu scene.
inline constexpr const char* kGame = "Game";
/// The store scene.
inline constexpr const char* kLoja = "Loja";
/// The arena scene, loaded when the server places the player in a room.
inline constexpr const char* kMultiplayer = "Multiplayer";
/// Build index of the scene a lost connection during a match returns to.
inline constexpr int kAfterConnectionLossIndex = 1;

}  // namespace arena::scenes
