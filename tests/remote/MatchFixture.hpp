#pragma once
// A headless arena with the match side: the fighter world plus a scripted game-server connection
// under the real session, the room object and gadgets created through the networking layer, the
// arena's match objects, balances, items, the configuration asset, a map, a technique pool and the
// simulated advertising network.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../fighter/FighterFixture.hpp"
#include "arena/ArenaConfig.hpp"
#include "arena/ArenaNotice.hpp"
#include "arena/HUD.hpp"
#include "arena/HUDItem.hpp"
#include "arena/Map.hpp"
#include "arena/Others.hpp"
#include "core/ConfiguracaoLua.hpp"
#include "core/UserData.hpp"
#include "economy/CoinManager.hpp"
#include "economy/PlayerItem.hpp"
#include "economy/Propaganda.hpp"
#include "network/NetTransport.hpp"
#include "network/NetworkClient.hpp"
#include "network/Room.hpp"
#include "network/RoomProps.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"
#include "remote/DefeatController.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "remote/MatchSetup.hpp"
#include "remote/PauseArena.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {
class TechniquePooling;
class GadgetConfig;
class ArenaChat;
class GlobalRankingInsert;
class SocialManager;
}  // namespace arena

namespace arena::test {

/// A connection whose server events the test queues and whose sent calls it reads.
class ScriptedTransport final : public INetTransport {
public:
    struct Sent {
        engine::net::ViewId view;
        std::string method;
        engine::net::Values args;
    };

    bool Connect(const std::string&, std::uint16_t, const std::string&, engine::net::Values) override { return false; }
    void Disconnect() override { connected = false; }
    std::vector<engine::net::ClientEvent> Service() override;
    bool SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) override;
    bool SendState(engine::net::ViewId, const engine::net::Values&) override { return connected; }
    bool IsConnected() const override { return connected; }
    bool IsBusy() const override { return connected; }
    engine::net::PlayerId LocalPlayerId() const override { return connected ? playerId : 0; }
    double NetworkTime() const override { return 0.0; }

    /// Calls sent with that method name, in order.
    std::vector<Sent> Named(const std::string& method) const;

    bool connected = true;
    engine::net::PlayerId playerId = 41;
    std::vector<Sent> sent;
    std::deque<engine::net::ClientEvent> events;
};

class MatchWorld : public FighterWorld {
protected:
    static constexpr engine::net::ViewId kRoomObject = 20;
    static constexpr engine::net::ViewId kLocalFighter = 30;
    static constexpr engine::net::ViewId kFirstGadget = 40;
    /// The map the room is played on: ground from x -8 to 8 (top at 0), a kill zone below, spawn
    /// points (-4, 0.5) and (4, 0.5), built at (1, 0).
    static constexpr int kMapId = 0;

    MatchWorld();
    ~MatchWorld() override;

    // ---- the server ----
    /// Queues a server event and runs the frame that delivers it.
    void Deliver(engine::net::ClientEvent event);
    /// The server calls `method` on `view`.
    void ServerCall(engine::net::ViewId view, std::string method, engine::net::Values args = {});
    /// The server creates the arena's room object (view kRoomObject).
    Room* CreateRoom();
    /// The server creates a gadget of `kind` at spawn point `spawn`; returns its config, or null.
    GadgetConfig* CreateGadget(int kind, int spawn = 0);
    /// The server reports a kill made by player `ownerId` of a fighter of `targetTeam`.
    void KillLine(int ownerId, const std::string& targetTeam = "NT", int victimId = 77);
    /// The server's word that player takerId took a gadget of this kind.
    void GadgetLine(int kind, int takerId);
    /// Calls sent by this client with that name.
    std::vector<ScriptedTransport::Sent> Sent(const std::string& method) const { return transport->Named(method); }
    /// A room record for the test map.
    static RoomProps RoomRecord(const std::string& match = "DM", bool canFly = true);

    // ---- fighters ----
    /// Spawns the local fighter through the fighter world, on view kLocalFighter, with the global
    /// input pointed at it, landed.
    PlayerInstance* LocalFighter(const FighterSetup& setup = {});
    /// Spawns a replica (its technique slots: 0 the ball, 1 the sustained beam).
    PlayerInstance* Replica(const FighterSetup& setup = {}, engine::Vector2 at = {2.0f, 0.05f});

    /// The balance of a currency.
    int Balance(CoinType type) const { return coins->Get(type); }

    ScriptedTransport* transport = nullptr;
    ArenaChat* arenaChat = nullptr;
    GlobalRankingInsert* rankingInsert = nullptr;
    NetworkClient* client = nullptr;
    ArenaMatchData matchData;
    ArenaMatchParts match;
    CoinManager* coins = nullptr;
    UserData* profile = nullptr;
    SocialManager* social = nullptr;
    PlayerItem* items = nullptr;
    Others* others = nullptr;
    OthersData othersData;
    MapList maps;
    ConfiguracaoLuaData gameConfig;
    ConfiguracaoLua* configuracao = nullptr;
    engine::SimulatedAdNetwork* ads = nullptr;
    Propaganda* propaganda = nullptr;
    TechniquePooling* pool = nullptr;
    /// Designs of the replica technique slots: a ball (slot 0) and a sustained beam (slot 1).
    TechniqueProperty ball;
    TechniqueProperty beam;

private:
    engine::net::ViewId nextGadget_ = kFirstGadget;
};

}  // namespace arena::test
