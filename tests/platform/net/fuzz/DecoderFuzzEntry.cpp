/*
 * Feeds one byte string to both protocol decoders and returns the first property that breaks. A
 * decoded message is encoded, decoded and encoded again, and the two packets must match. Server
 * state batches that pass are then applied to a fresh receiver. Input that a decoder refuses
 * counts as a pass.
 */
#include "DecoderFuzzEntry.hpp"

#include "platform/net/Codec.hpp"
#include "platform/net/StateReceiver.hpp"

namespace engine::net::fuzz {
namespace {

template <class Message, class Decode>
std::string RoundTrip(const Message& first, const Limits& limits, Decode decode) {
    const Packet once = Encode(first);
    Message second;
    std::string error;
    if (!decode(once.data(), once.size(), limits, second, error))
        return "re-encoded message refused: " + error;
    // Compares packets, not messages, so message types need no equality operator. The fuzz input
    // itself may differ from the first packet without failing.
    if (Encode(second) != once) return "message changed through encoding";
    return {};
}

void ApplyBatch(StateBatchMessage batch) {
    StateReceiver receiver;
    receiver.OnCreate(16, 0, *StateLayout::Parse("vvsf"));
    receiver.OnCreate(17, 1, *StateLayout::Parse("bify"));
    receiver.OnCreate(18, 3, *StateLayout::Parse("v"));
    std::vector<StateUpdate> updates;
    // As a full batch, then once more on top of itself as a delta.
    const std::uint32_t tick = batch.tick == 0 ? 1 : batch.tick;
    batch.epoch = 3;
    batch.tick = tick;
    batch.baseDelta = 0;
    receiver.Apply(batch, updates);
    // A batch with tick 7 goes in as a full batch at 7, then as a delta at 8 that reaches back 1
    // to it.
    batch.tick = tick + 1;
    batch.baseDelta = 1;
    receiver.Apply(batch, updates);
}

}  // namespace

std::string RunDecoderInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    ClientMessage c;
    if (DecodeClientMessage(data, size, Limits::FromClient(), c, error)) {
        std::string broke = RoundTrip(c, Limits::FromClient(), DecodeClientMessage);
        if (!broke.empty()) return "client: " + broke;
    }
    ServerMessage s;
    if (DecodeServerMessage(data, size, Limits::FromServer(), s, error)) {
        std::string broke = RoundTrip(s, Limits::FromServer(), DecodeServerMessage);
        if (!broke.empty()) return "server: " + broke;
        if (auto* batch = std::get_if<StateBatchMessage>(&s)) ApplyBatch(*batch);
    }
    return {};
}

}  // namespace engine::net::fuzz
