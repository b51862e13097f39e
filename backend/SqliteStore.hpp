#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Store.hpp"

struct sqlite3;

namespace arena::backend {

class SqliteConnection;

/// Store over one SQLite database file (WAL mode, one connection per concurrent caller). Writes
/// of this process are queued on one lock, and the log is checkpointed by a background thread,
/// so that no request waits for a checkpoint's disk flush. Concurrent nonce records (one per
/// signed request) are committed together in one transaction.
class SqliteStore final : public Store {
public:
    /// Opens (creating when absent) the database file and migrates its schema; throws StoreError.
    explicit SqliteStore(std::string path);
    ~SqliteStore() override;

    std::string Engine() const override { return "sqlite"; }

    std::optional<Account> FindAccount(const std::string& userId) override;
    std::optional<Account> FindAccountByName(const std::string& nameKey) override;
    CreateAccountResult CreateAccount(const std::string& userId, const std::string& publicKey,
                                      const std::string& name, const std::string& nameKey, std::int64_t now,
                                      std::int64_t* id) override;
    RenameResult RenameAccount(const std::string& userId, const std::string& name,
                               const std::string& nameKey) override;
    bool SetPrivilege(const std::string& userId, int privilege) override;
    std::vector<Account> ListAccounts(std::int64_t offset, std::int64_t limit) override;

    bool ConsumeNonce(const std::string& userId, const std::string& nonce, std::int64_t expiresAt) override;
    void PurgeNonces(std::int64_t now) override;

    std::optional<std::int64_t> ClaimDaily(const std::string& userId, std::int64_t day,
                                           std::int64_t now) override;

    bool CreateCode(const RedeemCode& code) override;
    std::vector<RedeemCode> ListCodes() override;
    RedeemOutcome Redeem(const std::string& code, std::int64_t now) override;

    void AddScore(const std::string& userId, const std::vector<std::string>& boards, std::int64_t score,
                  const PeriodStarts& starts, std::int64_t now) override;
    std::vector<RankingEntry> TopScores(const std::string& board, const std::string& period,
                                        std::int64_t periodStart, std::int64_t limit) override;
    std::int64_t RankPosition(const std::string& board, const std::string& period, std::int64_t periodStart,
                              const std::string& userId) override;

    std::optional<std::int64_t> CreateClan(const std::string& name, int color, std::int64_t now) override;
    std::vector<Clan> ListClans() override;
    bool SetClan(const std::string& userId, std::int64_t clanId) override;
    LeaveClanResult LeaveClan(const std::string& userId) override;

    std::optional<std::string> GetSetting(const std::string& key) override;
    void SetSetting(const std::string& key, const std::string& value) override;
    void ClearSetting(const std::string& key) override;

private:
    class Lease;
    class WriteLease;

    std::unique_ptr<SqliteConnection> Acquire();
    void Release(std::unique_ptr<SqliteConnection> connection);
    struct PendingNonce;

    void Migrate();
    void CheckpointLoop();
    void CommitNonces(const std::vector<PendingNonce*>& batch);

    std::string path_;
    std::mutex poolMutex_;
    std::mutex writeMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;

    std::mutex nonceMutex_;
    std::condition_variable noncesCommitted_;
    std::vector<PendingNonce*> pendingNonces_;
    bool nonceLeader_ = false;

    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

}  // namespace arena::backend
