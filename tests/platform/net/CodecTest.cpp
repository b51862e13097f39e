// Encoding and strict decoding of the protocol's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <msgpack.hpp>
#include <ostream>

#include "platform/net/CallNames.hpp"
#include "platform/net/Codec.hpp"

namespace engine::net {
namespace {

// Runs the message codec in both directions: messages are encoded, decoded under the limits of
// their sender and compared field by field, while hand-built bytes check which foreign encodings
// are accepted and which packets are refused for what reason. The value list built here feeds the
// call and object-creation tests; its integers sit where MessagePack changes width (127, 128, -33)
// and at both ends of 32 bits. RoundTrip does the shared work, and its client and server wrappers
// supply the matching decoder and limits. The refusal table assembles its packets from the small
// byte helpers defined before it.
Values AllKinds() {
    return {Value(true),
            Value(false),
            Value(0),
            Value(-1),
            Value(127),
            Value(128),
            Value(-33),
            Value(std::numeric_limits<std::int32_t>::max()),
            Value(std::numeric_limits<std::int32_t>::min()),
            Value(2.5f),
            Value(-0.0f),
            Value(""),
            Value("ünïcödé ✓"),
            Value(std::string(300, 'x')),
            Value(Bytes{0, 1, 255}),
            Value(Vec3{1.5f, -2.25f, 1e-3f})};
}

// Encodes m as a Message, decodes it under limits and checks that the same kind came back.
template <class Message, class M, class Decoder>
M RoundTrip(const M& m, Decoder decode, const Limits& limits) {
    // Wrapping m in the variant first picks the direction. That matters for CallMessage, which
    // belongs to both variants but has a different message code in each.
    const Packet bytes = Encode(Message(m));
    Message out;
    std::string error;
    EXPECT_TRUE(decode(bytes.data(), bytes.size(), limits, out, error)) << error;
    EXPECT_TRUE(std::holds_alternative<M>(out));
    // std::get would throw on the wrong kind. The mismatch is already recorded by the check above,
    // so a default M lets the test carry on and report its other comparisons.
    return std::holds_alternative<M>(out) ? std::get<M>(out) : M{};
}

template <class M>
M RoundTripClient(const M& m) {
    // Only the variant type is spelled out; M and the decoder's type are deduced from the
    // arguments.
    return RoundTrip<ClientMessage>(m, DecodeClientMessage, Limits::FromClient());
}

template <class M>
M RoundTripServer(const M& m) {
    return RoundTrip<ServerMessage>(m, DecodeServerMessage, Limits::FromServer());
}

TEST(Codec, ClientMessagesSurviveEncodingUnchanged) {
    // 0xdeadbeef is above the largest signed 32-bit integer, so callTable comes back equal only if
    // it is handled as unsigned.
    const LoginMessage login =
        RoundTripClient(LoginMessage{"pw", {Value("1"), Value("n"), Value(3)}, 0xdeadbeefu});
    EXPECT_EQ(login.password, "pw");
    EXPECT_EQ(login.loginValues, (Values{Value("1"), Value("n"), Value(3)}));
    EXPECT_EQ(login.callTable, 0xdeadbeefu);

    const CallMessage call = RoundTripClient(CallMessage{77, "NetworkSpecial", AllKinds()});
    EXPECT_EQ(call.viewId, 77u);
    EXPECT_EQ(call.method, "NetworkSpecial");
    // A call sent by name decodes with methodId 0, so exactly one of method and methodId tells the
    // receiver what to run.
    EXPECT_EQ(call.methodId, 0u);
    EXPECT_EQ(call.args, AllKinds());
    // A numbered call carries the number instead of the name: one byte for the first 127.
    const CallMessage numbered = RoundTripClient(CallMessage{77, "", {Value(2)}, 41});
    EXPECT_EQ(numbered.methodId, 41u);
    EXPECT_TRUE(numbered.method.empty());
    EXPECT_EQ(numbered.args, Values{Value(2)});
    // Byte by byte: 0x94 array of four, 0x02 the call code, 0x4d view 77, 0x29 method 41, 0x91
    // array of one argument, 0x02 the value 2. The name is passed as well but not written, because
    // the number is not 0.
    EXPECT_EQ(EncodeCall(MsgType::Call, 77, 41, "NetworkSpecial", {Value(2)}),
              (Packet{0x94, 0x02, 0x4d, 0x29, 0x91, 0x02}));
    // The upper bound is inclusive: kMaxIds itself is still a valid number.
    EXPECT_EQ(RoundTripClient(CallMessage{7, "", {}, CallNames::kMaxIds}).methodId, CallNames::kMaxIds);

    // The view id lies beyond the signed 32-bit range and the sender time is negative, so the two
    // fields need different signedness.
    const StateMessage state =
        RoundTripClient(StateMessage{4'000'000'000u, -5, {Value(Vec3{1, 2, 3}), Value("I"), Value(0.5f)}, {}});
    EXPECT_EQ(state.viewId, 4'000'000'000u);
    EXPECT_EQ(state.senderTimeMs, -5);
    EXPECT_EQ(state.values.size(), 3u);
    EXPECT_FALSE(state.ack.has_value()) << "a state without a fifth field carries no acknowledgement";
    EXPECT_EQ(RoundTripClient(StateMessage{20, 61250, {Value(1.0f)}, 1226u}).ack, std::optional<std::uint32_t>(1226u));
    // The fields look like those of StateMessage, but this is a kind of its own; RoundTrip checks
    // that the decoder returned this alternative and not the other.
    const SlotStateMessage slots = RoundTripClient(SlotStateMessage{20, 61250, {Value(150), Value(-3), Value("R")}, 7u});
    EXPECT_EQ(slots.slots, (Values{Value(150), Value(-3), Value("R")}));
    EXPECT_EQ(slots.ack, std::optional<std::uint32_t>(7u));
    EXPECT_FALSE(RoundTripClient(SlotStateMessage{20, 0, {Value(1)}, std::nullopt}).ack.has_value());

    // This time does not fit in 32 bits. Clock fields are 64 bits wide, whereas integer arguments
    // beyond 32 bits are refused.
    EXPECT_EQ(RoundTripClient(PingMessage{1234567890123}).clientTimeMs, 1234567890123);
    EXPECT_EQ(RoundTripClient(AckMessage{99}).tick, 99u);
}

TEST(Codec, ServerMessagesSurviveEncodingUnchanged) {
    const WelcomeMessage w = RoundTripServer(WelcomeMessage{42, 123456, 50});
    EXPECT_EQ(w.playerId, 42u);
    EXPECT_EQ(w.serverTimeMs, 123456);

    const RefuseMessage r = RoundTripServer(RefuseMessage{FailCode::ServerFull, "full"});
    EXPECT_EQ(r.code, FailCode::ServerFull);
    EXPECT_EQ(r.text, "full");

    const CreateMessage c = RoundTripServer(CreateMessage{20, 3, 7, "Fighter", AllKinds(), "vvsf"});
    EXPECT_EQ(c.viewId, 20u);
    EXPECT_EQ(c.streamSlot, 3u);
    EXPECT_EQ(c.ownerId, 7u);
    EXPECT_EQ(c.templateName, "Fighter");
    EXPECT_EQ(c.initialData, AllKinds());
    EXPECT_EQ(c.stateLayout, "vvsf");

    EXPECT_EQ(RoundTripServer(DestroyMessage{20}).viewId, 20u);

    const StateBatchMessage b =
        RoundTripServer(StateBatchMessage{9, 2, 65535, {Value(0), Value(5), Value(3)}});
    EXPECT_EQ(b.tick, 9u);
    EXPECT_EQ(b.baseDelta, 2u);
    EXPECT_EQ(b.epoch, 65535u);
    EXPECT_EQ(b.items.size(), 3u);

    const PongMessage p = RoundTripServer(PongMessage{-1, 2});
    EXPECT_EQ(p.clientTimeMs, -1);
    EXPECT_EQ(p.serverTimeMs, 2);
}

TEST(Codec, ServerCallsUseTheirOwnCode) {
    // This overload takes no method number, so the call travels by name.
    const Packet bytes = EncodeCall(MsgType::ServerCall, 1, "ServerList", {Value("[]")});
    ServerMessage out;
    std::string error;
    ASSERT_TRUE(DecodeServerMessage(bytes.data(), bytes.size(), Limits::FromServer(), out, error)) << error;
    ASSERT_TRUE(std::holds_alternative<CallMessage>(out));
    EXPECT_EQ(std::get<CallMessage>(out).method, "ServerList");
    // The same bytes are not a client message.
    ClientMessage c;
    EXPECT_FALSE(DecodeClientMessage(bytes.data(), bytes.size(), Limits::FromClient(), c, error));
}

// What we write is standard MessagePack: the reference unpacker reads it with the same meaning.
TEST(Codec, EncodingIsReadableByTheReferenceUnpacker) {
    const Packet bytes = Encode(
        ClientMessage(CallMessage{5, "Flip", {Value(-1), Value(0.25f), Value("a"), Value(Vec3{1, 2, 3})}}));
    // The handle owns the memory behind o and args, so it has to outlive both references.
    msgpack::object_handle oh = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const msgpack::object& o = oh.get();
    // via is a union whose array member means something only for this type, so a mismatch must
    // stop the test before the elements are read.
    ASSERT_EQ(o.type, msgpack::type::ARRAY);
    ASSERT_EQ(o.via.array.size, 4u);
    EXPECT_EQ(o.via.array.ptr[0].as<int>(), 2);
    EXPECT_EQ(o.via.array.ptr[1].as<int>(), 5);
    EXPECT_EQ(o.via.array.ptr[2].as<std::string>(), "Flip");
    const msgpack::object& args = o.via.array.ptr[3];
    ASSERT_EQ(args.via.array.size, 4u);
    EXPECT_EQ(args.via.array.ptr[0].as<int>(), -1);
    EXPECT_EQ(args.via.array.ptr[1].type, msgpack::type::FLOAT32);
    EXPECT_FLOAT_EQ(args.via.array.ptr[1].as<float>(), 0.25f);
    EXPECT_EQ(args.via.array.ptr[2].as<std::string>(), "a");
    // A Vec3 travels as extension type 1 with 12 bytes of payload, which is three 4-byte floats.
    ASSERT_EQ(args.via.array.ptr[3].type, msgpack::type::EXT);
    EXPECT_EQ(args.via.array.ptr[3].via.ext.type(), 1);
    EXPECT_EQ(args.via.array.ptr[3].via.ext.size, 12u);
}

// Other writers choose other representations (wide ints, doubles); they must read the same.
TEST(Codec, AcceptsEveryStandardRepresentationOfANumber) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    // The outer array holds code, view id, method and arguments. The pack_fix calls keep the
    // stated width, where plain pack would shrink a small number such as 2 to a single byte.
    pk.pack_array(4);
    pk.pack_fix_uint64(2);  // message code as a 9-byte integer
    pk.pack_fix_int32(7);   // view id as a signed 32-bit integer
    pk.pack(std::string("M"));
    pk.pack_array(3);
    pk.pack_fix_int64(-5);
    pk.pack_double(1.5);
    pk.pack_fix_uint16(300);
    ClientMessage out;
    std::string error;
    ASSERT_TRUE(DecodeClientMessage(reinterpret_cast<const std::uint8_t*>(buf.data()), buf.size(),
                                    Limits::FromClient(), out, error))
        << error;
    const CallMessage& m = std::get<CallMessage>(out);
    EXPECT_EQ(m.viewId, 7u);
    // 1.5 is exact both as a double and as a float, so the narrowed value can be compared for
    // equality.
    EXPECT_EQ(m.args, (Values{Value(-5), Value(1.5f), Value(300)}));
}

// One packet the client-message decoder must refuse. Matching a piece of the explanation ties the
// row to the check it is meant for; being refused for some other cause fails the test.
struct Hostile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // part of the decoder's explanation
};

// Lets gtest show a failing row by name instead of dumping the struct's bytes.
void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

// Builds [2, 1, "M", [value]] around the bytes of one argument value.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    // a is this call's own copy, so appending to it does not change the caller's bytes.
    for (std::uint8_t x : b) a.push_back(x);
    return a;
}

// arg has to be exactly one encoded value, because 0x91 announces a single argument. Bytes left
// over after a valid value would be refused as trailing bytes instead of for the reason under
// test.
std::vector<std::uint8_t> CallWithArg(const std::vector<std::uint8_t>& arg) {
    return Concat({0x94, 0x02, 0x01, 0xa1, 'M', 0x91}, arg);
}

class DecoderRefuses : public ::testing::TestWithParam<Hostile> {};

// Runs once per table row. The limits are the ones a server applies to client input, so length
// rows depend on Limits::FromClient.
TEST_P(DecoderRefuses, HostileClientInput) {
    const Hostile& h = GetParam();
    ClientMessage out;
    std::string error;
    EXPECT_FALSE(DecodeClientMessage(h.bytes.data(), h.bytes.size(), Limits::FromClient(), out, error));
    EXPECT_NE(error.find(h.reason), std::string::npos) << "reason was: " << error;
}

// The round parentheses select the constructor taking a count and a fill byte; braces would mean a
// list of two elements.
std::vector<std::uint8_t> Repeat(std::uint8_t b, std::size_t n) {
    return std::vector<std::uint8_t>(n, b);
}

// Builds a MessagePack string of n letters with a 3-byte header. The length goes in high byte
// first: 5000 is 0x1388, so the packet starts 0xda 0x13 0x88. Only 16 bits are stored, so n must
// not exceed 65535.
std::vector<std::uint8_t> LongString(std::size_t n) {
    std::vector<std::uint8_t> b(3 + n, 'a');
    b[0] = 0xda;  // str 16: two length bytes follow
    b[1] = static_cast<std::uint8_t>(n >> 8);
    b[2] = static_cast<std::uint8_t>(n);
    return b;
}

// Some rows worked out: Truncated has 0xa5 promising 5 string bytes with one left; ViewIdNegative
// uses 0xff, which is -1; MethodNumberPastTheTable sends 65536; ArrayLongerThanMessage announces
// 2147483647 elements with no bytes behind them; IntBeyond32Bits is 2147483648, one more than
// fits; InvalidUtf8 follows the lead byte 0xc3 with 0x28, which is no continuation byte. The
// lambda turns the row name into the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoderRefuses,
    ::testing::Values(
        Hostile{"Empty", {}, "truncated"}, Hostile{"NotAnArray", {0x02}, "expected an array"},
        Hostile{"EmptyArray", {0x90}, "empty message"},
        Hostile{"UnknownCode", {0x91, 0x63}, "unknown client message code"},
        Hostile{"ServerCodeFromClient", {0x92, 0x43, 0x01}, "unknown client message code"},
        Hostile{"WrongFieldCount", {0x93, 0x02, 0x01, 0xa1}, "needs 4 fields"},
        Hostile{"Truncated", {0x94, 0x02, 0x01, 0xa5, 'a'}, "longer than the message"},
        Hostile{"TrailingBytes", {0x92, 0x05, 0x01, 0x00}, "trailing bytes"},
        Hostile{"ViewIdNegative", {0x94, 0x02, 0xff, 0xa1, 'M', 0x90}, "view id out of range"},
        Hostile{"ViewIdNotInt", {0x94, 0x02, 0xa1, 'x', 0xa1, 'M', 0x90}, "expected an integer"},
        Hostile{"MethodNeitherNameNorNumber", {0x94, 0x02, 0x01, 0xc3, 0x90}, "expected an integer"},
        Hostile{"MethodNumberZero", {0x94, 0x02, 0x01, 0x00, 0x90}, "method number out of range"},
        Hostile{"MethodNumberNegative", {0x94, 0x02, 0x01, 0xff, 0x90}, "method number out of range"},
        Hostile{"MethodNumberPastTheTable", {0x94, 0x02, 0x01, 0xce, 0x00, 0x01, 0x00, 0x00, 0x90},
                "method number out of range"},
        Hostile{"LoginWithoutCallTable", {0x93, 0x01, 0xa0, 0x90}, "login needs 4 fields"},
        Hostile{"MethodTooLong", Concat({0x94, 0x02, 0x01, 0xd9, 40}, Concat(Repeat('m', 40), {0x90})),
                "string too long"},
        Hostile{"ArgsNotArray", {0x94, 0x02, 0x01, 0xa1, 'M', 0x05}, "expected an array"},
        Hostile{"TooManyArgs", Concat({0x94, 0x02, 0x01, 0xa1, 'M', 0xdc, 0x00, 17}, Repeat(0x00, 17)),
                "too many"},
        Hostile{"ArrayLongerThanMessage",
                {0x94, 0x02, 0x01, 0xa1, 'M', 0xdd, 0x7f, 0xff, 0xff, 0xff},
                "array longer"},
        Hostile{"NilValue", CallWithArg({0xc0}), "unsupported kind"},
        Hostile{"MapValue", CallWithArg({0x80}), "unsupported kind"},
        Hostile{"NestedArrayValue", CallWithArg({0x91, 0x01}), "unsupported kind"},
        Hostile{"UnknownExtension", CallWithArg({0xd4, 0x05, 0x00}), "unsupported kind"},
        Hostile{"VectorOfWrongSize", CallWithArg({0xc7, 0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}),
                "unknown extension"},
        Hostile{"NaNFloat", CallWithArg({0xca, 0x7f, 0xc0, 0x00, 0x00}), "non-finite"},
        Hostile{"InfiniteDouble", CallWithArg({0xcb, 0x7f, 0xf0, 0, 0, 0, 0, 0, 0}), "outside 32-bit range"},
        Hostile{"HugeDouble", CallWithArg({0xcb, 0x7f, 0xe0, 0, 0, 0, 0, 0, 0}), "outside 32-bit range"},
        Hostile{"NaNInVector", CallWithArg({0xc7, 0x0c, 0x01, 0x7f, 0xc0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                "non-finite"},
        Hostile{"IntBeyond32Bits", CallWithArg({0xce, 0x80, 0x00, 0x00, 0x00}), "outside 32 bits"},
        Hostile{"UintBeyond64BitSigned", CallWithArg({0xcf, 0xff, 0, 0, 0, 0, 0, 0, 0}), "integer too large"},
        Hostile{"InvalidUtf8", CallWithArg({0xa2, 0xc3, 0x28}), "invalid UTF-8"},
        Hostile{"OverlongUtf8", CallWithArg({0xa2, 0xc0, 0xaf}), "invalid UTF-8"},
        Hostile{"SurrogateUtf8", CallWithArg({0xa3, 0xed, 0xa0, 0x80}), "invalid UTF-8"},
        Hostile{"StringOverLimit", CallWithArg(LongString(5000)), "string too long"},
        Hostile{"BytesOverLimit", CallWithArg(Concat({0xc5, 0x08, 0x00}, Repeat(0, 2048))),
                "byte string too long"},
        Hostile{"PasswordTooLong", Concat({0x94, 0x01, 0xd9, 100}, Concat(Repeat('p', 100), {0x90, 0x00})),
                "string too long"},
        Hostile{"StateWithTooManyValues", Concat({0x94, 0x03, 0x01, 0x00, 0xdc, 0x00, 17}, Repeat(0x00, 17)),
                "too many"},
        Hostile{"OversizeMessage", Concat({0x92, 0x04}, Repeat(0x00, 9000)), "exceeds the limit"}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; });

TEST(Codec, ServerBatchItemsAreBoundedToo) {
    // Works on a copy of the server limits, so the lower bound holds for this decode alone. Five
    // items against a limit of four is the smallest count that has to fail.
    Limits tight = Limits::FromServer();
    tight.maxBatchItems = 4;
    const Packet bytes = Encode(ServerMessage(StateBatchMessage{1, 0, 0, Values(5, Value(0))}));
    ServerMessage out;
    std::string error;
    EXPECT_FALSE(DecodeServerMessage(bytes.data(), bytes.size(), tight, out, error));
    EXPECT_NE(error.find("too many batch items"), std::string::npos) << error;
}

TEST(Utf8, ValidAndInvalidSequences) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain"));
    // One string covers the two-, three- and four-byte forms.
    EXPECT_TRUE(IsValidUtf8("\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80"));  // é ✓ 😀
    EXPECT_TRUE(IsValidUtf8("\xf4\x8f\xbf\xbf"));                      // U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));                     // past U+10FFFF
    // These bytes would decode to 0x2f, a slash, which fits in one byte. Longer spellings are
    // refused so that a character has a single encoding.
    EXPECT_FALSE(IsValidUtf8("\xe0\x80\xaf"));                         // overlong
    EXPECT_FALSE(IsValidUtf8("\x80"));                                 // lone continuation
    EXPECT_FALSE(IsValidUtf8("\xe2\x9c"));                             // cut short
}

TEST(ValueReader, ReadsInOrderAndFlagsMistakes) {
    const Values data{Value("name"), Value(7), Value(1.5f)};
    ValueReader r(data);
    EXPECT_EQ(r.ReadString(), "name");
    EXPECT_EQ(r.ReadInt(), 7);
    EXPECT_FLOAT_EQ(r.ReadFloat(), 1.5f);
    EXPECT_TRUE(r.Ok());
    // A failed read returns 0 instead of throwing, so Ok is what tells it apart from a real 0.
    EXPECT_EQ(r.ReadInt(), 0);  // past the end
    EXPECT_FALSE(r.Ok());

    ValueReader wrong(data);
    EXPECT_EQ(wrong.ReadInt(), 0);  // a string where an int was expected
    EXPECT_FALSE(wrong.Ok());
}

}  // namespace
}  // namespace engine::net
