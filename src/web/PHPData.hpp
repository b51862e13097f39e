#pragma once
// The reply records of the web backend, read from JSON under their short keys.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/PurchaseData.hpp"

namespace arena {

/// Outcome of a message reply ("sucess").
enum class PHPMessageType : int32_t {
    Error = 1,
    Sucess = 2,
};

/// What a redeem code granted ("type").
enum class RewardType : int32_t {
    error = 0,
    money = 1,
    character = 2,
    vip = 3,
    exp = 4,
};

/// A message reply: {"id", "code", "sucess", "msg"}. A missing "sucess" reads as 0, which is
/// neither Error nor Sucess.
struct PHPData {
    /// "id": a number the operation chooses (an account id, a day count, ...).
    int id = 0;
    /// "code": why a request was refused (2: the name is taken).
    int code = 0;
    /// "sucess": the outcome.
    PHPMessageType type = static_cast<PHPMessageType>(0);
    /// "msg": a short text.
    std::string message;

    /// Reads a reply; text that is not a JSON object gives the all-default record (type 0), and a
    /// member of the wrong type keeps its default.
    static PHPData FromJson(std::string_view text);
};

/// A redeem-code reply: {"type", "result"}, where "result" holds another JSON text.
struct PHPRewardData {
    /// "type": what was granted.
    RewardType type = RewardType::error;
    /// "result": the JSON text of a PHPCoinData or PHPSingleData.
    std::string result;

    /// Reads a reply (defaults for what is missing or malformed, as PHPData::FromJson).
    static PHPRewardData FromJson(std::string_view text);
};

/// A single value: {"value"}.
struct PHPSingleData {
    /// "value".
    std::string value;

    /// Reads a record (defaults for what is missing or malformed).
    static PHPSingleData FromJson(std::string_view text);
};

/// An amount of a currency: {"value", "type"}.
struct PHPCoinData {
    /// "value": the amount in decimal.
    std::string value;
    /// "type": the currency.
    CoinType type = static_cast<CoinType>(0);

    /// Reads a record (defaults for what is missing or malformed).
    static PHPCoinData FromJson(std::string_view text);
};

/// One row of a ranking table: {"UserId", "Score", "Name"}.
class PHPRankingData {
public:
    /// "UserId": the player's account id.
    std::string UserId;
    /// "Score": the score as text.
    std::string Score;
    /// "Name": the player's nickname.
    std::string Name;

    /// An empty row.
    PHPRankingData() = default;
    /// A row of these values.
    PHPRankingData(std::string userId, std::string score, std::string name)
        : UserId(std::move(userId)), Score(std::move(score)), Name(std::move(name)) {}
    /// Rows are equal when all three texts are.
    bool operator==(const PHPRankingData&) const = default;

    /// Most rows kept from one table reply.
    static constexpr size_t kMaxRows = 1000;
    /// Reads a table: false when the text is not a JSON array. Elements that are not objects are
    /// skipped; a member that is a number is read as its decimal text; other members read as empty.
    static bool ListFromJson(std::string_view text, std::vector<PHPRankingData>& rows);
};

}  // namespace arena
