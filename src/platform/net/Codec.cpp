/*
 * Turns protocol messages into MessagePack bytes and back. A message is one array: its code first,
 * then its fields in a fixed order, so the encoder and the reader of a message must change
 * together, field count included. Encoding visits the message variant with an encoder that appends
 * straight to a Packet. Decoding goes through DecodeMessage, which checks the size, reads the
 * header, lets a switch over the code choose the field reader, and then requires the input to be
 * used up. The first problem ends the reading and becomes the caller's error text. Nothing is kept
 * between calls.
 */
#include "platform/net/Codec.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <msgpack.hpp>

#include "platform/net/CallNames.hpp"
#include "platform/net/MsgpackReader.hpp"

namespace engine::net {
namespace {

using detail::kVec3ExtBytes;
using detail::kVec3ExtType;
using detail::Reader;

// ---------------------------------------------------------------------------------------------
// Encoding: the reference MessagePack packer writing into a byte vector.

struct PacketStream {
    // Borrowed, not owned: the packet must outlive the stream and any packer built on it.
    Packet* out;
    void write(const char* data, std::size_t size) {
        // An empty string or byte list may come with a null pointer, which memcpy must not be
        // given even for zero bytes.
        if (size == 0) return;
        // The old size is where the new bytes start. data() is asked for again after the resize,
        // because growing may move the buffer.
        const std::size_t at = out->size();
        out->resize(at + size);
        std::memcpy(out->data() + at, data, size);
    }
};

using Packer = msgpack::packer<PacketStream>;

// Writes the bit pattern highest byte first, as MessagePack requires. Shifting the integer makes
// the order independent of the host: 1.0 has the bits 0x3f800000 and gives 3f 80 00 00.
void PutFloatBigEndian(char* dst, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    dst[0] = static_cast<char>(bits >> 24);
    dst[1] = static_cast<char>(bits >> 16);
    dst[2] = static_cast<char>(bits >> 8);
    dst[3] = static_cast<char>(bits);
}

// The header carries the byte length in 32 bits and the body follows without a terminator, so
// embedded zero bytes survive. Strings must stay below 4 GiB.
void PackString(Packer& pk, std::string_view s) {
    pk.pack_str(static_cast<std::uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}

// Takes the stream as well as the packer because the Float case writes its bytes itself. The two
// can be mixed freely: the packer holds nothing back, so bytes land in the packet in call order.
void PackValue(Packer& pk, PacketStream& stream, const Value& v) {
    switch (v.Type()) {
        case ValueType::Bool:
            if (v.AsBool())
                pk.pack_true();
            else
                pk.pack_false();
            break;
        case ValueType::Int:
            // The packer picks the shortest form for the number: 5 takes one byte, 300 takes
            // three.
            pk.pack_int32(v.AsInt());
            break;
        case ValueType::Float: {
            // Always as float 32: the reference packer would write integral floats as integers.
            char body[5];
            // 0xca is the MessagePack marker for float 32, and four big-endian bytes follow it:
            // 1.0 becomes ca 3f 80 00 00. Keeping the float type lets the receiver tell the float
            // 1.0 from the integer 1.
            body[0] = static_cast<char>(0xca);
            PutFloatBigEndian(body + 1, v.AsFloat());
            stream.write(body, sizeof body);
            break;
        }
        case ValueType::String:
            PackString(pk, v.AsString());
            break;
        case ValueType::Bytes: {
            const Bytes& b = v.AsBytes();
            // The binary type, not the string type, so that the receiver can tell Bytes from
            // String.
            pk.pack_bin(static_cast<std::uint32_t>(b.size()));
            pk.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<std::uint32_t>(b.size()));
            break;
        }
        case ValueType::Vec3: {
            const Vec3 p = v.AsVec3();
            // The three components travel as one extension value, without a marker each, so a
            // vector counts as a single element of its list. The offsets 0, 4 and 8 fill 12 bytes,
            // which kVec3ExtBytes has to match.
            char body[kVec3ExtBytes];
            PutFloatBigEndian(body, p.x);
            PutFloatBigEndian(body + 4, p.y);
            PutFloatBigEndian(body + 8, p.z);
            pk.pack_ext(kVec3ExtBytes, kVec3ExtType);
            pk.pack_ext_body(body, kVec3ExtBytes);
            break;
        }
    }
}

// Writes a nested array that counts as one field of the message. An empty list still writes its
// header; without it the message would be one field short of its announced count.
void PackValues(Packer& pk, PacketStream& stream, const Values& values) {
    pk.pack_array(static_cast<std::uint32_t>(values.size()));
    for (const Value& v : values) PackValue(pk, stream, v);
}

// A packer writing into one packet, with the pieces every message is made of.
struct Writer {
    // Must stay declared before pk: members are built in declaration order, and pk is bound to
    // this stream for its whole life.
    PacketStream st;
    Packer pk;

    explicit Writer(Packet& out) : st{&out}, pk(st) {}
    // A copy's packer could not keep pointing at the original's stream without writing through an
    // object that may be gone, so copying is ruled out.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The array header of a message with this many fields, then its code.
    void Begin(MsgType t, std::uint32_t fields) {
        // The count includes the code itself: a call passes 4 for code, view id, method and
        // arguments. The packer does not compare it with what follows, so each caller must write
        // exactly that many elements.
        pk.pack_array(fields);
        pk.pack_uint8(static_cast<std::uint8_t>(t));
    }
    // Shared by both encoders and EncodeCall, so calls in either direction differ only in their
    // code.
    void Call(MsgType t, ViewId viewId, std::uint32_t methodId, std::string_view method, const Values& args) {
        Begin(t, 4);
        pk.pack_uint32(viewId);
        // A nonzero number wins and the name is then not sent. The receiver tells the two apart by
        // the element's type. Number 7 costs one byte, while the name "OpenServerList" costs 15: a
        // header byte and 14 letters.
        if (methodId != 0)
            pk.pack_uint32(methodId);
        else
            PackString(pk, method);
        PackValues(pk, st, args);
    }
};

// std::visit needs an overload for each alternative of ClientMessage, so a message type added
// there does not compile until it has an encoder here.
struct ClientEncoder : Writer {
    using Writer::Writer;
    void operator()(const LoginMessage& m) {
        Begin(MsgType::Login, 4);
        PackString(pk, m.password);
        PackValues(pk, st, m.loginValues);
        pk.pack_uint32(m.callTable);
    }
    void operator()(const CallMessage& m) { Call(MsgType::Call, m.viewId, m.methodId, m.method, m.args); }
    void operator()(const StateMessage& m) {
        // The array length alone tells the receiver whether an acknowledgement follows, so this
        // condition and the one that writes the field must agree.
        Begin(MsgType::State, m.ack ? 5 : 4);
        pk.pack_uint32(m.viewId);
        pk.pack_int64(m.senderTimeMs);
        PackValues(pk, st, m.values);
        // Tests for presence, not for a nonzero value: an acknowledgement of 0 has a meaning of
        // its own and is sent.
        if (m.ack) pk.pack_uint32(*m.ack);
    }
    // Same shape as StateMessage under another code; the list holds one value per slot instead of
    // one per layout letter.
    void operator()(const SlotStateMessage& m) {
        Begin(MsgType::SlotState, m.ack ? 5 : 4);
        pk.pack_uint32(m.viewId);
        pk.pack_int64(m.senderTimeMs);
        PackValues(pk, st, m.slots);
        if (m.ack) pk.pack_uint32(*m.ack);
    }
    void operator()(const PingMessage& m) {
        Begin(MsgType::Ping, 2);
        pk.pack_int64(m.clientTimeMs);
    }
    void operator()(const AckMessage& m) {
        Begin(MsgType::Ack, 2);
        pk.pack_uint32(m.tick);
    }
};

struct ServerEncoder : Writer {
    using Writer::Writer;
    void operator()(const WelcomeMessage& m) {
        Begin(MsgType::Welcome, 4);
        pk.pack_uint32(m.playerId);
        pk.pack_int64(m.serverTimeMs);
        pk.pack_uint32(m.tickMs);
    }
    void operator()(const RefuseMessage& m) {
        Begin(MsgType::Refuse, 3);
        pk.pack_uint32(static_cast<std::uint32_t>(m.code));
        PackString(pk, m.text);
    }
    void operator()(const CreateMessage& m) {
        Begin(MsgType::Create, 7);
        pk.pack_uint32(m.viewId);
        pk.pack_uint32(m.streamSlot);
        pk.pack_uint32(m.ownerId);
        PackString(pk, m.templateName);
        PackValues(pk, st, m.initialData);
        PackString(pk, m.stateLayout);
    }
    void operator()(const DestroyMessage& m) {
        Begin(MsgType::Destroy, 2);
        pk.pack_uint32(m.viewId);
    }
    void operator()(const CallMessage& m) { Call(MsgType::ServerCall, m.viewId, m.methodId, m.method, m.args); }
    void operator()(const StateBatchMessage& m) {
        Begin(MsgType::StateBatch, 5);
        pk.pack_uint32(m.tick);
        pk.pack_uint32(m.baseDelta);
        pk.pack_uint32(m.epoch);
        PackValues(pk, st, m.items);
    }
    void operator()(const PongMessage& m) {
        Begin(MsgType::Pong, 3);
        pk.pack_int64(m.clientTimeMs);
        pk.pack_int64(m.serverTimeMs);
    }
};

// ---------------------------------------------------------------------------------------------
// Decoding: the fields of each message after its code, in the order the encoders write them.

bool ReadFields(Reader& r, const Limits& limits, LoginMessage& m) {
    // The && chain reads in wire order and stops at the first field that fails, since nothing
    // after it could be located reliably.
    return r.String(m.password, limits.maxPasswordBytes, "the password") &&
           r.ValueList(m.loginValues, limits.maxValues, "login values") && r.Unsigned32(m.callTable, "call table");
}

// The method is a number of the call table (1 ... CallNames::kMaxIds) or a name.
bool ReadMethod(Reader& r, const Limits& limits, CallMessage& m) {
    // The type of the next element decides. For a name methodId keeps its default 0, which is how
    // the rest of the code recognises a call by name.
    if (r.NextIsString()) return r.String(m.method, limits.maxNameBytes, "the method name");
    if (!r.Unsigned32(m.methodId, "method number")) return false;
    // Zero is refused because in a CallMessage it means "by name", and no name was sent. Only the
    // range is checked here, not whether the number is in use in the table.
    if (m.methodId == 0 || m.methodId > CallNames::kMaxIds) return r.Fail("method number out of range");
    return true;
}

bool ReadFields(Reader& r, const Limits& limits, CallMessage& m) {
    return r.Unsigned32(m.viewId, "view id") && ReadMethod(r, limits, m) &&
           r.ValueList(m.args, limits.maxValues, "arguments");
}

bool ReadFields(Reader& r, const Limits& limits, StateMessage& m) {
    // Only the number of values is bounded here; the object's layout is not known at this point,
    // so matching the values against it is left to the receiver of the message.
    return r.Unsigned32(m.viewId, "view id") && r.Signed64(m.senderTimeMs) &&
           r.ValueList(m.values, limits.maxLayoutLetters, "state values");
}

bool ReadFields(Reader& r, const Limits&, PingMessage& m) {
    return r.Signed64(m.clientTimeMs);
}

bool ReadFields(Reader& r, const Limits&, AckMessage& m) {
    return r.Unsigned32(m.tick, "tick");
}

bool ReadFields(Reader& r, const Limits&, WelcomeMessage& m) {
    return r.Unsigned32(m.playerId, "player id") && r.Signed64(m.serverTimeMs) &&
           r.Unsigned32(m.tickMs, "tick length");
}

bool ReadFields(Reader& r, const Limits& limits, RefuseMessage& m) {
    std::uint32_t c = 0;
    if (!r.Unsigned32(c, "fail code") || !r.String(m.text, limits.maxStringBytes, "the refusal text"))
        return false;
    // Cast without comparing it to the known codes, so a switch over it needs a fallback, as
    // Describe has.
    m.code = static_cast<FailCode>(c);
    return true;
}

bool ReadFields(Reader& r, const Limits& limits, CreateMessage& m) {
    return r.Unsigned32(m.viewId, "view id") && r.Unsigned32(m.streamSlot, "stream slot") &&
           r.Unsigned32(m.ownerId, "owner id") &&
           r.String(m.templateName, limits.maxNameBytes, "the template name") &&
           r.ValueList(m.initialData, limits.maxValues, "initial data values") &&
           r.String(m.stateLayout, limits.maxLayoutLetters, "the state layout");
}

bool ReadFields(Reader& r, const Limits&, DestroyMessage& m) {
    return r.Unsigned32(m.viewId, "view id");
}

bool ReadFields(Reader& r, const Limits& limits, StateBatchMessage& m) {
    // Limits the flat number of items, not the number of object entries, each of which takes
    // several items.
    return r.Unsigned32(m.tick, "tick") && r.Unsigned32(m.baseDelta, "base delta") &&
           r.Unsigned32(m.epoch, "epoch") && r.ValueList(m.items, limits.maxBatchItems, "batch items");
}

bool ReadFields(Reader& r, const Limits&, PongMessage& m) {
    return r.Signed64(m.clientTimeMs) && r.Signed64(m.serverTimeMs);
}

bool ExpectFields(Reader& r, std::uint32_t fields, std::uint32_t expected, const char* name) {
    // Runs before any field is read, and both numbers include the code: a login array of 3 gives
    // "login needs 4 fields, has 3".
    if (fields != expected)
        return r.Fail(std::string(name) + " needs " + std::to_string(expected) + " fields, has " +
                      std::to_string(fields));
    return true;
}

// One message read after its header: the field count checked, then the fields; out is set only
// when all of them were read.
template <class Message, class Variant>
void ReadMessage(Reader& r, const Limits& limits, std::uint32_t fields, std::uint32_t expected, const char* name,
                 Variant& out) {
    // Reads into a fresh message, so a failure halfway leaves no half-filled one in out. The
    // Message type selects the ReadFields overload.
    Message m;
    if (ExpectFields(r, fields, expected, name) && ReadFields(r, limits, m)) out = std::move(m);
}

// Checks the size, reads the header (field count and code) and lets readBody read the rest by
// the code; false with the first problem in error.
template <class ReadBody>
bool DecodeMessage(const std::uint8_t* data, std::size_t size, const Limits& limits, std::string& error,
                   ReadBody&& readBody) {
    // Comes before any parsing, so an oversized message costs no more than this comparison.
    if (size > limits.maxMessageBytes) {
        error = "message of " + std::to_string(size) + " bytes exceeds the limit of " +
                std::to_string(limits.maxMessageBytes);
        return false;
    }
    Reader r(data, size, limits);
    std::uint32_t fields = 0;
    std::int64_t code = 0;
    // An empty array is refused before the code is read, because it has none. The code is read as
    // 64 bits so that a huge number reaches the default case instead of wrapping onto a valid
    // code.
    if (r.ArrayHeader(fields) && (fields != 0 || r.Fail("empty message")) && r.Integer(code))
        readBody(r, fields, code);
    // Checked only while there is no error, to keep the first reason. By now readBody may already
    // have assigned its output, so callers may use that output only when the result is true.
    if (r.Error().empty() && !r.AtEnd()) r.Fail("trailing bytes");
    // readBody returns nothing; the reader's error text is the only sign that it failed.
    if (!r.Error().empty()) {
        error = r.Error();
        return false;
    }
    return true;
}

}  // namespace

Packet Encode(const ClientMessage& message) {
    Packet out;
    std::visit(ClientEncoder{out}, message);
    return out;
}

Packet Encode(const ServerMessage& message) {
    Packet out;
    std::visit(ServerEncoder{out}, message);
    return out;
}

void EncodeStateBatch(const StateBatchMessage& batch, Packet& out) {
    out.clear();
    // Calls the encoder directly, which spares copying the batch and its items into a
    // ServerMessage.
    ServerEncoder{out}(batch);
}

// Writes a bare element without an array header, in the same form PackValue gives an Int. The
// matching header comes later from the EncodeStateBatch overload that takes itemCount.
void AppendInt32(Packet& out, std::int32_t v) {
    PacketStream st{&out};
    Packer(st).pack_int32(v);
}

void AppendValue(Packet& out, const Value& v) {
    PacketStream st{&out};
    Packer pk(st);
    PackValue(pk, st, v);
}

// itemCount is the number of encoded values, not of bytes or object entries: two AppendInt32 calls
// and one AppendValue make 3. It is not checked, and a wrong count makes the decoder run short or
// find trailing bytes. itemBytes must not be the same packet as out, which is cleared first.
void EncodeStateBatch(std::uint32_t tick, std::uint32_t baseDelta, std::uint32_t epoch, std::uint32_t itemCount,
                      const Packet& itemBytes, Packet& out) {
    out.clear();
    Writer w{out};
    w.Begin(MsgType::StateBatch, 5);
    w.pk.pack_uint32(tick);
    w.pk.pack_uint32(baseDelta);
    w.pk.pack_uint32(epoch);
    w.pk.pack_array(itemCount);
    out.insert(out.end(), itemBytes.begin(), itemBytes.end());
}

Packet EncodeCall(MsgType code, ViewId viewId, std::string_view method, const Values& args) {
    return EncodeCall(code, viewId, 0, method, args);
}

// The code should be Call or ServerCall, the two that the decoders read as a CallMessage.
Packet EncodeCall(MsgType code, ViewId viewId, std::uint32_t methodId, std::string_view method,
                  const Values& args) {
    Packet out;
    Writer{out}.Call(code, viewId, methodId, method, args);
    return out;
}

bool DecodeClientMessage(const std::uint8_t* data, std::size_t size, const Limits& limits, ClientMessage& out,
                         std::string& error) {
    return DecodeMessage(data, size, limits, error, [&](Reader& r, std::uint32_t fields, std::int64_t code) {
        switch (code) {
            case static_cast<int>(MsgType::Login):
                return ReadMessage<LoginMessage>(r, limits, fields, 4, "login", out);
            case static_cast<int>(MsgType::Call):
                return ReadMessage<CallMessage>(r, limits, fields, 4, "call", out);
            case static_cast<int>(MsgType::State): {
                // The fifth field, an acknowledgement, is optional.
                StateMessage m;
                std::uint32_t ack = 0;
                // Five fields are accepted as they are, and any other count is held against 4, so
                // 6 reports "state needs 4 fields, has 6". Past this check fields is 4 or 5, which
                // the later tests rely on.
                if (ExpectFields(r, fields, fields == 5 ? 5 : 4, "state") && ReadFields(r, limits, m) &&
                    (fields == 4 || r.Unsigned32(ack, "acknowledged tick"))) {
                    if (fields == 5) m.ack = ack;
                    out = std::move(m);
                }
                return;
            }
            case static_cast<int>(MsgType::SlotState): {
                SlotStateMessage m;
                std::uint32_t ack = 0;
                // The slot list has its own fixed bound instead of maxLayoutLetters, because one
                // vector letter spreads over several slots.
                if (ExpectFields(r, fields, fields == 5 ? 5 : 4, "slot state") && r.Unsigned32(m.viewId, "view id") &&
                    r.Signed64(m.senderTimeMs) && r.ValueList(m.slots, kMaxStateSlots, "state slots") &&
                    (fields == 4 || r.Unsigned32(ack, "acknowledged tick"))) {
                    if (fields == 5) m.ack = ack;
                    out = std::move(m);
                }
                return;
            }
            case static_cast<int>(MsgType::Ping):
                return ReadMessage<PingMessage>(r, limits, fields, 2, "ping", out);
            case static_cast<int>(MsgType::Ack):
                return ReadMessage<AckMessage>(r, limits, fields, 2, "ack", out);
            default:
                // Recording the failure is enough: DecodeMessage then skips the trailing bytes
                // check and returns this reason.
                r.Fail("unknown client message code " + std::to_string(code));
        }
    });
}

bool DecodeServerMessage(const std::uint8_t* data, std::size_t size, const Limits& limits, ServerMessage& out,
                         std::string& error) {
    return DecodeMessage(data, size, limits, error, [&](Reader& r, std::uint32_t fields, std::int64_t code) {
        switch (code) {
            case static_cast<int>(MsgType::Welcome):
                // The expected counts in this switch must equal those ServerEncoder passes to
                // Begin.
                return ReadMessage<WelcomeMessage>(r, limits, fields, 4, "welcome", out);
            case static_cast<int>(MsgType::Refuse):
                return ReadMessage<RefuseMessage>(r, limits, fields, 3, "refuse", out);
            case static_cast<int>(MsgType::Create):
                return ReadMessage<CreateMessage>(r, limits, fields, 7, "create", out);
            case static_cast<int>(MsgType::Destroy):
                return ReadMessage<DestroyMessage>(r, limits, fields, 2, "destroy", out);
            case static_cast<int>(MsgType::ServerCall):
                return ReadMessage<CallMessage>(r, limits, fields, 4, "call", out);
            case static_cast<int>(MsgType::StateBatch):
                return ReadMessage<StateBatchMessage>(r, limits, fields, 5, "state batch", out);
            case static_cast<int>(MsgType::Pong):
                return ReadMessage<PongMessage>(r, limits, fields, 3, "pong", out);
            default:
                r.Fail("unknown server message code " + std::to_string(code));
        }
    });
}

// The views point at string literals and stay valid for the whole run. The switch has no default,
// so compilers can warn about a missing enumerator; the return after it serves values cast from
// the wire.
std::string_view Describe(FailCode code) {
    switch (code) {
        case FailCode::FailedToConnect:
            return "failed to connect";
        case FailCode::ServerFull:
            return "server full";
        case FailCode::InvalidPassword:
            return "invalid password";
        case FailCode::VersionMismatch:
            return "version mismatch";
        case FailCode::LoginRejected:
            return "login rejected";
        case FailCode::ServerShuttingDown:
            return "server shutting down";
    }
    return "unknown failure";
}

std::string_view Describe(DisconnectCode code) {
    switch (code) {
        case DisconnectCode::None:
            // None stands for an end without any code from the server, hence the wording of a lost
            // connection.
            return "connection lost";
        case DisconnectCode::Normal:
            return "closed";
        case DisconnectCode::Kicked:
            return "kicked";
        case DisconnectCode::ServerShutdown:
            return "server shutdown";
        case DisconnectCode::Redirect:
            return "redirect";
        case DisconnectCode::LoginTimeout:
            return "login timeout";
        case DisconnectCode::SlowConsumer:
            return "slow consumer";
    }
    return "unknown code";
}

std::string_view Describe(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::LostConnection:
            return "lost connection";
        case DisconnectReason::Disconnected:
            return "disconnected";
        case DisconnectReason::Redirecting:
            return "redirecting";
    }
    return "unknown reason";
}

}  // namespace engine::net
