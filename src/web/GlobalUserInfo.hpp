#pragma once
// The player's profile on the web backend, as the login reply gives it.
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/Guarded.hpp"

namespace arena {

/// The login reply: {"userName", "clanName", "userP", "clanId", "clanColor", "userRank", "ticket"}.
class GlobalUserInfo {
public:
    /// The ranking of a profile the backend has not ranked.
    static constexpr int kNoRanking = -5;
    /// Longest session ticket kept; a longer one is dropped.
    static constexpr size_t kMaxTicketLength = 4096;

    /// The player's nickname.
    engine::GuardedString userName;
    /// The clan's name.
    engine::GuardedString clanName;
    /// Privilege level, sent to the game server with the connection data.
    int userP = 0;
    /// The clan's id.
    int clanId = 0;
    /// The clan's colour.
    int clanColor = 0;
    /// The backend's signed session ticket (name, privilege, ranking, expiry) for the game server;
    /// empty for an offline profile.
    std::string ticket;

    /// An empty profile (ranking -5).
    GlobalUserInfo() = default;
    /// A profile holding only a nickname.
    explicit GlobalUserInfo(std::string_view name) : userName(name) {}

    /// The player's global ranking value.
    int UserRanking() const { return userRanking_.Get(); }
    /// Sets the global ranking value.
    void SetUserRanking(int value) { userRanking_ = value; }

    /// Reads a login reply; none when it is not a JSON object with a string "userName". Other
    /// members that are missing or of the wrong type keep their defaults.
    static std::optional<GlobalUserInfo> FromJson(std::string_view text);

private:
    engine::GuardedInt userRanking_ = kNoRanking;
};

}  // namespace arena
