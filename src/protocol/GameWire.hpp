#pragma once
// Names and codes of the game protocol spoken on top of the networking layer by the game client and
// the game server alike: remote-call names, template names, state layouts, join error codes, log
// codes and markers. They are wire names: spelled exactly.
#include <array>
#include <string_view>

namespace arena::wire {

// Templates of the objects the server creates.
inline constexpr std::string_view kRoomTemplate = "Room";               ///< the arena's room object
inline constexpr std::string_view kFighterTemplate = "Fighter";         ///< a fighter, its owner's variant
inline constexpr std::string_view kReplicaTemplate = "FighterReplica";  ///< a fighter on other clients
inline constexpr std::string_view kGadgetTemplate = "Gadget";           ///< an arena pick-up
inline constexpr std::string_view kFighterLayout = "vvsf";  ///< position, velocity, animation, life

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
inline constexpr std::string_view kScoreReceipt = "ScoreReceipt";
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

// Fighter: client to server.
inline constexpr std::string_view kExternalEnergy = "ExternalEnergy";
inline constexpr std::string_view kUpdateScore = "UpdateScore";
inline constexpr std::string_view kRequestUseItem = "RequestUseItem";
inline constexpr std::string_view kNetworkSpecial = "NetworkSpecial";
inline constexpr std::string_view kDisableTechnique = "DisableTechnique";
inline constexpr std::string_view kFlip = "Flip";
inline constexpr std::string_view kUpdateTransformation = "UpdateTransformation";
// Fighter: server to client.
inline constexpr std::string_view kOnUpdateScore = "OnUpdateScore";
inline constexpr std::string_view kUseItem = "UseItem";
inline constexpr std::string_view kOnNetworkSpecial = "OnNetworkSpecial";
inline constexpr std::string_view kOnDisableTechnique = "OnDisableTechnique";
inline constexpr std::string_view kInitialize = "Initialize";
inline constexpr std::string_view kOnFlipNetwork = "OnFlipNetwork";
inline constexpr std::string_view kOnRequestTransformation = "OnRequestTransformation";

// Gadget: client to server.
inline constexpr std::string_view kPegarGadget = "PegarGadget";

// Fighter: server to client, the owner's energy.
inline constexpr std::string_view kEnergy = "Energy";

// Every remote-call name above, in a fixed order. Both ends number the calls on the wire by their
// place in this list, and a client and a server whose lists differ refuse each other at login;
// add new names at the end. A call whose name is missing here still works, sent by its name.
inline constexpr std::array kCallNames = {
    kOpenServerList, kPrivateServerList, kBetServerList, kCreateRoom, kConnectRoom,
    kConnectRandomRoom, kJoinPlayerToGroup, kAbandonarPartida, kSetCoinRate, kChangeNickname,
    kServerMessage, kConectadoComSucesso, kError, kServerList, kGridConnectedToRoom,
    kGridPlayerJoinedGroup, kScoreReceipt, kAbandonarPartidaCallback, kCoinEventFeedback,
    kReceiveMessage, kFailedVersion, kGetServerInfos, kObjectCount, kDebugList, kMessage,
    kCheckMessage, kRespawPlayer, kDeath, kUpdateChat, kSetRespawEnabled, kUpdateLog,
    kUpdateLogSelf, kUpdateLogPVP, kUpdateLogGadget, kRoomInfo, kBrakkaEventOn, kBrakkaEventOff,
    kExternalEnergy, kUpdateScore, kRequestUseItem, kNetworkSpecial, kDisableTechnique, kFlip,
    kUpdateTransformation, kOnUpdateScore, kUseItem, kOnNetworkSpecial, kOnDisableTechnique,
    kInitialize, kOnFlipNetwork, kOnRequestTransformation, kPegarGadget, kEnergy,
};

// Match log codes of "UpdateLog".
inline constexpr std::string_view kLogJoined = "#0";
inline constexpr std::string_view kLogLeft = "#1";

// Error codes of "Error" (a refused join or creation).
inline constexpr std::string_view kErrRoomUnavailable =
    "#01";                                               ///< no such room, or no open room for a random join
inline constexpr std::string_view kErrRoomFull = "#02";  ///< the room's player limit is reached
inline constexpr std::string_view kErrWrongPassword = "#05";    ///< the room's password does not match
inline constexpr std::string_view kErrInvalidRequest = "#06";   ///< creation values out of bounds
inline constexpr std::string_view kErrAlreadyInRoom = "#07";    ///< leave the current room first
inline constexpr std::string_view kErrServerRoomLimit = "#08";  ///< the server holds as many rooms as it may
inline constexpr std::string_view kErrCustomFighter = "#09";    ///< a respawn's custom fighter is refused

// Game version carried as the first login value.
inline constexpr std::string_view kGameVersion = "1";
// Marker put in "P" of a room record when the room has a password (the password never leaves).
inline constexpr std::string_view kPasswordMarker = "*";

// Teams and match codes.
inline constexpr std::string_view kNoTeam = "NT";
inline constexpr std::string_view kTeam1 = "T1";
inline constexpr std::string_view kTeam2 = "T2";
inline constexpr std::string_view kFreeForAll = "DM";
inline constexpr std::string_view kTeamMatch = "TM";

}  // namespace arena::wire
