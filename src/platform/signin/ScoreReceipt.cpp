/*
 * Writes score receipts as signed text and reads them back. EncodeReceipt builds the JSON payload
 * and SignStatement signs it; VerifyReceipt lets OpenStatement check length, context and
 * signature, then checks each field itself. The result starts as malformed, so every early return
 * without another status reports that.
 */
#include "platform/signin/ScoreReceipt.hpp"

#include <nlohmann/json.hpp>

#include "platform/signin/SignedStatement.hpp"

namespace engine::signin {
namespace {

constexpr std::string_view kReceiptContext = "arena-receipt-v1\n";
constexpr int kReceiptVersion = 1;
// Upper limit for kills and deaths when reading; it fits an int, so the casts in VerifyReceipt
// lose nothing.
constexpr std::int64_t kMaxCount = 1'000'000;

constexpr auto ReadInt = ReadBoundedInt;

}  // namespace

bool IsVisitId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string EncodeReceipt(const ScoreReceipt& r, const KeyPair& serverKey) {
    // ordered_json keeps the fields in the order they are added. Values are written unchecked, so
    // they must already lie in the ranges VerifyReceipt accepts.
    nlohmann::ordered_json payload;
    payload["v"] = kReceiptVersion;
    payload["uid"] = r.userId;
    payload["visit"] = r.visit;
    payload["kills"] = r.kills;
    payload["deaths"] = r.deaths;
    payload["start"] = r.start;
    payload["time"] = r.time;
    return SignStatement(kReceiptContext, payload, serverKey);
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
    OpenedStatement opened = OpenStatement(text, kMaxReceiptLength, kReceiptContext, serverKeys);
    if (opened.status == OpenedStatement::Status::kBadSignature) {
        result.status = ReceiptCheck::kBadSignature;
        return result;
    }
    if (opened.status != OpenedStatement::Status::kOk) return result;
    const nlohmann::json& json = opened.payload;
    std::int64_t version = 0, kills = 0, deaths = 0;
    ScoreReceipt r;
    const auto uid = json.find("uid");
    const auto visit = json.find("visit");
    // The order matters: each iterator is compared with end before it is dereferenced, and
    // get<std::string> below would throw on a value that is not a string.
    if (!ReadInt(json, "v", 0, 1000, version) || version != kReceiptVersion || uid == json.end() ||
        !uid->is_string() || visit == json.end() || !visit->is_string() ||
        !ReadInt(json, "kills", 0, kMaxCount, kills) || !ReadInt(json, "deaths", 0, kMaxCount, deaths) ||
        !ReadInt(json, "start", 0, INT64_MAX, r.start) || !ReadInt(json, "time", 0, INT64_MAX, r.time))
        return result;
    r.userId = uid->get<std::string>();
    r.visit = visit->get<std::string>();
    // A receipt may be issued in the second its visit began, but not earlier: start 100 with time
    // 100 passes, time 99 is malformed.
    if (!IsUserId(r.userId) || !IsVisitId(r.visit) || r.time < r.start) return result;
    r.kills = static_cast<int>(kills);
    r.deaths = static_cast<int>(deaths);
    result.receipt = std::move(r);
    result.status = ReceiptCheck::kOk;
    return result;
}

}  // namespace engine::signin
