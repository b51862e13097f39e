#pragma once
// The game server's logic over the server host: sessions, rooms, the arena (room objects,
// fighters, kills, chat, gadgets) and the policing of what clients send.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "EventLog.hpp"
#include "GameRules.hpp"
#include "Login.hpp"
#include "Metrics.hpp"
#include "Options.hpp"
#include "PlayerGuard.hpp"
#include "ReceiptSigner.hpp"
#include "RoomDirectory.hpp"
#include "TicketVerifier.hpp"
#include "customisation/CustomRecord.hpp"
#include "platform/net/CallTable.hpp"
#include "platform/net/ServerHost.hpp"

namespace arena::server {

using engine::net::Values;

/// One stay of a player in a room: what its score receipts count.
struct Visit {
    std::string id;          ///< visit id (empty: not in a room)
    int kills = 0;           ///< other players defeated
    int deaths = 0;          ///< defeats suffered
    std::int64_t start = 0;  ///< Unix seconds when it began
};

/// A logged-in player.
struct Player {
    PlayerId id = 0;                       ///< network player id
    Identity who;                          ///< name, privilege, ranking, colour
    std::string address;                   ///< "ip:port"
    RoomId room = 0;                       ///< the room joined (0: in the lobby)
    ViewId fighter = 0;                    ///< the live fighter (0: none)
    int form = 0;                          ///< the fighter's current form
    int formLimit = 0;                     ///< the highest form it may take
    int badge = 0;                         ///< the fighter's score badge
    int matchRank = 0;                     ///< in-match rank sent with the respawn
    std::string fighterJson;               ///< canonical fighter record of the live fighter
    std::string upgradeJson;               ///< canonical upgrade record of the live fighter
    Visit visit;                           ///< the current room visit
    bool kicked = false;                   ///< being dropped; its input is ignored
    PlayerGuard guard;                     ///< rate limits and strikes
    std::uint64_t suppressedLogLines = 0;  ///< refusals not logged (log rate limit)
};

/// The whole server.
class GameServer {
public:
    /// A server with these settings, logging to log and checking tickets with verifier.
    GameServer(Settings settings, EventLog& log, std::unique_ptr<TicketVerifier> verifier);
    ~GameServer();

    /// Opens the port; false with a reason when it cannot.
    bool Start(std::string& error);
    /// Waits up to maxWaitMs for input, handles it, and runs the ticks that are due.
    void RunOnce(int maxWaitMs);
    /// Tells every client and closes the port.
    void Shutdown();
    /// The UDP port listened on.
    std::uint16_t Port() const { return host_.Port(); }
    /// Counters now.
    MetricsSnapshot Snapshot() const;

private:
    /// Reads the customisation catalogue (the items, colours and techniques custom rooms accept);
    /// false (with why) when it cannot.
    bool LoadCustomisation(const std::string& file, std::string& error);
    enum class ViewKind { Room, Fighter, Gadget };
    struct ViewInfo {
        ViewKind kind;
        RoomId room;
    };
    using SessionTable = engine::net::CallTable<Player&>;
    using RoomTable = engine::net::CallTable<Player&, Room&>;
    using FighterTable = engine::net::CallTable<Player&, Room&, ViewId>;
    using GadgetTable = engine::net::CallTable<Player&, Room&, ViewId>;

    // GameServer.cpp: events, players, policing, leaving.
    void OnEvent(engine::net::ServerEvent& e);
    void OnLogin(engine::net::LoginRequest& e);
    void OnPeerLeft(const engine::net::PeerLeft& e);
    void OnCall(engine::net::PeerCall& e);
    void OnDrop(const engine::net::PeerDrop& e);
    /// The host's look at each state before it is kept: bounds a fighter's state (see
    /// FighterStateBounds); a non-empty reason refuses it.
    std::string CheckState(PlayerId owner, ViewId view, engine::net::Slots& slots);
    void Refused(Player& p, Offence o, const std::string& what, bool fromTransport = false);
    void Kick(Player& p, Offence o);
    Player* FindPlayer(PlayerId id);
    void RemovePlayer(PlayerId id, const char* why);
    void Step();
    void Tick();
    void PrintStats();

    // SessionCalls.cpp: lobby requests and the chat view.
    void RegisterSessionCalls();
    void SendError(Player& p, std::string_view code);
    void JoinRoom(Player& p, Room& room);
    std::vector<PlayerId> LobbyPlayers() const;

    // ArenaCalls.cpp: entering and leaving the arena, the room object.
    void RegisterRoomCalls();
    void EnterArena(Player& p);
    void LeaveRoom(Player& p, bool notifyPlayer);
    void RemoveFighter(Player& p);
    Values FighterInitialData(const Player& p, const Room& room) const;
    void SpawnFighter(Player& p, Room& room, const Values& args);
    void OnDeath(Player& victim, Room& room, int killerId);
    void SendReceipt(Player& p);

    // FighterCalls.cpp: relays of the fighter's calls.
    void RegisterFighterCalls();
    std::vector<PlayerId> OthersSeeing(ViewId view, PlayerId except) const;

    // Gadgets.cpp: placing and taking pick-ups.
    void RegisterGadgetCalls();
    void GadgetTick(Room& room, std::int64_t nowMs);
    std::int64_t NextHousekeepingMs() const;
    void ShowGadgets(Room& room, PlayerId p);
    void CloseRoomObjects(Room& room);

    Settings settings_;
    EventLog& log_;
    std::unique_ptr<TicketVerifier> verifier_;
    engine::net::ServerHost host_;
    RoomDirectory rooms_;
    CreationLimits creationLimits_;
    /// What the compiled record of a fighter in a custom room may name (read at Start).
    custom::CatalogueBounds customBounds_;
    GameRules rules_;
    ReceiptSigner receipts_;
    std::unordered_map<PlayerId, std::unique_ptr<Player>> players_;
    std::unordered_map<ViewId, ViewInfo> views_;
    SessionTable session_;
    SessionTable chat_;
    RoomTable room_;
    FighterTable fighter_;
    GadgetTable gadget_;
    GameCounters counters_;
    MetricsEndpoint metrics_;
    std::mt19937_64 rng_;
    int coinRate_ = 1;
    std::int64_t startedUnixMs_ = 0;
    std::int64_t nextStatsMs_ = 0;
    std::int64_t nextPublishMs_ = 0;
    std::int64_t nextTickMs_ = 0;  // next housekeeping (gadgets, stats, metrics)
    std::vector<engine::net::ServerEvent> events_;
    std::vector<PlayerId> pendingKicks_;
    /// Connections the server is closing (kicked, or refused before login) until they are gone.
    std::unordered_set<PlayerId> closing_;
};

}  // namespace arena::server
