/*
 * Runs the client's session with the game server: it opens and closes the connection, sends the
 * session's calls and turns the server's calls and connection events into scene changes and
 * callbacks. Calls go out through Send and SendCall to the transport; incoming ones reach
 * OnNetworkCall, which looks them up in one shared table and runs the matching method. Answers
 * arrive later, so requests for connecting, room lists and joining store a callback that the
 * answering method runs. A joined room is stored in roomData before the arena scene loads, and
 * OnSceneLoaded then configures the match from it and asks to join the group.
 */
#include "network/NetworkClient.hpp"

#include <utility>

#include "arena/ArenaConfig.hpp"
#include "core/SceneRegistries.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "network/Chat.hpp"
#include "network/CreateRoomData.hpp"
#include "network/IArenaMatch.hpp"
#include "network/INetworkEndpoint.hpp"
#include "network/MatchLog.hpp"
#include "network/NetworkNames.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/CallTable.hpp"
#include "protocol/GameWire.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/PendingScores.hpp"
#include "web/SocialManager.hpp"
#include "web/WebText.hpp"

namespace arena {
namespace {
using engine::net::CallTable;
using engine::net::DispatchResult;
using engine::net::Signature;
using engine::net::Value;
using engine::net::Values;
using engine::net::ValueType;

// Built once on first use and shared, since the client is passed in at dispatch instead of being
// captured. The handlers index their arguments without checking the count or type, so a signature
// and the indices used beside it must change together.
const CallTable<NetworkClient&>& SessionCalls() {
    static const CallTable<NetworkClient&> table = [] {
        CallTable<NetworkClient&> t;
        const Signature oneInt{{ValueType::Int}};
        const Signature oneString{{ValueType::String}};
        t.On(std::string(wire::kConectadoComSucesso), oneInt,
             [](NetworkClient& c, const Values& a) { c.ConectadoComSucesso(a[0].AsInt()); });
        t.On(std::string(wire::kError), oneString, [](NetworkClient& c, const Values& a) { c.Error(a[0].AsString()); });
        t.On(std::string(wire::kServerList), oneString,
             [](NetworkClient& c, const Values& a) { c.ServerList(a[0].AsString()); });
        t.On(std::string(wire::kGridConnectedToRoom), oneString,
             [](NetworkClient& c, const Values& a) { c.Grid_ConnectedToRoom(a[0].AsString()); });
        t.On(std::string(wire::kGridPlayerJoinedGroup), Signature{{ValueType::Int}, {ValueType::Int}},
             [](NetworkClient& c, const Values& a) { c.Grid_PlayerJoinedGroup(a[0].AsInt(), a[1].AsInt()); });
        t.On(std::string(wire::kAbandonarPartida), {}, [](NetworkClient& c, const Values&) { c.AbandonarPartida(); });
        t.On(std::string(wire::kAbandonarPartidaCallback), oneInt,
             [](NetworkClient& c, const Values& a) { c.AbandonarPartidaCallback(a[0].AsInt()); });
        // The receipt is the one string here registered with a length limit, taken from the
        // pending-score store.
        t.On(std::string(wire::kScoreReceipt), Signature{{ValueType::String, PendingScores::kMaxReceiptBytes}},
             [](NetworkClient& c, const Values& a) { c.ScoreReceipt(a[0].AsString()); });
        t.On(std::string(wire::kCoinEventFeedback), oneInt,
             [](NetworkClient& c, const Values& a) { c.CoinEventFeedback(a[0].AsInt()); });
        t.On(std::string(wire::kReceiveMessage),
             Signature{{ValueType::String}, {ValueType::String}, {ValueType::String}, {ValueType::Int}},
             [](NetworkClient& c, const Values& a) {
                 c.ReceiveMessage(a[0].AsString(), a[1].AsString(), a[2].AsString(), a[3].AsInt());
             });
        // Registered with an empty handler so that the call counts as known and is not answered as
        // an unknown method.
        t.On(std::string(wire::kFailedVersion), {}, [](NetworkClient&, const Values&) {});
        t.On(std::string(wire::kGetServerInfos), Signature{{ValueType::Int}, {ValueType::Int}},
             [](NetworkClient&, const Values& a) {
                 engine::Debug::Log("Player Count: " + std::to_string(a[0].AsInt()));
                 engine::Debug::Log("Room Count: " + std::to_string(a[1].AsInt()));
             });
        t.On(std::string(wire::kObjectCount), oneInt, [](NetworkClient&, const Values& a) {
            engine::Debug::Log("Object Count: " + std::to_string(a[0].AsInt()));
        });
        t.On(std::string(wire::kDebugList), oneString,
             [](NetworkClient&, const Values& a) { engine::Debug::Log(ForLog(a[0].AsString())); });
        return t;
    }();
    return table;
}

// Null when the registry does not exist or holds no profile, so each caller tests the result.
// Social and Sound follow the same rule.
UserData* Profile() {
    StaticComponents* s = StaticComponents::instance;
    return s ? s->UserData : nullptr;
}

SocialManager* Social() {
    StaticComponents* s = StaticComponents::instance;
    return s ? s->socialManager : nullptr;
}

SoundManager* Sound() {
    StaticComponents* s = StaticComponents::instance;
    return s ? s->soundManager : nullptr;
}

}  // namespace

void NetworkClient::Awake() {
    net_ = &NetworkSubsystem::Of(engine());
    net_->SetListener(this);
    // Endpoints without a session of their own send through this client from here on.
    INetworkEndpoint::defaultSession = this;
    engine().OnSceneLoaded(this, [this](const engine::SceneInfo& info) { OnSceneLoaded(info.name); });
}

void NetworkClient::OnDestroy() {
    if (net_) net_->SetListener(nullptr);
    // Cleared only if it still points here, so destroying this client cannot unhook another one
    // that has taken the place since.
    if (INetworkEndpoint::defaultSession == this) INetworkEndpoint::defaultSession = nullptr;
}

// The login record is positional: version, name, user number, session ticket, nickname colour,
// ranking. Without a social service or profile the fields become empty strings and zeros instead
// of stopping the login. Connect calls this each time, so a reconnect carries the values of that
// moment.
engine::net::Values NetworkClient::LoginValues() const {
    const SocialManager* social = Social();
    const GlobalUserInfo* info = social ? social->Info() : nullptr;
    const UserData* profile = Profile();
    return {Value(wire::kGameVersion),
            Value(social ? social->Name() : std::string()),
            Value(static_cast<std::int32_t>(info ? info->userP : 0)),
            Value(social ? social->SessionTicket() : std::string()),
            Value(static_cast<std::int32_t>(profile ? profile->NicknameColor() : 0)),
            Value(static_cast<std::int32_t>(info ? info->UserRanking() : 0))};
}

// ---------------------------------------------------------------- operations

void NetworkClient::Reconnect(Callback onSuccess, Callback onFail) {
    // An empty host name means Connect has stored no usable target yet, so the failure is reported
    // at once and nothing is kept.
    if (lastHost_.ipToConnect.empty()) {
        engine::Debug::LogWarning("reconnect: no server was connected before");
        if (onFail) onFail();
        return;
    }
    // With no live session there is nothing to close first, so the connection starts directly.
    if (!IsConnected()) {
        Connect(lastHost_, std::move(onSuccess), std::move(onFail));
        return;
    }
    engine::Debug::Log("reconnecting to " + ForLog(lastHost_.ipToConnect, 64) + ":" + std::to_string(lastHost_.port));
    // The flag and both callbacks must be in place before the disconnect event is handled, because
    // OnDisconnected takes them from here to start the new connection.
    reconnecting_ = true;
    reconnectSuccess_ = std::move(onSuccess);
    reconnectFail_ = std::move(onFail);
    DisconnectFromServer();
}

void NetworkClient::Connect(const Host& host, Callback onSuccess, Callback onFail) {
    // On a reconnect `host` refers to lastHost_ itself, so this is a self-assignment and the
    // reference stays valid below.
    lastHost_ = host;
    onConnectSucess = std::move(onSuccess);
    onConnectFail = std::move(onFail);
    if (!net_) net_ = &NetworkSubsystem::Of(engine());
    // The range is tested before the narrowing cast: port 65537 would otherwise wrap to 1 and
    // reach a different port. The test also short-circuits, so a bad port never touches the
    // transport.
    if (host.port < 1 || host.port > 65535 ||
        !net_->Transport().Connect(host.ipToConnect, static_cast<std::uint16_t>(host.port), connectionPassword,
                                   LoginValues())) {
        engine::Debug::LogWarning("connection to " + ForLog(host.ipToConnect, 64) + ":" + std::to_string(host.port) +
                                  " could not start");
        // FailPendingConnect does nothing unless a connect is pending, so the flag is raised just
        // to let it report. The failure callback therefore runs before Connect returns.
        connectPending_ = true;
        FailPendingConnect();
        return;
    }
    connectPending_ = true;
}

void NetworkClient::DisconnectFromServer() {
    if (net_) net_->Transport().Disconnect();
}

// The callback stays stored after an answer, so every later ServerList runs it until another
// request replaces it. Offline, it gets an empty text immediately.
void NetworkClient::GetRoomData(const std::string& category, TextCallback callback) {
    onRequestData = std::move(callback);
    if (!IsConnected()) {
        if (onRequestData) {
            // Runs a copy, because the callback may call GetRoomData again and so replace the
            // stored function while it is executing. The other callbacks in this class are copied
            // for the same reason.
            TextCallback cb = onRequestData;
            cb(std::string());
        }
        return;
    }
    GetRoomList(category);
}

void NetworkClient::GetRoomList(const std::string& category) {
    if (!IsConnected()) return;
    // The names are matched exactly, including case; any other category sends nothing.
    if (category == "Open") Send(wire::kOpenServerList);
    else if (category == "Private") Send(wire::kPrivateServerList);
    else if (category == "Aposta") Send(wire::kBetServerList);
}

void NetworkClient::CreateRoom(const CreateRoomData& data) { Send(wire::kCreateRoom, data.Arguments()); }

void NetworkClient::ConnectRoom(const RoomProps& room, const std::string& password, TextCallback onFail) {
    // Stored before sending so a refusal finds it. It remains afterwards and receives later server
    // errors too, while the overload taking a room id leaves it unchanged.
    onConnectRoomFail = std::move(onFail);
    ConnectRoom(room.groupID, password);
}

void NetworkClient::ConnectRoom(int roomId, const std::string& password) {
    Send(wire::kConnectRoom, {Value(static_cast<std::int32_t>(roomId)), Value(password)});
}

void NetworkClient::ConnectRandomRoom() { Send(wire::kConnectRandomRoom); }

void NetworkClient::JoinPlayerGroup() { Send(wire::kJoinPlayerToGroup); }

// Serves both the player's wish to leave and the server's call of the same name. Online, the scene
// stays until the server answers with AbandonarPartidaCallback; offline no answer can come, so the
// menu loads directly.
void NetworkClient::AbandonarPartida() {
    if (SoundManager* s = Sound()) s->SetMenuSound();
    if (!IsConnected()) {
        ReturnToMenu();
        return;
    }
    Send(wire::kAbandonarPartida);
}

void NetworkClient::SetCoinEvent(int coinRate) { Send(wire::kSetCoinRate, {Value(static_cast<std::int32_t>(coinRate))}); }

void NetworkClient::ChangeNicknameOnServer(const std::string& nickname) {
    if (IsConnected()) Send(wire::kChangeNickname, {Value(nickname)});
}

void NetworkClient::NetworkMessage(const std::string& message) { Send(wire::kServerMessage, {Value(message)}); }

void NetworkClient::Send(std::string_view method, const engine::net::Values& args) {
    // The session view addresses the server session itself, not a network object.
    SendCall(engine::net::kSessionView, std::string(method), args);
}

// ---------------------------------------------------------------- INetworkSession

bool NetworkClient::IsConnected() const { return isConnected && net_ && net_->Transport().IsConnected(); }

void NetworkClient::SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) {
    // A failed send is only logged; callers are not told, so a request that needs an answer may
    // simply never get one.
    if (!net_ || !net_->Transport().SendCall(viewId, method, args))
        engine::Debug::LogWarning("\"" + method.substr(0, 48) + "\" not sent: no connection, unknown view or too large");
}

bool NetworkClient::SendState(engine::net::ViewId viewId, const engine::net::Values& values) {
    return net_ && net_->Transport().SendState(viewId, values);
}

double NetworkClient::NetworkTime() const { return net_ ? net_->Transport().NetworkTime() : 0.0; }

engine::net::PlayerId NetworkClient::LocalPlayerId() const { return net_ ? net_->Transport().LocalPlayerId() : 0; }

// ---------------------------------------------------------------- events

DispatchResult NetworkClient::OnNetworkCall(std::string_view method, const Values& args, std::string& why) {
    return SessionCalls().Dispatch(method, args, *this, &why);
}

// Login acceptance only sets the flag. The success callback waits for the server's
// ConectadoComSucesso call, which also brings the coin rate.
void NetworkClient::OnTransportConnected(engine::net::PlayerId) { isConnected = true; }

void NetworkClient::OnConnectFailed(const engine::net::ConnectFailedEvent& event) {
    engine::Debug::LogWarning("connection failed: " + std::string(engine::net::Describe(event.code)) +
                              (event.text.empty() ? std::string() : " (" + ForLog(event.text, 120) + ")"));
    // Lowered before the callback runs, so the callback already sees a disconnected client.
    isConnected = false;
    FailPendingConnect();
}

void NetworkClient::OnDisconnected(const engine::net::DisconnectedEvent& event) {
    isConnected = false;
    FailPendingConnect();
    // A redirect ends here, without a scene change or a reconnect.
    if (event.reason == engine::net::DisconnectReason::Redirecting) return;
    // Losing the connection during a match stops all scheduled work before the connection-loss
    // scene loads.
    if (isPlaying) {
        isPlaying = false;
        engine().scheduler().StopAll();
        engine().LoadScene(scenes::kAfterConnectionLossIndex);
        return;
    }
    const std::string& scene = engine().activeScene().name;
    // The scene and reason tests decide only whether this line is logged.
    if (event.reason == engine::net::DisconnectReason::Disconnected && scene != scenes::kGame && scene != scenes::kLoja)
        engine::Debug::Log("Disconnected");
    if (reconnecting_) {
        // The old connection is closed: the next frame connects again with the current login values.
        reconnecting_ = false;
        // The posted function runs later, when this component may be gone; the handle then yields
        // null and nothing happens.
        engine::Handle<NetworkClient> self(this);
        // Exchanging with null leaves the members definitely empty, which a plain move of a
        // std::function does not promise.
        engine().Post([self, ok = std::exchange(reconnectSuccess_, nullptr), fail = std::exchange(reconnectFail_, nullptr)] {
            if (NetworkClient* c = self.get()) c->Connect(c->lastHost_, ok, fail);
        });
    }
}

void NetworkClient::FailPendingConnect() {
    if (!connectPending_) return;
    // Lowered before the callback, so one attempt fails at most once even if both a failure and a
    // disconnect are reported, and a retry started inside the callback keeps its own pending flag.
    connectPending_ = false;
    if (onConnectFail) {
        Callback cb = onConnectFail;
        cb();
    }
}

void NetworkClient::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != scenes::kMultiplayer) return;
    // The match is configured before the join request, so the scores that come back with
    // Grid_PlayerJoinedGroup reach a match that is already built.
    if (IArenaMatch* arena = IArenaMatch::current) arena->Configure(roomData);
    JoinPlayerGroup();
    if (SoundManager* s = Sound()) s->SetBattleSound(roomData.roomMap);
}

void NetworkClient::ReturnToMenu() {
    // With the flag down, a disconnect after this point no longer loads the connection-loss scene.
    isPlaying = false;
    engine().scheduler().StopAll();
    engine().LoadScene(scenes::kGame);
}

// ---------------------------------------------------------------- server calls

void NetworkClient::ConectadoComSucesso(int coinRate) {
    if (UserData* profile = Profile()) profile->SetCoinRate(coinRate);
    isConnected = true;
    engine::Debug::Log("Conectado com sucess!");
    // The attempt is settled, so a later disconnect does not run its failure callback.
    connectPending_ = false;
    if (onConnectSucess) {
        Callback cb = onConnectSucess;
        cb();
    }
}

void NetworkClient::Error(const std::string& error) {
    if (error == wire::kErrCustomFighter) {
        // Our respawn was refused: say so, and let the player try again from the respawn button.
        engine::Debug::LogError("the game server refused the customised fighter (\"#09\")");
        ArenaComponents* arena = ArenaComponents::instance;
        if (arena && arena->arenaConfig) arena->arenaConfig->OnRespawRefused();
        return;
    }
    // Every other error goes to the room-join callback, and is dropped when none is set.
    if (onConnectRoomFail) {
        TextCallback cb = onConnectRoomFail;
        cb(error);
    }
}

void NetworkClient::ServerList(const std::string& data) {
    if (onRequestData) {
        TextCallback cb = onRequestData;
        cb(data);
    }
}

void NetworkClient::Grid_ConnectedToRoom(const std::string& data) {
    std::string why;
    std::optional<RoomProps> room = RoomProps::FromJsonText(data, &why);
    if (!room) {
        // The server placed us in a room we cannot read: leave it instead of hanging in the lobby.
        engine::Debug::LogError("room record unreadable (" + why + "); leaving the room");
        // Sends the request directly instead of calling AbandonarPartida, which would also switch
        // the music. The server's callback then leads to the menu.
        Send(wire::kAbandonarPartida);
        return;
    }
    // Must be stored before the scene loads, since OnSceneLoaded reads the map and rules from it.
    roomData = std::move(*room);
    engine::Debug::Log("Connected to Room");
    engine().LoadScene(scenes::kMultiplayer);
    if (loadItemInfo) loadItemInfo();
}

void NetworkClient::Grid_PlayerJoinedGroup(int team1, int team2) {
    // From here a lost connection counts as lost during a match, until ReturnToMenu or the
    // disconnect clears the flag.
    isPlaying = true;
    if (IArenaMatch* arena = IArenaMatch::current) {
        arena->UpdateTeamScore(team1, team2);
        arena->PlayerReadyToPlay();
    }
}

void NetworkClient::AbandonarPartidaCallback(int) { ReturnToMenu(); }

void NetworkClient::ScoreReceipt(const std::string& receipt) {
    ArenaComponents* arena = ArenaComponents::instance;
    if (arena && arena->rankingInsert) arena->rankingInsert->SetReceipt(receipt);
    // A receipt that crossed the way out updates the visit already queued.
    PendingScores::UpdateQueuedReceipt(receipt);
}

void NetworkClient::CoinEventFeedback(int coinRate) {
    if (UserData* profile = Profile()) profile->SetCoinRate(coinRate);
    engine::Debug::Log("valor modificado");
}

void NetworkClient::ReceiveMessage(const std::string& userName, const std::string& userTag, const std::string& message,
                                   int colour) {
    // Lobby lines arriving in another scene are discarded, not kept for later.
    if (engine().activeScene().name != scenes::kGame) return;
    GameComponents* game = GameComponents::instance;
    if (!game || !game->chat) return;
    game->chat->UpdateChat(MatchLog::Lobby(userName, userTag, colour, message));
}

}  // namespace arena
