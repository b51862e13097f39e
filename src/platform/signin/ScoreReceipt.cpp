#include "platform/signin/ScoreReceipt.hpp"

#include <nlohmann/json.hpp>

#include "platform/signin/Encoding.hpp"

namespace engine::signin {
namespace {

constexpr std::string_view kReceiptContext = "arena-receipt-v1\n";
constexpr int kReceiptVersion = 1;
constexpr std::int64_t kMaxCount = 1'000'000;

std::string ReceiptMessage(std::string_view payload) {
    std::string message(kReceiptContext);
    message += payload;
    return message;
}

bool ReadInt(const nlohmann::json& o, const char* key, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return false;
    const auto v = it->get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

bool IsVisitId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string EncodeReceipt(const ScoreReceipt& r, const KeyPair& serverKey) {
    nlohmann::ordered_json payload;
    payload["v"] = kReceiptVersion;
    payload["uid"] = r.userId;
    payload["visit"] = r.visit;
    payload["kills"] = r.kills;
    payload["deaths"] = r.deaths;
    payload["start"] = r.start;
    payload["time"] = r.time;
    const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return ToHex(text) + "." + ToHex(serverKey.Sign(ReceiptMessage(text)));
}

std::string_view Describe(ReceiptCheck check) {
    switch (check) {
        case ReceiptCheck::kOk:
            return "receipt valid";
        case ReceiptCheck::kMalformed:
            return "receipt malformed";
        case ReceiptCheck::kBadSignature:
            return "receipt not signed by a trusted game server";
    }
    return "unknown";
}

ReceiptResult VerifyReceipt(std::string_view text, const std::vector<PublicKey>& serverKeys) {
    ReceiptResult result;
    if (text.size() > kMaxReceiptLength) return result;
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return result;
    const auto payload = FromHex(text.substr(0, dot));
    const auto signature = FromHex(text.substr(dot + 1));
    if (!payload || !signature || payload->empty() || signature->size() != PublicKey::kSignatureSize) return result;
    bool signedByOne = false;
    for (const PublicKey& key : serverKeys)
        if (key.Verify(ReceiptMessage(*payload), *signature)) {
            signedByOne = true;
            break;
        }
    if (!signedByOne) {
        result.status = ReceiptCheck::kBadSignature;
        return result;
    }
    const auto json = nlohmann::json::parse(*payload, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return result;
    std::int64_t version = 0, kills = 0, deaths = 0;
    ScoreReceipt r;
    const auto uid = json.find("uid");
    const auto visit = json.find("visit");
    if (!ReadInt(json, "v", 0, 1000, version) || version != kReceiptVersion || uid == json.end() ||
        !uid->is_string() || visit == json.end() || !visit->is_string() ||
        !ReadInt(json, "kills", 0, kMaxCount, kills) || !ReadInt(json, "deaths", 0, kMaxCount, deaths) ||
        !ReadInt(json, "start", 0, INT64_MAX, r.start) || !ReadInt(json, "time", 0, INT64_MAX, r.time))
        return result;
    r.userId = uid->get<std::string>();
    r.visit = visit->get<std::string>();
    if (!IsUserId(r.userId) || !IsVisitId(r.visit) || r.time < r.start) return result;
    r.kills = static_cast<int>(kills);
    r.deaths = static_cast<int>(deaths);
    result.receipt = std::move(r);
    result.status = ReceiptCheck::kOk;
    return result;
}

}  // namespace engine::signin
