#pragma once
// A protocol-level client of the game server, without the game: it logs in, asks for rooms,
// joins, spawns a fighter, streams state and records everything the server sends. Used by the
// server's tests and by light-weight bots. Single thread: every call pumps the connection.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/ClientConnection.hpp"

namespace arena::server::testclient {

using engine::net::CallReceivedEvent;
using engine::net::ObjectCreatedEvent;
using engine::net::PlayerId;
using engine::net::StateReceivedEvent;
using engine::net::Value;
using engine::net::Values;
using engine::net::ViewId;

/// The six login values and the connection password.
struct LoginData {
    std::string gameVersion = "1";  ///< login value 1
    std::string name;               ///< login value 2: a guest's chosen name (empty: "Guest" + id)
    int privilege = 0;              ///< login value 3 (a claim the server ignores)
    std::string ticket;             ///< login value 4: session ticket, empty for a guest
    int colour = 0;                 ///< login value 5
    int ranking = 0;                ///< login value 6 (a claim the server ignores)
    std::string password;           ///< connection password
};

/// The thirteen values of a room creation.
struct RoomRequest {
    std::string name = "room";
    std::string password;
    int map = 0;
    int players = 10;
    std::string gameMode = "O";
    std::string match = "DM";
    std::string characterType = "A";
    bool canFly = true;
    bool gadgets = false;
    bool brakka = false;
    int bet = 0;
    int diamond = 0;
    std::string gameType = "N";

    /// The creation call's arguments, in order.
    Values Arguments() const;
};

/// Outcome of a create or join request.
struct JoinResult {
    bool ok = false;         ///< "Grid_ConnectedToRoom" arrived
    std::string error;       ///< the "Error" code otherwise ("timeout" when nothing came)
    std::string roomRecord;  ///< the room record's JSON text
};

/// A client that speaks the game protocol.
class TestClient {
public:
    /// A disconnected client; label prefixes its diagnostics.
    explicit TestClient(std::string label = "client", engine::net::ClientOptions options = {});

    /// Connects and waits for "ConectadoComSucesso"; false on failure or time-out.
    bool Login(const std::string& host, std::uint16_t port, const LoginData& login = {},
               int timeoutMs = 5000);
    /// Only starts connecting (the outcome is seen through Failed() and Connected()).
    bool StartConnect(const std::string& host, std::uint16_t port, const LoginData& login = {});
    /// Closes politely and waits until the connection is closed.
    void Disconnect(int timeoutMs = 2000);
    /// Drops the connection without telling the server.
    void Abandon() { net_.Abandon(); }

    /// Services the connection once, waiting up to waitMs first.
    void Pump(int waitMs = 0);
    /// Pumps until pred holds or timeoutMs passes; returns pred's last value.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs);
    /// Pumps for a while, recording everything.
    void PumpFor(int ms);

    /// The first not yet taken call of that method (on view, when view is not 0), waiting up to
    /// timeoutMs; it is marked taken.
    std::optional<CallReceivedEvent> WaitCall(std::string_view method, int timeoutMs, ViewId view = 0);
    /// The same, for the first such call that also satisfies match.
    std::optional<CallReceivedEvent> WaitCallWhere(std::string_view method,
                                                   const std::function<bool(const CallReceivedEvent&)>& match,
                                                   int timeoutMs, ViewId view = 0);
    /// Calls of that method received so far (taken or not).
    int CountCalls(std::string_view method) const;
    /// Every call received, in order.
    const std::deque<CallReceivedEvent>& Calls() const { return calls_; }
    /// Forgets recorded calls.
    void ClearCalls();

    /// Objects currently known.
    const std::map<ViewId, ObjectCreatedEvent>& Objects() const { return objects_; }
    /// True when the object is known now.
    bool HasObject(ViewId v) const { return objects_.count(v) != 0; }
    /// Number of objects removed so far (the end of a session removes every known one).
    std::uint64_t DestroyedCount() const { return destroyedCount_; }
    /// The newest state received for a known view, or null (forgotten with the view).
    const StateReceivedEvent* LatestState(ViewId v) const;
    /// Number of state updates received for a known view (forgotten with the view).
    int StateCount(ViewId v) const;
    /// Number of views with states kept (never more than the known objects).
    std::size_t StatesKept() const { return latestState_.size(); }
    /// The first known object of a template (and owner, when owner is not 0), or 0.
    ViewId FindObject(std::string_view templateName, PlayerId owner = 0) const;

    /// Sends a call; false when it could not be sent.
    bool Call(ViewId view, std::string_view method, const Values& args = {});
    /// Queues a state of an owned object.
    bool SendState(ViewId view, const Values& values) { return net_.SendState(view, values); }

    /// Asks for a room list ("Open", "Private" or "Aposta") and returns the "ServerList" text.
    std::optional<std::string> RoomList(std::string_view category, int timeoutMs = 3000);
    /// Creates a room and waits for the answer.
    JoinResult CreateRoom(const RoomRequest& request, int timeoutMs = 3000);
    /// Joins a room by id with a password and waits for the answer.
    JoinResult JoinRoom(int roomId, const std::string& password = "", int timeoutMs = 3000);
    /// Joins a random open room and waits for the answer.
    JoinResult JoinRandomRoom(int timeoutMs = 3000);
    /// Enters the arena ("JoinPlayerToGroup") and waits for the room object and the team scores.
    bool EnterArena(int timeoutMs = 3000);
    /// Asks for a fighter and waits for its creation and "Initialize"; returns its view or 0.
    ViewId Respawn(int form = 0, int timeoutMs = 3000);
    /// Reports the own fighter's death with the killer's network id.
    bool Die(int killerId);
    /// Leaves the room and waits for "AbandonarPartidaCallback".
    bool Leave(int timeoutMs = 3000);

    /// The own network player id.
    PlayerId Id() const { return net_.LocalPlayerId(); }
    /// The room object's view (0 outside the arena).
    ViewId RoomView() const { return roomView_; }
    /// The own live fighter (0: none).
    ViewId Fighter() const;
    /// The last team scores received ("Grid_PlayerJoinedGroup").
    std::pair<int, int> JoinScores() const { return joinScores_; }
    /// The coin rate of the login.
    int CoinRate() const { return coinRate_; }
    /// The connection.
    engine::net::ClientConnection& Net() { return net_; }
    /// True while logged in.
    bool Connected() const { return net_.IsConnected(); }
    /// The failure of the last connection attempt, if any.
    const std::optional<engine::net::ConnectFailedEvent>& Failed() const { return failed_; }
    /// The end of the last session, if any.
    const std::optional<engine::net::DisconnectedEvent>& Ended() const { return ended_; }

private:
    void OnEvent(engine::net::ClientEvent& e);
    JoinResult WaitJoin(int timeoutMs);

    std::string label_;
    engine::net::ClientConnection net_;
    std::deque<CallReceivedEvent> calls_;
    std::vector<bool> taken_;
    std::map<ViewId, ObjectCreatedEvent> objects_;
    std::uint64_t destroyedCount_ = 0;
    std::map<ViewId, StateReceivedEvent> latestState_;
    std::map<ViewId, int> stateCount_;
    std::optional<engine::net::ConnectFailedEvent> failed_;
    std::optional<engine::net::DisconnectedEvent> ended_;
    ViewId roomView_ = 0;
    std::pair<int, int> joinScores_{0, 0};
    int coinRate_ = 0;
};

/// A fighter record for a character id and form, as the game sends it.
std::string FighterRecordText(const std::string& character, int form, int skin = 0, int colour = 0);

}  // namespace arena::server::testclient
