#pragma once
// A game server's signed statement of what a player did during one visit of a room: the web
// backend credits ranking scores only up to what such receipts show.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signin/DeviceKey.hpp"

namespace engine::signin {

/// One visit of one player, as the game server counted it.
struct ScoreReceipt {
    std::string userId;      ///< the player's account id (from its session ticket)
    std::string visit;       ///< the visit's id: 32 lower-case hex digits, unique per visit
    int kills = 0;           ///< other players defeated during the visit
    int deaths = 0;          ///< defeats suffered during the visit
    std::int64_t start = 0;  ///< Unix time (s) the visit began
    std::int64_t time = 0;   ///< Unix time (s) of this receipt

    bool operator==(const ScoreReceipt& other) const = default;
};

/// Longest receipt text that VerifyReceipt reads.
inline constexpr std::size_t kMaxReceiptLength = 1024;

/// The receipt as text: hex(payload) "." hex(signature); payload is the compact JSON object
/// {"v":1,"uid":…,"visit":…,"kills":…,"deaths":…,"start":…,"time":…}, signed by the game server
/// over "arena-receipt-v1\n" + payload.
std::string EncodeReceipt(const ScoreReceipt& receipt, const KeyPair& serverKey);

/// Outcome of checking a receipt.
enum class ReceiptCheck {
    kOk,            ///< signed by one of the keys, and well-formed
    kMalformed,     ///< not a receipt text, or a field missing, of a wrong type or out of range
    kBadSignature,  ///< signed by none of the keys
};

/// A short English description of the outcome, for logs and replies.
std::string_view Describe(ReceiptCheck check);

/// What VerifyReceipt found; receipt is filled when status is kOk.
struct ReceiptResult {
    ReceiptCheck status = ReceiptCheck::kMalformed;
    ScoreReceipt receipt;
};

/// Checks a receipt against the public keys of the trusted game servers.
ReceiptResult VerifyReceipt(std::string_view text, const std::vector<PublicKey>& serverKeys);

/// Whether text has the shape of a visit id (32 lower-case hex digits).
bool IsVisitId(std::string_view text);

}  // namespace engine::signin
