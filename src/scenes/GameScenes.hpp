#pragma once
// The game's scenes as an editor would have authored them: the loader, registration, the menus,
// the arena of an online match, the store screen and the practice arena, registered on an engine
// under their names and build indices (scenes/SceneList.hpp).
#include <vector>

#include "network/HostConfig.hpp"
#include "web/WebConfig.hpp"

namespace engine {
class Engine;
}

namespace arena {

struct GameData;

/// What the scenes are built with besides the authored data.
struct SceneSettings {
    /// The web settings in force (the base address is the embedded backend's when one runs).
    WebConfig web;
    /// The game servers, in the order the server choice lists them (the first is the one the room
    /// list and the room creation connect to on demand).
    std::vector<HostConfig> servers;
    /// The web backend whose server directory adds live servers to the choice (empty: none).
    std::string directory;
};

/// The settings of `data` as authored: its web settings and data/servers.json. Throws
/// engine::DataError when the server list is unusable.
SceneSettings AuthoredSceneSettings(const GameData& data);

/// Registers every scene of the game on `engine`; `data` must outlive the engine. Throws
/// engine::DataError when data the scenes read at registration is unusable.
void RegisterGameScenes(engine::Engine& engine, const GameData& data, SceneSettings settings);

}  // namespace arena
