#include "platform/net/Codec.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include <msgpack.hpp>

namespace engine::net {
namespace {

constexpr std::int8_t kVec3ExtType = 1;
constexpr std::size_t kVec3ExtBytes = 12;

// ---------------------------------------------------------------------------------------------
// Encoding: the reference MessagePack packer writing into a byte vector.

struct PacketStream {
    Packet* out;
    void write(const char* data, std::size_t size) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(data);
        out->insert(out->end(), p, p + size);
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
        case ValueType::Int: pk.pack_int32(v.AsInt()); break;
        case ValueType::Float: {
            // Always as float 32: the reference packer would write integral floats as integers.
            char body[5];
            body[0] = static_cast<char>(0xca);
            PutFloatBigEndian(body + 1, v.AsFloat());
            stream.write(body, sizeof body);
            break;
        }
        case ValueType::String: PackString(pk, v.AsString()); break;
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

void PackCode(Packer& pk, MsgType t) { pk.pack_uint8(static_cast<std::uint8_t>(t)); }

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

// ---------------------------------------------------------------------------------------------
// Decoding: a small strict reader over the subset of MessagePack the protocol uses. Every
// length is checked against the bytes that remain before anything is allocated, so a short
// message cannot make the reader reserve large buffers.

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, const Limits& limits)
        : p_(data), n_(size), limits_(limits) {}

    const std::string& Error() const { return error_; }
    bool AtEnd() const { return pos_ == n_; }

    bool Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(pos_);
        return false;
    }

    bool ArrayHeader(std::uint32_t& count) {
        std::uint8_t m = 0;
        if (!Byte(m)) return false;
        if (m >= 0x90 && m <= 0x9f) {
            count = m & 0x0f;
        } else if (m == 0xdc) {
            std::uint64_t c = 0;
            if (!BigEndian(2, c)) return false;
            count = static_cast<std::uint32_t>(c);
        } else if (m == 0xdd) {
            std::uint64_t c = 0;
            if (!BigEndian(4, c)) return false;
            count = static_cast<std::uint32_t>(c);
        } else {
            --pos_;
            return Fail("expected an array");
        }
        // Every element takes at least one byte.
        if (count > n_ - pos_) return Fail("array longer than the message");
        return true;
    }

    bool Integer(std::int64_t& out) {
        std::uint8_t m = 0;
        if (!Byte(m)) return false;
        std::uint64_t u = 0;
        if (m <= 0x7f) {
            out = m;
            return true;
        }
        if (m >= 0xe0) {
            out = static_cast<std::int8_t>(m);
            return true;
        }
        switch (m) {
            case 0xcc: if (!BigEndian(1, u)) return false; out = static_cast<std::int64_t>(u); return true;
            case 0xcd: if (!BigEndian(2, u)) return false; out = static_cast<std::int64_t>(u); return true;
            case 0xce: if (!BigEndian(4, u)) return false; out = static_cast<std::int64_t>(u); return true;
            case 0xcf:
                if (!BigEndian(8, u)) return false;
                if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return Fail("integer too large");
                out = static_cast<std::int64_t>(u);
                return true;
            case 0xd0: if (!BigEndian(1, u)) return false; out = static_cast<std::int8_t>(u); return true;
            case 0xd1: if (!BigEndian(2, u)) return false; out = static_cast<std::int16_t>(u); return true;
            case 0xd2: if (!BigEndian(4, u)) return false; out = static_cast<std::int32_t>(u); return true;
            case 0xd3: if (!BigEndian(8, u)) return false; out = static_cast<std::int64_t>(u); return true;
            default: --pos_; return Fail("expected an integer");
        }
    }

    bool Unsigned32(std::uint32_t& out, const char* what) {
        std::int64_t v;
        if (!Integer(v)) return false;
        if (v < 0 || v > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
            return Fail(std::string(what) + " out of range");
        out = static_cast<std::uint32_t>(v);
        return true;
    }

    bool Signed64(std::int64_t& out) { return Integer(out); }

    bool String(std::string& out, std::size_t maxBytes, const char* what) {
        std::uint8_t m = 0;
        if (!Byte(m)) return false;
        std::uint64_t len = 0;
        if (m >= 0xa0 && m <= 0xbf) {
            len = m & 0x1f;
        } else if (m == 0xd9 || m == 0xda || m == 0xdb) {
            if (!BigEndian(m == 0xd9 ? 1 : m == 0xda ? 2 : 4, len)) return false;
        } else {
            --pos_;
            return Fail(std::string("expected a string for ") + what);
        }
        return StringBody(out, len, maxBytes, what);
    }

    bool Value(engine::net::Value& out) {
        std::uint8_t m = 0;
        if (!Peek(m)) return false;
        if (m <= 0x7f || m >= 0xe0 || (m >= 0xcc && m <= 0xd3)) {
            std::int64_t i;
            if (!Integer(i)) return false;
            if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
                return Fail("int value outside 32 bits");
            out = engine::net::Value(static_cast<std::int32_t>(i));
            return true;
        }
        if (m >= 0xa0 && m <= 0xbf) {
            std::string s;
            if (!String(s, limits_.maxStringBytes, "a value")) return false;
            out = engine::net::Value(std::move(s));
            return true;
        }
        ++pos_;
        switch (m) {
            case 0xc2: out = engine::net::Value(false); return true;
            case 0xc3: out = engine::net::Value(true); return true;
            case 0xca: {
                std::uint64_t bits = 0;
                if (!BigEndian(4, bits)) return false;
                const std::uint32_t b32 = static_cast<std::uint32_t>(bits);
                float f;
                std::memcpy(&f, &b32, sizeof f);
                if (!std::isfinite(f)) return Fail("non-finite float");
                out = engine::net::Value(f);
                return true;
            }
            case 0xcb: {
                std::uint64_t bits = 0;
                if (!BigEndian(8, bits)) return false;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                    return Fail("float outside 32-bit range");
                out = engine::net::Value(d);
                return true;
            }
            case 0xd9:
            case 0xda:
            case 0xdb: {
                --pos_;
                std::string s;
                if (!String(s, limits_.maxStringBytes, "a value")) return false;
                out = engine::net::Value(std::move(s));
                return true;
            }
            case 0xc4:
            case 0xc5:
            case 0xc6: {
                std::uint64_t len = 0;
                if (!BigEndian(m == 0xc4 ? 1 : m == 0xc5 ? 2 : 4, len)) return false;
                if (len > limits_.maxBytesLength) return Fail("byte string too long");
                if (len > n_ - pos_) return Fail("byte string longer than the message");
                Bytes b(p_ + pos_, p_ + pos_ + len);
                pos_ += static_cast<std::size_t>(len);
                out = engine::net::Value(std::move(b));
                return true;
            }
            case 0xc7: {
                std::uint64_t len = 0, type = 0;
                if (!BigEndian(1, len) || !BigEndian(1, type)) return false;
                if (static_cast<std::int8_t>(type) != kVec3ExtType || len != kVec3ExtBytes)
                    return Fail("unknown extension value");
                if (n_ - pos_ < kVec3ExtBytes) return Fail("truncated vector");
                float c[3];
                for (float& f : c) {
                    std::uint64_t bits = 0;
                    BigEndian(4, bits);
                    const std::uint32_t b32 = static_cast<std::uint32_t>(bits);
                    std::memcpy(&f, &b32, sizeof f);
                    if (!std::isfinite(f)) return Fail("non-finite vector component");
                }
                out = engine::net::Value(Vec3{c[0], c[1], c[2]});
                return true;
            }
            default: --pos_; return Fail("value of an unsupported kind");
        }
    }

    bool ValueList(Values& out, std::size_t maxValues, const char* what) {
        std::uint32_t count;
        if (!ArrayHeader(count)) return false;
        if (count > maxValues) return Fail(std::string("too many ") + what);
        out.clear();
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            engine::net::Value v;
            if (!Value(v)) return false;
            out.push_back(std::move(v));
        }
        return true;
    }

private:
    bool Byte(std::uint8_t& b) {
        if (pos_ >= n_) return Fail("truncated message");
        b = p_[pos_++];
        return true;
    }
    bool Peek(std::uint8_t& b) {
        if (pos_ >= n_) return Fail("truncated message");
        b = p_[pos_];
        return true;
    }
    bool BigEndian(std::size_t bytes, std::uint64_t& out) {
        if (n_ - pos_ < bytes) return Fail("truncated message");
        out = 0;
        for (std::size_t i = 0; i < bytes; ++i) out = (out << 8) | p_[pos_++];
        return true;
    }
    bool StringBody(std::string& out, std::uint64_t len, std::size_t maxBytes, const char* what) {
        if (len > maxBytes) return Fail(std::string("string too long for ") + what);
        if (len > n_ - pos_) return Fail("string longer than the message");
        out.assign(reinterpret_cast<const char*>(p_ + pos_), static_cast<std::size_t>(len));
        pos_ += static_cast<std::size_t>(len);
        if (!IsValidUtf8(out)) return Fail(std::string("invalid UTF-8 in ") + what);
        return true;
    }

    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t pos_ = 0;
    const Limits& limits_;
    std::string error_;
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
            if (ExpectFields(r, fields, 3, "login") && r.String(m.password, limits.maxPasswordBytes, "the password") &&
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
        default: r.Fail("unknown client message code " + std::to_string(code)); break;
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
            if (ExpectFields(r, fields, 3, "pong") && r.Signed64(m.clientTimeMs) && r.Signed64(m.serverTimeMs))
                out = m;
            break;
        }
        default: r.Fail("unknown server message code " + std::to_string(code)); break;
    }
    return Finish(r, error);
}

std::string_view Describe(FailCode code) {
    switch (code) {
        case FailCode::FailedToConnect: return "failed to connect";
        case FailCode::ServerFull: return "server full";
        case FailCode::InvalidPassword: return "invalid password";
        case FailCode::VersionMismatch: return "version mismatch";
        case FailCode::LoginRejected: return "login rejected";
        case FailCode::ServerShuttingDown: return "server shutting down";
    }
    return "unknown failure";
}

std::string_view Describe(DisconnectCode code) {
    switch (code) {
        case DisconnectCode::None: return "connection lost";
        case DisconnectCode::Normal: return "closed";
        case DisconnectCode::Kicked: return "kicked";
        case DisconnectCode::ServerShutdown: return "server shutdown";
        case DisconnectCode::Redirect: return "redirect";
        case DisconnectCode::LoginTimeout: return "login timeout";
        case DisconnectCode::SlowConsumer: return "slow consumer";
    }
    return "unknown code";
}

std::string_view Describe(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::LostConnection: return "lost connection";
        case DisconnectReason::Disconnected: return "disconnected";
        case DisconnectReason::Redirecting: return "redirecting";
    }
    return "unknown reason";
}

}  // namespace engine::net
