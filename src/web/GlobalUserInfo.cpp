/*
 * Turns the text of a login reply into a profile. A string "userName" is the one hard requirement;
 * the other members are read through helpers that fall back to a default, so a partly malformed
 * reply still gives a profile.
 */
#include "web/GlobalUserInfo.hpp"

#include <limits>

#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"

namespace arena {
namespace {

int IntMember(const engine::Json& obj, const char* key, int fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return fallback;
    const auto v = it->get<std::int64_t>();
    // The range is checked on the 64-bit value before narrowing: 3000000000 gives the fallback
    // instead of wrapping to a negative int.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

std::string StringMember(const engine::Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<GlobalUserInfo> GlobalUserInfo::FromJson(std::string_view text) {
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object() || !json->contains("userName") || !(*json)["userName"].is_string()) {
        engine::Debug::LogWarning("login reply is not a profile");
        return std::nullopt;
    }
    GlobalUserInfo info(StringMember(*json, "userName"));
    info.clanName = StringMember(*json, "clanName");
    info.userP = IntMember(*json, "userP", 0);
    info.clanId = IntMember(*json, "clanId", 0);
    info.clanColor = IntMember(*json, "clanColor", 0);
    info.SetUserRanking(IntMember(*json, "userRank", kNoRanking));
    info.ticket = StringMember(*json, "ticket");
    // An oversized ticket is dropped whole, since a shortened one would no longer match its
    // signature; the rest of the profile stays.
    if (info.ticket.size() > kMaxTicketLength) {
        engine::Debug::LogWarning("login reply's session ticket is too long; ignored");
        info.ticket.clear();
    }
    return info;
}

}  // namespace arena
