#pragma once
// Reads a fighter's creation data and configures the fighter from it.
#include <string>

#include "network/INetworkBehaviour.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class ArenaLevel;
class BasePlayerInstance;
class PlayerCommand;

/// The ten creation values of a fighter, in order.
struct FighterSpawnData {
    std::string userName;
    int networkId = 0;
    std::string team;
    std::string fighterRecord;
    std::string upgradeRecord;
    int ignored = 0;
    int privilege = 0;
    int ranking = 0;
    int badge = 0;
    int form = 0;

    /// Reads the values; false when one is missing or of the wrong kind.
    bool Read(const engine::net::Values& values);
};

/// Configures a fighter when the networking layer creates it: names the object after its player,
/// stores the network id, runs the fighter's configuration and, on the local fighter, puts it on a
/// spawn point of the arena's level, resets the match HUD and points the on-screen controls at it.
class OnInstantiate : public engine::Component, public INetworkBehaviour {
public:
    arena::BasePlayerInstance* _instance = nullptr;
    /// The fighter's command component (local fighter only).
    arena::PlayerCommand* _controller = nullptr;

    /// Longest user name used for the object's name.
    static constexpr size_t kMaxObjectNameBytes = 64;

    void OnNetworkInstantiate(NetworkView& view, const engine::net::Values& initialData) override;

    /// The arena's level (null outside an arena or before its map is built).
    static const ArenaLevel* Level();

private:
    void PlaceOnSpawnPoint();
};

}  // namespace arena
