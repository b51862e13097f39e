#pragma once
// The wire names the client speaks with the game server (remote calls, templates, error codes,
// markers) and the scene names the session moves between. Wire names are spelled exactly.
#include <string_view>

namespace arena::wire {

// Templates of the objects the server creates.
inline constexpr std::string_view kRoomTemplate = "Room";               ///< the arena's room object
inline constexpr std::string_view kFighterTemplate = "Fighter";         ///< a fighter, on its owner's client
inline constexpr std::string_view kReplicaTemplate = "FighterReplica";  ///< a fighter, on every other client
inline constexpr std::string_view kGadgetTemplate = "Gadget";           ///< an arena pick-up

// Session view: client to server.
inline constexpr std::string_view kOpenServerList = "OpenServerList";
inline constexpr std::string_view kPrivateServerList = "PrivateServerList";
inline constexpr std::string_view kBetServerList = "BetServerList";
inline constexpr std::string_view kCreateRoom = "CreateRoom";
inline constexpr std::string_view kConnectRoom = "ConnectRoom";
inline constexpr std::string_view kConnectRandomRoom = "ConnectRandomRoom";
inline constexpr std::string_view kJoinPlayerToGroup = "JoinPlayerToGroup";
inline constexpr std::string_view kAbandonarPartida = "AbandonarPartida";
inline constexpr std::string_view kSetCoinRate = "SetCoinRate";
inline constexpr std::string_view kChangeNickname = "ChangeNickname";
inline constexpr std::string_view kServerMessage = "ServerMessage";
// Session view: server to client.
inline constexpr std::string_view kConectadoComSucesso = "ConectadoComSucesso";
inline constexpr std::string_view kError = "Error";
inline constexpr std::string_view kServerList = "ServerList";
inline constexpr std::string_view kGridConnectedToRoom = "Grid_ConnectedToRoom";
inline constexpr std::string_view kGridPlayerJoinedGroup = "Grid_PlayerJoinedGroup";
inline constexpr std::string_view kAbandonarPartidaCallback = "AbandonarPartidaCallback";
inline constexpr std::string_view kCoinEventFeedback = "CoinEventFeedback";
inline constexpr std::string_view kReceiveMessage = "ReceiveMessage";
inline constexpr std::string_view kFailedVersion = "FailedVersion";
inline constexpr std::string_view kGetServerInfos = "GetServerInfos";
inline constexpr std::string_view kObjectCount = "ObjectCount";
inline constexpr std::string_view kDebugList = "DebugList";

// Chat view.
inline constexpr std::string_view kMessage = "Message";
inline constexpr std::string_view kCheckMessage = "CheckMessage";

// Room object: client to server.
inline constexpr std::string_view kRespawPlayer = "RespawPlayer";
inline constexpr std::string_view kDeath = "Death";
inline constexpr std::string_view kUpdateChat = "UpdateChat";
// Room object: server to client.
inline constexpr std::string_view kSetRespawEnabled = "SetRespawEnabled";
inline constexpr std::string_view kUpdateLog = "UpdateLog";
inline constexpr std::string_view kUpdateLogSelf = "UpdateLogSelf";
inline constexpr std::string_view kUpdateLogPVP = "UpdateLogPVP";
inline constexpr std::string_view kUpdateLogGadget = "UpdateLogGadget";
inline constexpr std::string_view kRoomInfo = "RoomInfo";
inline constexpr std::string_view kBrakkaEventOn = "BrakkaEventOn";
inline constexpr std::string_view kBrakkaEventOff = "BrakkaEventOff";

// Fighter: server to client, handled on replicas.
inline constexpr std::string_view kOnNetworkSpecial = "OnNetworkSpecial";
inline constexpr std::string_view kOnDisableTechnique = "OnDisableTechnique";

// Match log code of "UpdateLog" for a player who entered.
inline constexpr std::string_view kLogJoined = "#0";

// Error codes of "Error" (a refused join or creation).
inline constexpr std::string_view kErrRoomUnavailable = "#01";  ///< no such room, or no open room
inline constexpr std::string_view kErrRoomFull = "#02";         ///< the room's player limit is reached
inline constexpr std::string_view kErrWrongPassword = "#05";    ///< the room's password does not match

// Game version carried as the first login value.
inline constexpr std::string_view kGameVersion = "1";
// What "P" of a listed room holds when the room has a password (the password itself never leaves
// the server); an open room has "".
inline constexpr std::string_view kPasswordMarker = "*";

// Teams and match codes.
inline constexpr std::string_view kNoTeam = "NT";
inline constexpr std::string_view kTeam1 = "T1";
inline constexpr std::string_view kTeam2 = "T2";
inline constexpr std::string_view kFreeForAll = "DM";
inline constexpr std::string_view kTeamMatch = "TM";

}  // namespace arena::wire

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
