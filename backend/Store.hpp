#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace arena::backend {

/// Thrown by a store when the database cannot serve a request (unreachable, busy, broken).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One player account.
struct Account {
    std::int64_t id = 0;         ///< numeric row id
    std::string userId;          ///< id derived from the device key
    std::string publicKey;       ///< device public key, hex
    std::string name;            ///< nickname as registered
    int privilege = 0;           ///< privilege level ("userP")
    std::int64_t clanId = 0;     ///< clan id, 0 for none
    std::string clanName;        ///< clan name, empty for none
    int clanColor = 0;           ///< clan colour, 0 for none
    std::int64_t createdAt = 0;  ///< Unix seconds
};

/// Outcome of creating an account.
enum class CreateAccountResult { kCreated, kIdTaken, kNameTaken };

/// Outcome of renaming an account.
enum class RenameResult { kRenamed, kNameTaken, kNoAccount };

/// Outcome of leaving a clan.
enum class LeaveClanResult { kLeft, kNotInClan, kNoAccount };

/// What a redeem code grants.
enum class RewardKind { kMoney = 1, kCharacter = 2 };

/// One redeem code with its reward and limits.
struct RedeemCode {
    std::string code;  ///< upper-case code text
    RewardKind kind = RewardKind::kMoney;
    int coinType = 0;            ///< currency for kMoney (1..4)
    std::int64_t amount = 0;     ///< amount for kMoney
    std::string characterId;     ///< character for kCharacter
    std::int64_t maxUses = 0;    ///< redemptions allowed in total, 0 for unlimited
    std::int64_t uses = 0;       ///< redemptions so far
    std::int64_t expiresAt = 0;  ///< Unix seconds from which the code no longer works, 0 for never
    std::int64_t createdAt = 0;  ///< Unix seconds
};

/// Outcome of redeeming a code.
enum class RedeemResult { kRedeemed, kUnknown, kUsedUp, kExpired };

/// What Redeem found: the result and, unless kUnknown, the code's record.
struct RedeemOutcome {
    RedeemResult result = RedeemResult::kUnknown;
    RedeemCode code;
};

/// One row of a ranking table.
struct RankingEntry {
    std::string userId;
    std::int64_t score = 0;
    std::string name;
};

/// One clan.
struct Clan {
    std::int64_t id = 0;
    std::string name;
    int color = 0;
};

/// One game server of the directory, as its latest beat described it.
struct DirectoryEntry {
    std::string serverKey;     ///< hex of the server's public key (with host and port: its identity)
    std::string name;          ///< shown name
    std::string region;        ///< region tag
    std::string host;          ///< public host
    int port = 0;              ///< public UDP port
    int players = 0;           ///< logged-in players
    int rooms = 0;             ///< open rooms
    std::string version;       ///< server version
    std::int64_t lastSeen = 0; ///< Unix seconds the latest beat arrived

    bool operator==(const DirectoryEntry& other) const = default;
};

/// The start (Unix seconds) of the current day, week and month, indexed by RankPeriod.
using PeriodStarts = std::array<std::int64_t, 3>;

/// The backend's persistent state. Implementations are safe to call from many threads, keep
/// every change atomic, bind every value as a query parameter, and run their schema migrations
/// when opened.
class Store {
public:
    virtual ~Store() = default;

    /// Name of the database engine ("sqlite", "postgresql").
    virtual std::string Engine() const = 0;

    // ---- accounts ----
    /// The account with this user id.
    virtual std::optional<Account> FindAccount(const std::string& userId) = 0;
    /// The account whose name matches nameKey (the folded name).
    virtual std::optional<Account> FindAccountByName(const std::string& nameKey) = 0;
    /// Creates an account; nameKey is the folded name that must be unique. Sets *id on success.
    virtual CreateAccountResult CreateAccount(const std::string& userId, const std::string& publicKey,
                                              const std::string& name, const std::string& nameKey,
                                              std::int64_t now, std::int64_t* id) = 0;
    /// Gives an account a new name.
    virtual RenameResult RenameAccount(const std::string& userId, const std::string& name,
                                       const std::string& nameKey) = 0;
    /// Sets an account's privilege level; false when there is no such account.
    virtual bool SetPrivilege(const std::string& userId, int privilege) = 0;
    /// Accounts by creation order.
    virtual std::vector<Account> ListAccounts(std::int64_t offset, std::int64_t limit) = 0;

    // ---- signed requests ----
    /// Records a request nonce of a user until expiresAt; false when that nonce was already
    /// recorded with that expiry. (A replay repeats the signed time stamp and so the expiry.)
    virtual bool ConsumeNonce(const std::string& userId, const std::string& nonce,
                              std::int64_t expiresAt) = 0;
    /// Forgets nonces that expired before now.
    virtual void PurgeNonces(std::int64_t now) = 0;

    // ---- daily reward ----
    /// Claims the daily reward of day (days since the epoch, UTC) for a user. Gives the number of
    /// earlier claims of that user when granted, none when that day was already claimed.
    virtual std::optional<std::int64_t> ClaimDaily(const std::string& userId, std::int64_t day,
                                                   std::int64_t now) = 0;
    /// The number of daily claims a user has made (the number of the latest claim).
    virtual std::int64_t CountDailyClaims(const std::string& userId) = 0;

    // ---- redeem codes ----
    /// Adds a code; false when a code with that text exists.
    virtual bool CreateCode(const RedeemCode& code) = 0;
    /// All codes, by creation order.
    virtual std::vector<RedeemCode> ListCodes() = 0;
    /// Redeems a code at time now, counting one use when it is granted.
    virtual RedeemOutcome Redeem(const std::string& code, std::int64_t now) = 0;

    // ---- rankings ----
    /// Adds score to the user's rows of each board for the current day, week and month.
    virtual void AddScore(const std::string& userId, const std::vector<std::string>& boards,
                          std::int64_t score, const PeriodStarts& starts, std::int64_t now) = 0;
    /// Credits a score backed by a game server's receipt of one visit: at most `claimed`, and no
    /// more than `receiptKills` minus what earlier uploads of that visit were credited. The amount
    /// is added like AddScore, in the same transaction as the visit's record. Gives the amount
    /// credited; 0 when the visit's kills are all credited already (a replay). A visit belongs to
    /// the first user that uploads it.
    virtual std::int64_t AddReceiptScore(const std::string& userId, const std::string& visit,
                                         std::int64_t receiptKills, std::int64_t claimed,
                                         const std::vector<std::string>& boards, const PeriodStarts& starts,
                                         std::int64_t now) = 0;
    /// The best rows of one board and period, best first (ties: earlier reached first).
    virtual std::vector<RankingEntry> TopScores(const std::string& board, const std::string& period,
                                                std::int64_t periodStart, std::int64_t limit) = 0;
    /// The user's 1-based position on one board and period, 0 when the user has no row there.
    virtual std::int64_t RankPosition(const std::string& board, const std::string& period,
                                      std::int64_t periodStart, const std::string& userId) = 0;

    // ---- clans ----
    /// Creates a clan; none when the name is taken.
    virtual std::optional<std::int64_t> CreateClan(const std::string& name, int color, std::int64_t now) = 0;
    /// All clans by id.
    virtual std::vector<Clan> ListClans() = 0;
    /// Puts a user into a clan (0 removes); false when the user or the clan does not exist.
    virtual bool SetClan(const std::string& userId, std::int64_t clanId) = 0;
    /// Takes a user out of its clan.
    virtual LeaveClanResult LeaveClan(const std::string& userId) = 0;

    // ---- server directory ----
    /// Records a beat of the server process entry.serverKey at entry.host:entry.port arriving at
    /// entry.lastSeen, when `order` exceeds the order of the last beat recorded for that process; false (and nothing changed) for an older or
    /// repeated beat. A leaving beat keeps its order but takes the server off the list. Forgets
    /// servers not heard from since forgetBefore.
    virtual bool RecordBeat(const DirectoryEntry& entry, std::int64_t order, bool leaving,
                            std::int64_t forgetBefore) = 0;
    /// The servers whose latest beat arrived at or after seenSince and did not say leaving, by
    /// region, then name, then host and port.
    virtual std::vector<DirectoryEntry> ListServers(std::int64_t seenSince) = 0;

    // ---- settings ----
    /// A published setting (version number, redirect address, daily packs).
    virtual std::optional<std::string> GetSetting(const std::string& key) = 0;
    /// Publishes a setting.
    virtual void SetSetting(const std::string& key, const std::string& value) = 0;
    /// Removes a setting.
    virtual void ClearSetting(const std::string& key) = 0;
};

}  // namespace arena::backend
