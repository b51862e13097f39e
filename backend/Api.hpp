#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.hpp"
#include "RankingCache.hpp"
#include "Replies.hpp"
#include "RequestAuth.hpp"
#include "Store.hpp"
#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/Encoding.hpp"

namespace arena::backend {

/// Settings of the web operations.
struct ApiSettings {
    std::int64_t gameId = 1;                  ///< the only "gameId" accepted
    std::int64_t signatureWindow = 300;       ///< seconds a signed time stamp may be off
    std::int64_t ticketLifetime = 12 * 3600;  ///< seconds a session ticket stays valid
    std::int64_t rankingSize = 50;            ///< rows in a ranking reply
    std::int64_t maxScorePerUpload = 1000;    ///< largest "score" of one upload
    /// Public keys of the game servers whose score receipts are trusted (none: no upload counts).
    std::vector<engine::signin::PublicKey> receiptKeys;
    /// Public keys of the game servers that may join the server directory (none: it stays empty).
    std::vector<engine::signin::PublicKey> directoryKeys;
    /// Seconds a beat's time stamp may be off the backend's clock.
    std::int64_t beatWindow = 30;
    /// Seconds a server stays listed after its latest beat arrived.
    std::int64_t serverLifetime = 9;
};

/// Names under which published settings are stored.
namespace setting {
inline constexpr const char* kVersion = "version";         ///< current version number
inline constexpr const char* kRedirect = "redirect";       ///< loader redirect address
inline constexpr const char* kDailyPacks = "daily_packs";  ///< comma-separated daily pack ids
}  // namespace setting

/// Daily reward packs handed out in turn when none are published.
inline constexpr const char* kDefaultDailyPacks = "day1,day2,day3,day4,day5,day6,day7";

/// Operation names bound into request signatures.
namespace operation {
inline constexpr std::string_view kLogin = "login";
inline constexpr std::string_view kRegister = "register";
inline constexpr std::string_view kNickname = "nickname";
inline constexpr std::string_view kDaily = "daily";
inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kClanLeave = "clan-leave";
}  // namespace operation

/// The web backend's operations on decoded forms, independent of the HTTP server. Each gives
/// the complete reply; a StoreError passes through to the caller.
class Api {
public:
    Api(Store& store, const Clock& clock, const engine::signin::KeyPair& ticketKey, ApiSettings settings,
        RankingCache& cache);

    /// Loader version check: the redirect address when one is published, else the version.
    Reply LoaderVersion();
    /// Login version check: the version number.
    Reply LoginVersion();
    /// Login: GlobalUserInfo JSON with a session ticket, or "null" for an unknown account.
    Reply Login(const engine::signin::Form& form);
    /// Registration of a nickname for a new account.
    Reply Register(const engine::signin::Form& form);
    /// Nickname change.
    Reply ChangeNickname(const engine::signin::Form& form);
    /// Daily reward, at most once per account and UTC day.
    Reply DailyReward(const engine::signin::Form& form);
    /// Redeem code.
    Reply RedeemCode(const engine::signin::Form& form);
    /// Ranking table of a board and period.
    Reply RankingList(const engine::signin::Form& form);
    /// Score upload to the global board and a character's board.
    Reply ScoreUpload(const engine::signin::Form& form);
    /// Leaving the clan.
    Reply LeaveClan(const engine::signin::Form& form);
    /// A game server's signed heartbeat ("beat"): records it in the server directory.
    Reply ServerBeat(const engine::signin::Form& form);
    /// The live game servers as a JSON array.
    Reply ServerList();

private:
    /// An error reply when "gameId" is missing or not ours.
    std::optional<Reply> CheckGame(const engine::signin::Form& form, ReplyKind kind) const;
    /// An error reply when a required field is missing; otherwise sets *value.
    static std::optional<Reply> Require(const engine::signin::Form& form, std::string_view name,
                                        ReplyKind kind, const std::string** value);
    /// An error reply when the caller has no account or signed with another key; otherwise sets
    /// *account.
    std::optional<Reply> LoadAccount(const Caller& caller, ReplyKind kind, Account* account) const;
    /// An error reply when the signed-request check fails; otherwise sets *caller.
    std::optional<Reply> Authenticate(const engine::signin::Form& form, std::string_view op,
                                      std::string_view idField, ReplyKind kind, Caller* caller) const;

    Store& store_;
    const Clock& clock_;
    const engine::signin::KeyPair& ticketKey_;
    ApiSettings settings_;
    RankingCache& cache_;
    RequestAuth auth_;
};

}  // namespace arena::backend
