#pragma once
// The client's single session with the game server.
#include <functional>
#include <string>

#include "network/HostConfig.hpp"
#include "network/INetworkSession.hpp"
#include "network/NetworkSubsystem.hpp"
#include "network/NetworkView.hpp"
#include "network/RoomProps.hpp"
#include "platform/core/Component.hpp"

namespace arena {

struct CreateRoomData;

/// The session with the game server (`StaticComponents.networkClient`): connects with the login
/// data, keeps the connected and playing flags, asks for room lists, creates and joins rooms,
/// enters and leaves matches, and takes the server's calls on the session view. It sits on the
/// persistent registry object beside a NetworkView with the built-in session view id, and is the
/// session every network object of this engine sends through (INetworkEndpoint::defaultSession).
class NetworkClient : public engine::Component, public INetworkSession, public INetworkBehaviour,
                      public INetworkSessionListener {
public:
    using Callback = std::function<void()>;
    using TextCallback = std::function<void(const std::string&)>;

    /// Run when the server accepts the login (given to Connect).
    Callback onConnectSucess;
    /// Run when the connection fails (given to Connect).
    Callback onConnectFail;
    /// Receives the room list text (given to GetRoomData).
    TextCallback onRequestData;
    /// Receives the server's refusal code of a join or creation (given to ConnectRoom).
    TextCallback onConnectRoomFail;
    /// The player is inside a match (joined the room's player group).
    bool isPlaying = false;
    /// The session is connected.
    bool isConnected = false;
    /// The room the server last placed the player in.
    RoomProps roomData;

    /// Password of the connection itself (a deployment setting; empty by default).
    std::string connectionPassword;
    /// Loads the stored item counts when a room is entered (set by the registry's builder).
    Callback loadItemInfo;

    // ---- operations ----
    /// Stores both callbacks and connects to `host` with the login data.
    void Connect(const Host& host, Callback onSuccess, Callback onFail);
    /// Reconnects to the server of the last Connect, with fresh login values (a new name): closes
    /// the connection, then connects again. Not connected: connects at once.
    void Reconnect(Callback onSuccess, Callback onFail);
    /// Closes the connection.
    void DisconnectFromServer();
    /// Stores `callback`; answers "" at once when not connected, otherwise asks for the rooms of
    /// `category` ("Open", "Private" or "Aposta"; anything else sends nothing).
    void GetRoomData(const std::string& category, TextCallback callback);
    /// The same request without callback; nothing happens when not connected.
    void GetRoomList(const std::string& category);
    /// Sends "CreateRoom" with the thirteen values of `data`.
    void CreateRoom(const CreateRoomData& data);
    /// Stores `onFail` and asks to join `room` with `password` (empty for an open room).
    void ConnectRoom(const RoomProps& room, const std::string& password, TextCallback onFail);
    /// Asks to join room `roomId` with `password`.
    void ConnectRoom(int roomId, const std::string& password = "");
    /// Asks to join a random open room.
    void ConnectRandomRoom();
    /// Enters the room's player group ("JoinPlayerToGroup").
    void JoinPlayerGroup();
    /// Leaves the match: menu music, then "AbandonarPartida" (without a connection the player goes
    /// straight back to the menu).
    void AbandonarPartida();
    /// Sends "SetCoinRate".
    void SetCoinEvent(int coinRate);
    /// Sends "ChangeNickname" when connected.
    void ChangeNicknameOnServer(const std::string& nickname);
    /// Sends the lobby chat line "ServerMessage".
    void NetworkMessage(const std::string& message);

    /// The six login values: "1", user name, privilege, session ticket, nickname colour, ranking.
    engine::net::Values LoginValues() const;

    // ---- INetworkSession ----
    bool IsConnected() const override;
    void SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) override;
    bool SendState(engine::net::ViewId viewId, const engine::net::Values& values) override;
    double NetworkTime() const override;
    engine::net::PlayerId LocalPlayerId() const override;

    // ---- network events ----
    engine::net::DispatchResult OnNetworkCall(std::string_view method, const engine::net::Values& args,
                                              std::string& why) override;
    void OnTransportConnected(engine::net::PlayerId playerId) override;
    void OnConnectFailed(const engine::net::ConnectFailedEvent& event) override;
    void OnDisconnected(const engine::net::DisconnectedEvent& event) override;

    // ---- server calls on the session view ----
    void ConectadoComSucesso(int coinRate);
    void Error(const std::string& error);
    void ServerList(const std::string& data);
    void Grid_ConnectedToRoom(const std::string& data);
    void Grid_PlayerJoinedGroup(int team1, int team2);
    void AbandonarPartidaCallback(int ignored);
    void CoinEventFeedback(int coinRate);
    /// "ScoreReceipt": the game server's signed count of this visit, kept for the score upload.
    void ScoreReceipt(const std::string& receipt);
    void ReceiveMessage(const std::string& userName, const std::string& userTag, const std::string& message, int colour);

    void Awake() override;
    void OnDestroy() override;

    /// The networking subsystem this session runs on.
    NetworkSubsystem* Net() const { return net_; }

private:
    void Send(std::string_view method, const engine::net::Values& args = {});
    void OnSceneLoaded(const std::string& sceneName);
    void FailPendingConnect();
    void ReturnToMenu();

    NetworkSubsystem* net_ = nullptr;
    bool connectPending_ = false;

    // The server of the last Connect, and a reconnection waiting for the old connection to close.
    Host lastHost_;
    bool reconnecting_ = false;
    Callback reconnectSuccess_, reconnectFail_;
};

}  // namespace arena
