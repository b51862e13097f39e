#pragma once
// The game's own configuration asset: ids and names the web backend and stores use.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace arena {

class MissionDatabase;
class CharacterDatabase;
struct MapList;

/// The authored contents of the game's configuration asset.
struct ConfiguracaoLuaData {
    /// The game's id, sent to the web backend as "gameId".
    int id = 0;
    std::string gameName;
    int gameID = 0;
    std::string gameLogo;
    std::vector<std::string> gameBundle;
    std::string gameVersion;
    std::string gameVersionOp;
    std::string gameURLInfo;
    std::string gameBackground;
    /// The advertising network's application key (a setting, not a secret of ours).
    std::string gameAppKey;
};

/// The configuration asset as a service (`StaticComponents.configuracaoLua`).
class ConfiguracaoLua : public engine::Component {
public:
    /// Set by the builder.
    const ConfiguracaoLuaData* data = nullptr;
    const arena::MissionDatabase* MissionDatabase = nullptr;
    std::vector<const CharacterDatabase*> characterDatabase;
    const MapList* gameMapList = nullptr;

    /// Every bundle string joined without separator.
    std::string GetGameBundle() const;
};

}  // namespace arena
