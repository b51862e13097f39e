#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Store.hpp"

namespace arena::backend {

struct PgSession;
class PgPool;

/// Store over a PostgreSQL database shared by any number of backend processes.
class PostgresStore final : public Store {
public:
    /// Connects with a postgresql:// URL, keeping at most maxConnections open, and migrates the
    /// schema (serialised across processes); throws StoreError.
    PostgresStore(std::string url, int maxConnections);
    ~PostgresStore() override;

    std::string Engine() const override { return "postgresql"; }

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
    using Work = std::function<void(PgSession&)>;

    /// Runs work on a pooled connection, reconnecting once when the connection turns out broken
    /// before the work committed; maps database failures to StoreError.
    void Run(const Work& work);
    void Migrate();

    std::unique_ptr<PgPool> pool_;
};

}  // namespace arena::backend
