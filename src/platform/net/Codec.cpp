#include "platform/net/Codec.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <msgpack.hpp>

#include "platform/net/MsgpackReader.hpp"

namespace engine::net {
namespace {

using detail::kVec3ExtBytes;
using detail::kVec3ExtType;
using detail::Reader;

// ---------------------------------------------------------------------------------------------
// Encoding: the reference MessagePack packer writing into a byte vector.

struct PacketStream {
    Packet* out;
    void write(const char* data, std::size_t size) {
        if (size == 0) return;
        const std::size_t at = out->size();
        out->resize(at + size);
        std::memcpy(out->data() + at, data, size);
    }
};

using Packer = msgpack::packer<PacketStream>;

void PutFloatBigEndian(char* dst, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    dst[0] = static_cast<char>(bits >> 24);
    dst[1] = static_cast<char>(bits >> 16);
    dst[2] = static_cast<char>(bits >> 8);
    dst[3] = static_cast<char>(bits);
}

void PackString(Packer& pk, std::string_view s) {
    pk.pack_str(static_cast<std::uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}

void PackValue(Packer& pk, PacketStream& stream, const Value& v) {
    switch (v.Type()) {
        case ValueType::Bool:
            if (v.AsBool())
                pk.pack_true();
            else
                pk.pack_false();
            break;
        case ValueType::Int:
            pk.pack_int32(v.AsInt());
            break;
        case ValueType::Float: {
            // Always as float 32: the reference packer would write integral floats as integers.
            char body[5];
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
            pk.pack_bin(static_cast<std::uint32_t>(b.size()));
            pk.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<std::uint32_t>(b.size()));
            break;
        }
        case ValueType::Vec3: {
            const Vec3 p = v.AsVec3();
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

void PackValues(Packer& pk, PacketStream& stream, const Values& values) {
    pk.pack_array(static_cast<std::uint32_t>(values.size()));
    for (const Value& v : values) PackValue(pk, stream, v);
}

void PackCode(Packer& pk, MsgType t) {
    pk.pack_uint8(static_cast<std::uint8_t>(t));
}

struct ClientEncoder {
    Packer& pk;
    PacketStream& st;
    void operator()(const LoginMessage& m) const {
        pk.pack_array(3);
        PackCode(pk, MsgType::Login);
        PackString(pk, m.password);
        PackValues(pk, st, m.loginValues);
    }
    void operator()(const CallMessage& m) const {
        pk.pack_array(4);
        PackCode(pk, MsgType::Call);
        pk.pack_uint32(m.viewId);
        PackString(pk, m.method);
        PackValues(pk, st, m.args);
    }
    void operator()(const StateMessage& m) const {
        pk.pack_array(4);
        PackCode(pk, MsgType::State);
        pk.pack_uint32(m.viewId);
        pk.pack_int64(m.senderTimeMs);
        PackValues(pk, st, m.values);
    }
    void operator()(const PingMessage& m) const {
        pk.pack_array(2);
        PackCode(pk, MsgType::Ping);
        pk.pack_int64(m.clientTimeMs);
    }
    void operator()(const AckMessage& m) const {
        pk.pack_array(2);
        PackCode(pk, MsgType::Ack);
        pk.pack_uint32(m.tick);
    }
};

struct ServerEncoder {
    Packer& pk;
    PacketStream& st;
    void operator()(const WelcomeMessage& m) const {
        pk.pack_array(4);
        PackCode(pk, MsgType::Welcome);
        pk.pack_uint32(m.playerId);
        pk.pack_int64(m.serverTimeMs);
        pk.pack_uint32(m.tickMs);
    }
    void operator()(const RefuseMessage& m) const {
        pk.pack_array(3);
        PackCode(pk, MsgType::Refuse);
        pk.pack_uint32(static_cast<std::uint32_t>(m.code));
        PackString(pk, m.text);
    }
    void operator()(const CreateMessage& m) const {
        pk.pack_array(7);
        PackCode(pk, MsgType::Create);
        pk.pack_uint32(m.viewId);
        pk.pack_uint32(m.streamSlot);
        pk.pack_uint32(m.ownerId);
        PackString(pk, m.templateName);
        PackValues(pk, st, m.initialData);
        PackString(pk, m.stateLayout);
    }
    void operator()(const DestroyMessage& m) const {
        pk.pack_array(2);
        PackCode(pk, MsgType::Destroy);
        pk.pack_uint32(m.viewId);
    }
    void operator()(const CallMessage& m) const {
        pk.pack_array(4);
        PackCode(pk, MsgType::ServerCall);
        pk.pack_uint32(m.viewId);
        PackString(pk, m.method);
        PackValues(pk, st, m.args);
    }
    void operator()(const StateBatchMessage& m) const {
        pk.pack_array(5);
        PackCode(pk, MsgType::StateBatch);
        pk.pack_uint32(m.tick);
        pk.pack_uint32(m.baseDelta);
        pk.pack_uint32(m.epoch);
        PackValues(pk, st, m.items);
    }
    void operator()(const PongMessage& m) const {
        pk.pack_array(3);
        PackCode(pk, MsgType::Pong);
        pk.pack_int64(m.clientTimeMs);
        pk.pack_int64(m.serverTimeMs);
    }
};

bool BeginMessage(Reader& r, std::uint32_t& fields, std::int64_t& code) {
    if (!r.ArrayHeader(fields)) return false;
    if (fields == 0) return r.Fail("empty message");
    return r.Integer(code);
}

bool Finish(Reader& r, std::string& error) {
    if (r.Error().empty() && !r.AtEnd()) r.Fail("trailing bytes");
    if (!r.Error().empty()) {
        error = r.Error();
        return false;
    }
    return true;
}

bool ExpectFields(Reader& r, std::uint32_t fields, std::uint32_t expected, const char* name) {
    if (fields != expected)
        return r.Fail(std::string(name) + " needs " + std::to_string(expected) + " fields, has " +
                      std::to_string(fields));
    return true;
}

bool CheckSize(std::size_t size, const Limits& limits, std::string& error) {
    if (size > limits.maxMessageBytes) {
        error = "message of " + std::to_string(size) + " bytes exceeds the limit of " +
                std::to_string(limits.maxMessageBytes);
        return false;
    }
    return true;
}

}  // namespace

Packet Encode(const ClientMessage& message) {
    Packet out;
    PacketStream stream{&out};
    Packer pk(stream);
    std::visit(ClientEncoder{pk, stream}, message);
    return out;
}

Packet Encode(const ServerMessage& message) {
    Packet out;
    PacketStream stream{&out};
    Packer pk(stream);
    std::visit(ServerEncoder{pk, stream}, message);
    return out;
}

void EncodeStateBatch(const StateBatchMessage& batch, Packet& out) {
    out.clear();
    PacketStream stream{&out};
    Packer pk(stream);
    ServerEncoder{pk, stream}(batch);
}

Packet EncodeCall(MsgType code, ViewId viewId, std::string_view method, const Values& args) {
    Packet out;
    PacketStream stream{&out};
    Packer pk(stream);
    pk.pack_array(4);
    PackCode(pk, code);
    pk.pack_uint32(viewId);
    PackString(pk, method);
    PackValues(pk, stream, args);
    return out;
}

bool DecodeClientMessage(const std::uint8_t* data, std::size_t size, const Limits& limits, ClientMessage& out,
                         std::string& error) {
    if (!CheckSize(size, limits, error)) return false;
    Reader r(data, size, limits);
    std::uint32_t fields = 0;
    std::int64_t code = 0;
    if (!BeginMessage(r, fields, code)) return Finish(r, error);
    switch (code) {
        case static_cast<int>(MsgType::Login): {
            LoginMessage m;
            if (ExpectFields(r, fields, 3, "login") &&
                r.String(m.password, limits.maxPasswordBytes, "the password") &&
                r.ValueList(m.loginValues, limits.maxValues, "login values"))
                out = std::move(m);
            break;
        }
        case static_cast<int>(MsgType::Call): {
            CallMessage m;
            if (ExpectFields(r, fields, 4, "call") && r.Unsigned32(m.viewId, "view id") &&
                r.String(m.method, limits.maxNameBytes, "the method name") &&
                r.ValueList(m.args, limits.maxValues, "arguments"))
                out = std::move(m);
            break;
        }
        case static_cast<int>(MsgType::State): {
            StateMessage m;
            if (ExpectFields(r, fields, 4, "state") && r.Unsigned32(m.viewId, "view id") &&
                r.Signed64(m.senderTimeMs) && r.ValueList(m.values, limits.maxLayoutLetters, "state values"))
                out = std::move(m);
            break;
        }
        case static_cast<int>(MsgType::Ping): {
            PingMessage m;
            if (ExpectFields(r, fields, 2, "ping") && r.Signed64(m.clientTimeMs)) out = m;
            break;
        }
        case static_cast<int>(MsgType::Ack): {
            AckMessage m;
            if (ExpectFields(r, fields, 2, "ack") && r.Unsigned32(m.tick, "tick")) out = m;
            break;
        }
        default:
            r.Fail("unknown client message code " + std::to_string(code));
            break;
    }
    return Finish(r, error);
}

bool DecodeServerMessage(const std::uint8_t* data, std::size_t size, const Limits& limits, ServerMessage& out,
                         std::string& error) {
    if (!CheckSize(size, limits, error)) return false;
    Reader r(data, size, limits);
    std::uint32_t fields = 0;
    std::int64_t code = 0;
    if (!BeginMessage(r, fields, code)) return Finish(r, error);
    switch (code) {
        case static_cast<int>(MsgType::Welcome): {
            WelcomeMessage m;
            if (ExpectFields(r, fields, 4, "welcome") && r.Unsigned32(m.playerId, "player id") &&
                r.Signed64(m.serverTimeMs) && r.Unsigned32(m.tickMs, "tick length"))
                out = m;
            break;
        }
        case static_cast<int>(MsgType::Refuse): {
            RefuseMessage m;
            std::uint32_t c = 0;
            if (ExpectFields(r, fields, 3, "refuse") && r.Unsigned32(c, "fail code") &&
                r.String(m.text, limits.maxStringBytes, "the refusal text")) {
                m.code = static_cast<FailCode>(c);
                out = std::move(m);
            }
            break;
        }
        case static_cast<int>(MsgType::Create): {
            CreateMessage m;
            if (ExpectFields(r, fields, 7, "create") && r.Unsigned32(m.viewId, "view id") &&
                r.Unsigned32(m.streamSlot, "stream slot") && r.Unsigned32(m.ownerId, "owner id") &&
                r.String(m.templateName, limits.maxNameBytes, "the template name") &&
                r.ValueList(m.initialData, limits.maxValues, "initial data values") &&
                r.String(m.stateLayout, limits.maxLayoutLetters, "the state layout"))
                out = std::move(m);
            break;
        }
        case static_cast<int>(MsgType::Destroy): {
            DestroyMessage m;
            if (ExpectFields(r, fields, 2, "destroy") && r.Unsigned32(m.viewId, "view id")) out = m;
            break;
        }
        case static_cast<int>(MsgType::ServerCall): {
            CallMessage m;
            if (ExpectFields(r, fields, 4, "call") && r.Unsigned32(m.viewId, "view id") &&
                r.String(m.method, limits.maxNameBytes, "the method name") &&
                r.ValueList(m.args, limits.maxValues, "arguments"))
                out = std::move(m);
            break;
        }
        case static_cast<int>(MsgType::StateBatch): {
            StateBatchMessage m;
            if (ExpectFields(r, fields, 5, "state batch") && r.Unsigned32(m.tick, "tick") &&
                r.Unsigned32(m.baseDelta, "base delta") && r.Unsigned32(m.epoch, "epoch") &&
                r.ValueList(m.items, limits.maxBatchItems, "batch items"))
                out = std::move(m);
            break;
        }
        case static_cast<int>(MsgType::Pong): {
            PongMessage m;
            if (ExpectFields(r, fields, 3, "pong") && r.Signed64(m.clientTimeMs) &&
                r.Signed64(m.serverTimeMs))
                out = m;
            break;
        }
        default:
            r.Fail("unknown server message code " + std::to_string(code));
            break;
    }
    return Finish(r, error);
}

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
