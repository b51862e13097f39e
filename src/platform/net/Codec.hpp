#pragma once
// Messages of the protocol and their MessagePack encoding. Decoding is strict: a message that
// breaks a limit, has a wrong field type, trailing bytes or a non-finite float is refused whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/Protocol.hpp"
#include "platform/net/Value.hpp"

namespace engine::net {

/// Client asks to log in (first message after the transport connects).
struct LoginMessage {
    std::string password;        ///< the connection password
    Values loginValues;          ///< the game's login values, in order
    std::uint32_t callTable = 0;  ///< digest of the sender's remote-call numbering (CallNames)
};

/// A remote call addressed to one network object (client to server or server to client).
struct CallMessage {
    ViewId viewId = 0;           ///< target object
    std::string method;          ///< method name (empty when it travelled as a number)
    Values args;                 ///< positional arguments
    std::uint32_t methodId = 0;  ///< the method's number in the call table (CallNames); 0: by name
};

/// The owner's current state of one of its objects.
struct StateMessage {
    ViewId viewId = 0;              ///< the object
    std::int64_t senderTimeMs = 0;  ///< the sender's network time when the values were written
    Values values;                  ///< state values, in the object's layout
    /// The acknowledgement of a state batch carried along (same meaning as AckMessage::tick),
    /// so that a client streaming state sends no lone acknowledgements; none: no fifth field.
    std::optional<std::uint32_t> ack;
};

/// Client streams an owned object's state as its slots (vector components already quantised, as
/// the server keeps and relays them): the compact form of StateMessage.
struct SlotStateMessage {
    ViewId viewId = 0;              ///< the object
    std::int64_t senderTimeMs = 0;  ///< the sender's network time when the values were written
    Values slots;                   ///< one value per slot of the object's layout
    std::optional<std::uint32_t> ack;  ///< as in StateMessage
};

/// Client asks for the server clock.
struct PingMessage {
    std::int64_t clientTimeMs = 0;  ///< echoed back in the pong
};

/// Client confirms the newest state batch it has applied (0: it has no usable base).
struct AckMessage {
    std::uint32_t tick = 0;  ///< tick of that batch
};

/// Server accepts the login.
struct WelcomeMessage {
    PlayerId playerId = 0;           ///< the client's network player id
    std::int64_t serverTimeMs = 0;   ///< server clock when sent
    std::uint32_t tickMs = kTickMs;  ///< state tick length
};

/// Server refuses the login; the connection closes after it.
struct RefuseMessage {
    FailCode code = FailCode::LoginRejected;  ///< why
    std::string text;                         ///< short English explanation
};

/// Server creates a network object on the client.
struct CreateMessage {
    ViewId viewId = 0;             ///< the object's id
    std::uint32_t streamSlot = 0;  ///< the object's number in this client's state batches
    PlayerId ownerId = 0;          ///< owning player (0: the server)
    std::string templateName;      ///< what the client instantiates
    Values initialData;            ///< read in order by the created object
    std::string stateLayout;       ///< letters of its state values; empty when it has no state
};

/// Server removes a network object from the client.
struct DestroyMessage {
    ViewId viewId = 0;  ///< the object's id
};

/// One tick's state changes for one client; items are interpreted by StateReceiver.
struct StateBatchMessage {
    std::uint32_t tick = 0;       ///< server tick of the batch
    std::uint32_t baseDelta = 0;  ///< tick - base tick; 0 when the batch has no base
    std::uint32_t epoch = 0;      ///< creations and removals sent to this client so far, mod 65536
    Values items;                 ///< flat entries: slot delta, age, mask, slot values...
};

/// Server answers a ping.
struct PongMessage {
    std::int64_t clientTimeMs = 0;  ///< the ping's time, echoed
    std::int64_t serverTimeMs = 0;  ///< server clock when answering
};

/// Any message a client sends.
using ClientMessage =
    std::variant<LoginMessage, CallMessage, StateMessage, PingMessage, AckMessage, SlotStateMessage>;
/// Any message a server sends (calls use CallMessage with the ServerCall code).
using ServerMessage = std::variant<WelcomeMessage, RefuseMessage, CreateMessage, DestroyMessage, CallMessage,
                                   StateBatchMessage, PongMessage>;

/// Encoded message bytes.
using Packet = std::vector<std::uint8_t>;

/// Encodes a client message.
Packet Encode(const ClientMessage& message);
/// Encodes a server message.
Packet Encode(const ServerMessage& message);
/// Encodes a state batch into out (replacing its contents, keeping its capacity).
void EncodeStateBatch(const StateBatchMessage& batch, Packet& out);
/// Appends one integer as a state batch item is encoded (the smallest MessagePack form).
void AppendInt32(Packet& out, std::int32_t v);
/// Appends one value as a state batch item is encoded.
void AppendValue(Packet& out, const Value& v);
/// Encodes a state batch whose items are already encoded (count of them, then their bytes) into
/// out, replacing its contents: the same bytes as EncodeStateBatch of the same batch.
void EncodeStateBatch(std::uint32_t tick, std::uint32_t baseDelta, std::uint32_t epoch, std::uint32_t itemCount,
                      const Packet& itemBytes, Packet& out);
/// Encodes a remote call with the given code without building a CallMessage.
Packet EncodeCall(MsgType code, ViewId viewId, std::string_view method, const Values& args);
/// The same with the method as its number in the call table (by name when methodId is 0).
Packet EncodeCall(MsgType code, ViewId viewId, std::uint32_t methodId, std::string_view method,
                  const Values& args);

/// Decodes a client message under the limits; false with a reason when it is refused.
bool DecodeClientMessage(const std::uint8_t* data, std::size_t size, const Limits& limits, ClientMessage& out,
                         std::string& error);
/// Decodes a server message under the limits; false with a reason when it is refused.
bool DecodeServerMessage(const std::uint8_t* data, std::size_t size, const Limits& limits, ServerMessage& out,
                         std::string& error);

}  // namespace engine::net
