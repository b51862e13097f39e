#include "platform/signin/ServerBeat.hpp"

#include <nlohmann/json.hpp>

#include "platform/signin/SignedStatement.hpp"

namespace engine::signin {
namespace {

constexpr std::string_view kBeatContext = "arena-beat-v1\n";
constexpr int kBeatVersion = 1;
constexpr std::int64_t kMaxCount = 1'000'000;
// Unix seconds up to the year 9999: keeps BeatOrder far from overflowing.
constexpr std::int64_t kMaxTime = 253'402'300'799;

constexpr auto ReadInt = ReadBoundedInt;

bool ReadText(const nlohmann::json& o, const char* key, std::string& out) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool OnlyOf(std::string_view text, std::size_t maxLength, std::string_view extra) {
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && extra.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool IsShownName(std::string_view text) {
    if (text.empty() || text.size() > 48) return false;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

std::int64_t BeatOrder(const ServerBeat& beat) { return beat.time * (kMaxBeatSeq + 1) + beat.seq; }

bool BeatFieldsValid(const ServerBeat& b) {
    // Host: a name or address text only, so it can never carry a path, a scheme or a space.
    return IsShownName(b.name) && OnlyOf(b.region, 16, "-_") && OnlyOf(b.host, 253, ".-:") && b.port >= 1 &&
           b.port <= 65535 && b.players >= 0 && b.players <= kMaxCount && b.rooms >= 0 && b.rooms <= kMaxCount &&
           OnlyOf(b.version, 32, ".-+") && b.time >= 0 && b.time <= kMaxTime && b.seq >= 0 && b.seq <= kMaxBeatSeq;
}

std::string EncodeBeat(const ServerBeat& b, const KeyPair& serverKey) {
    nlohmann::ordered_json payload;
    payload["v"] = kBeatVersion;
    payload["name"] = b.name;
    payload["region"] = b.region;
    payload["host"] = b.host;
    payload["port"] = b.port;
    payload["players"] = b.players;
    payload["rooms"] = b.rooms;
    payload["version"] = b.version;
    payload["time"] = b.time;
    payload["seq"] = b.seq;
    payload["leaving"] = b.leaving;
    return SignStatement(kBeatContext, payload, serverKey);
}

std::string_view Describe(BeatCheck check) {
    switch (check) {
        case BeatCheck::kOk:
            return "beat valid";
        case BeatCheck::kMalformed:
            return "beat malformed";
        case BeatCheck::kBadSignature:
            return "beat not signed by a trusted game server";
    }
    return "unknown";
}

BeatResult VerifyBeat(std::string_view text, const std::vector<PublicKey>& serverKeys) {
    BeatResult result;
    OpenedStatement opened = OpenStatement(text, kMaxBeatLength, kBeatContext, serverKeys);
    if (opened.status == OpenedStatement::Status::kBadSignature) {
        result.status = BeatCheck::kBadSignature;
        return result;
    }
    if (opened.status != OpenedStatement::Status::kOk) return result;
    const PublicKey* signer = opened.signer;
    const nlohmann::json& json = opened.payload;
    ServerBeat b;
    std::int64_t version = 0, port = 0, players = 0, rooms = 0;
    const auto leaving = json.find("leaving");
    if (!ReadInt(json, "v", 0, 1000, version) || version != kBeatVersion || !ReadText(json, "name", b.name) ||
        !ReadText(json, "region", b.region) || !ReadText(json, "host", b.host) ||
        !ReadInt(json, "port", 1, 65535, port) || !ReadInt(json, "players", 0, kMaxCount, players) ||
        !ReadInt(json, "rooms", 0, kMaxCount, rooms) || !ReadText(json, "version", b.version) ||
        !ReadInt(json, "time", 0, kMaxTime, b.time) || !ReadInt(json, "seq", 0, kMaxBeatSeq, b.seq) ||
        leaving == json.end() || !leaving->is_boolean())
        return result;
    b.port = static_cast<int>(port);
    b.players = static_cast<int>(players);
    b.rooms = static_cast<int>(rooms);
    b.leaving = leaving->get<bool>();
    if (!BeatFieldsValid(b)) return result;
    result.beat = std::move(b);
    result.signer = signer->Hex();
    result.status = BeatCheck::kOk;
    return result;
}

}  // namespace engine::signin
