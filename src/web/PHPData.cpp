/*
 * Reads the backend's JSON replies into plain records, leaving defaults where the text or a member
 * cannot be used, so callers need no error path. The record readers share ObjectOf for the outer
 * object and lean on IntOf and TextOf for members. A ranking table is an array and is read
 * separately; its return value tells an empty table from a broken reply.
 */
#include "web/PHPData.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"

namespace arena {
namespace {

using engine::Json;

/// The reply as a JSON object, or none (logged when the text is not empty).
std::optional<Json> ObjectOf(std::string_view text, const char* record) {
    // Request callbacks get an empty text when no reply arrived, so this case gives none without a
    // warning about the format.
    if (text.empty()) return std::nullopt;
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        engine::Debug::LogWarning(std::string("web reply is not a ") + record + " JSON object");
        return std::nullopt;
    }
    return json;
}

/// An int member (a JSON integer, or a float with an integral value, within int range).
std::optional<int> IntOf(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Whole numbers written as floats are accepted: 2.0 gives 2, while 2.5 and 1e10 give none.
        // The range test must precede the cast, because converting an out-of-range double to int
        // is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return std::nullopt;
}

/// A string member; numbers read as their JSON text.
std::optional<std::string> TextOf(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // A score sent as 1500 or as "1500" thus ends up as the same text.
    if (it->is_number()) return it->dump();
    return std::nullopt;
}

}  // namespace

PHPData PHPData::FromJson(std::string_view text) {
    PHPData d;
    auto obj = ObjectOf(text, "message");
    if (!obj) return d;
    d.id = IntOf(*obj, "id").value_or(0);
    d.code = IntOf(*obj, "code").value_or(0);
    // The cast accepts any int, so a value such as 7 equals neither Error nor Sucess, and code
    // that tests for Sucess takes it as a failure.
    d.type = static_cast<PHPMessageType>(IntOf(*obj, "sucess").value_or(0));
    if (auto it = obj->find("msg"); it != obj->end() && it->is_string()) d.message = it->get<std::string>();
    return d;
}

PHPRewardData PHPRewardData::FromJson(std::string_view text) {
    PHPRewardData d;
    auto obj = ObjectOf(text, "reward");
    if (!obj) return d;
    // A missing or unusable "type" becomes 0, which is RewardType::error, so it never passes for a
    // grant.
    d.type = static_cast<RewardType>(IntOf(*obj, "type").value_or(0));
    if (auto it = obj->find("result"); it != obj->end() && it->is_string()) d.result = it->get<std::string>();
    return d;
}

PHPSingleData PHPSingleData::FromJson(std::string_view text) {
    PHPSingleData d;
    if (auto obj = ObjectOf(text, "value")) d.value = TextOf(*obj, "value").value_or("");
    return d;
}

PHPCoinData PHPCoinData::FromJson(std::string_view text) {
    PHPCoinData d;
    auto obj = ObjectOf(text, "coin");
    if (!obj) return d;
    d.value = TextOf(*obj, "value").value_or("");
    d.type = static_cast<CoinType>(IntOf(*obj, "type").value_or(0));
    return d;
}

bool PHPRankingData::ListFromJson(std::string_view text, std::vector<PHPRankingData>& rows) {
    // Clearing before the parse keeps rows of an earlier table from surviving a failed read.
    rows.clear();
    auto json = engine::ParseJson(text);
    if (!json || !json->is_array()) return false;
    for (const Json& element : *json) {
        if (!element.is_object()) continue;
        // The limit counts stored rows, not elements: skipped elements use up none of the 1000.
        if (rows.size() == kMaxRows) break;
        rows.emplace_back(TextOf(element, "UserId").value_or(""), TextOf(element, "Score").value_or(""),
                          TextOf(element, "Name").value_or(""));
    }
    return true;
}

}  // namespace arena
