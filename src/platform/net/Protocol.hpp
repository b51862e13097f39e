#pragma once
// Wire constants shared by both ends: version, channels, message codes, reserved views,
// failure and disconnect codes, limits. docs/PROTOCOL.md is the reference for all of them.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::net {

/// Network id of a connected player (also the id of its peer on the server); 0 is the server.
using PlayerId = std::uint32_t;
/// Id of a network object.
using ViewId = std::uint32_t;

/// Sent as the transport's connect data: "ARN" in the high bytes, the protocol version below.
inline constexpr std::uint32_t kProtocolMagic = 0x41524E00u;
/// Version of this protocol (2: calls by number of the call table, its digest in the login).
inline constexpr std::uint32_t kProtocolVersion = 2;

/// Reliable, ordered channel: login, remote calls, object creation and removal.
inline constexpr std::uint8_t kReliableChannel = 0;
/// Unreliable, sequenced channel: state streams, acknowledgements, pings.
inline constexpr std::uint8_t kStateChannel = 1;
/// Number of channels a connection opens.
inline constexpr std::size_t kChannelCount = 2;

/// The server's state tick: batches go out every this many milliseconds (20 Hz).
inline constexpr std::uint32_t kTickMs = 50;
/// Vector components in state batches are sent in units of 1/kVecScale.
inline constexpr float kVecScale = 100.0f;
/// Largest magnitude of a quantised vector component (in units of 1/kVecScale).
inline constexpr std::int32_t kVecQuantumLimit = 500'000'000;

/// The session object every logged-in client has without a creation message.
inline constexpr ViewId kSessionView = 1;
/// The lobby chat object every logged-in client has without a creation message.
inline constexpr ViewId kChatView = 2;
/// View ids below this are reserved for such built-in objects; created objects start here.
inline constexpr ViewId kFirstDynamicView = 16;

/// Message codes: the first element of every message array.
enum class MsgType : std::uint8_t {
    // client to server
    Login = 1,  ///< [1, password, [login values...], call table digest]
    Call = 2,   ///< [2, view id, method number or name, [args...]] (both directions, code differs)
    State = 3,  ///< [3, view id, sender time ms, [values...]] (+ acknowledged tick as a fifth field)
    Ping = 4,   ///< [4, client time ms]
    Ack = 5,    ///< [5, tick]
    SlotState = 6,  ///< [6, view id, sender time ms, [slots...]] (+ acknowledged tick as a fifth field)
    // server to client
    Welcome = 64,     ///< [64, player id, server time ms, tick ms]
    Refuse = 65,      ///< [65, fail code, text]
    Create = 66,      ///< [66, view id, stream slot, owner id, template, [initial data...], layout]
    Destroy = 67,     ///< [67, view id]
    ServerCall = 68,  ///< [68, view id, method number or name, [args...]]
    StateBatch = 69,  ///< [69, tick, base delta, epoch, [items...]]
    Pong = 70,        ///< [70, client time ms, server time ms]
};

/// Why a connection attempt failed (carried by Refuse, and as 100 + code in the transport's
/// disconnect data).
enum class FailCode : std::uint32_t {
    FailedToConnect = 1,     ///< no answer, or the transport connection broke before login
    ServerFull = 2,          ///< the server's player limit is reached
    InvalidPassword = 3,     ///< the connection password is wrong
    VersionMismatch = 4,     ///< protocol or game version not supported by the server
    LoginRejected = 5,       ///< login values malformed or refused
    ServerShuttingDown = 6,  ///< the server is stopping
};

/// Code the server puts in the transport's disconnect data after login.
enum class DisconnectCode : std::uint32_t {
    None = 0,            ///< no code: the connection timed out or broke
    Normal = 1,          ///< the session was closed normally
    Kicked = 2,          ///< dropped for breaking the protocol or the server's limits
    ServerShutdown = 3,  ///< the server is stopping
    Redirect = 4,        ///< the client should connect to another server
    LoginTimeout = 5,    ///< no login arrived in time
    SlowConsumer = 6,    ///< the client did not keep up with what it was sent
};

/// Offset added to a FailCode when it travels as disconnect data.
inline constexpr std::uint32_t kFailCodeDisconnectBase = 100;

/// Broad reason of a disconnection, as the game sees it.
enum class DisconnectReason { LostConnection, Disconnected, Redirecting };

/// Size and count limits applied by a decoder.
struct Limits {
    std::size_t maxMessageBytes;   ///< whole message
    std::size_t maxStringBytes;    ///< any string value
    std::size_t maxBytesLength;    ///< any byte-string value
    std::size_t maxValues;         ///< values in one list (arguments, initial data, state, login)
    std::size_t maxNameBytes;      ///< method and template names
    std::size_t maxPasswordBytes;  ///< connection password
    std::size_t maxLayoutLetters;  ///< values in a state layout
    std::size_t maxBatchItems;     ///< items in one state batch

    /// What a server accepts from a client.
    static constexpr Limits FromClient() { return {8192, 4096, 1024, 16, 32, 64, 16, 0}; }
    /// What a client accepts from a server.
    static constexpr Limits FromServer() { return {262144, 131072, 4096, 32, 32, 64, 16, 8192}; }
};

/// Most state slots an object may have (a Vec3 takes three); an entry's head holds the mask
/// (slots plus the full flag) above four bits of slot distance, within 31 bits.
inline constexpr std::size_t kMaxStateSlots = 24;
/// Slot distance written in an entry head meaning "the distance follows as its own item".
inline constexpr std::uint32_t kLongSlotDistance = 15;

/// English name of a failure code, for logs and messages.
std::string_view Describe(FailCode code);
/// English name of a disconnect code, for logs.
std::string_view Describe(DisconnectCode code);
/// English name of a disconnect reason, for logs.
std::string_view Describe(DisconnectReason reason);

}  // namespace engine::net
