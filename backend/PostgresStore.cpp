/*
 * Keeps the backend's data in PostgreSQL. A store method checks its text values and hands a lambda
 * to Run, which borrows a session from PgPool, calls the lambda and gives the session back, or
 * drops it when it can no longer be relied on. Run may call the lambda a second time after a lost
 * connection, so results must not build up across attempts. Lambdas name their SQL by the entries
 * of kStatements. Those using pqxx::work roll back unless they reach commit, which is how an early
 * return undoes its changes.
 */
#include "PostgresStore.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>

#include "StoreSql.hpp"

namespace arena::backend {
namespace {

// Applied in order, each once, under a cluster-wide advisory lock so that backends starting
// together never race. Never edit an applied step: add a new one.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE accounts (
  id BIGSERIAL PRIMARY KEY,
  user_id TEXT COLLATE "C" NOT NULL UNIQUE,
  public_key TEXT NOT NULL,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  privilege INTEGER NOT NULL DEFAULT 0,
  clan_id BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL);
CREATE TABLE clans (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  color INTEGER NOT NULL,
  created_at BIGINT NOT NULL);
-- Keyed by expiry first: new rows land at the end of the index and the purge reads a prefix.
-- A replay repeats the signed time stamp, hence the expiry, so it still meets its own row.
CREATE TABLE request_nonces (
  expires_at BIGINT NOT NULL,
  user_id TEXT COLLATE "C" NOT NULL,
  nonce TEXT COLLATE "C" NOT NULL,
  PRIMARY KEY (expires_at, user_id, nonce));
CREATE TABLE daily_claims (
  user_id TEXT COLLATE "C" NOT NULL REFERENCES accounts (user_id),
  day BIGINT NOT NULL,
  claimed_at BIGINT NOT NULL,
  PRIMARY KEY (user_id, day));
CREATE TABLE redeem_codes (
  code TEXT PRIMARY KEY,
  kind INTEGER NOT NULL,
  coin_type INTEGER NOT NULL,
  amount BIGINT NOT NULL,
  character_id TEXT NOT NULL,
  max_uses BIGINT NOT NULL,
  uses BIGINT NOT NULL DEFAULT 0,
  expires_at BIGINT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE ranking_scores (
  board TEXT COLLATE "C" NOT NULL,
  period TEXT COLLATE "C" NOT NULL,
  period_start BIGINT NOT NULL,
  user_id TEXT COLLATE "C" NOT NULL REFERENCES accounts (user_id),
  score BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (board, period, period_start, user_id));
CREATE INDEX ranking_scores_order
  ON ranking_scores (board, period, period_start, score DESC, updated_at, user_id);
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)sql"},
    {2, R"sql(
-- One row per game-server visit whose receipt backed an upload: how much of it was credited.
CREATE TABLE score_receipts (
  visit TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (user_id),
  credited INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
)sql"},
    {3, R"sql(
-- The server directory: one row per game server process (its key and public address), from its
-- latest beat. The processes of one machine may share a key.
CREATE TABLE game_servers (
  server_key TEXT NOT NULL,
  name TEXT NOT NULL,
  region TEXT NOT NULL,
  host TEXT NOT NULL,
  port INTEGER NOT NULL,
  players INTEGER NOT NULL,
  rooms INTEGER NOT NULL,
  version TEXT NOT NULL,
  beat_order BIGINT NOT NULL,
  leaving INTEGER NOT NULL,
  last_seen BIGINT NOT NULL,
  PRIMARY KEY (server_key, host, port));
CREATE INDEX game_servers_seen ON game_servers (last_seen);
)sql"},
};

// Backends sharing a database must use the same number, or they would not wait for one another
// while migrating.
constexpr long kMigrationLock = 0x6172656e61;  // "arena"

// Ties the name passed to exec_prepared to its SQL. The compiler does not check the names, so a
// misspelt one fails when the statement is run.
struct Statement {
    const char* name;
    const char* sql;
};

// Limits are tested inside the writing statements, so concurrent requests cannot both pass a check
// made earlier: redeem_code raises uses while uses < max_uses (0 means no limit), and record_beat
// replaces a row just for a higher beat_order. top_scores and rank_position must keep the same
// order, higher score first, then earlier updated_at, then smaller user_id; otherwise a player's
// position would disagree with the table. Parameters are numbered, so a changed statement needs
// its call changed too.
constexpr Statement kStatements[] = {
    {"find_account", ARENA_STORE_ACCOUNT_SELECT "WHERE a.user_id = $1"},
    {"find_account_by_name", ARENA_STORE_ACCOUNT_SELECT "WHERE a.name_key = $1"},
    {"list_accounts", ARENA_STORE_ACCOUNT_SELECT "ORDER BY a.id LIMIT $1 OFFSET $2"},
    {"create_account",
     "INSERT INTO accounts (user_id, public_key, name, name_key, created_at) "
     "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING id"},
    {"account_exists", "SELECT 1 FROM accounts WHERE user_id = $1"},
    {"rename_account", "UPDATE accounts SET name = $2, name_key = $3 WHERE user_id = $1"},
    {"set_privilege", "UPDATE accounts SET privilege = $2 WHERE user_id = $1"},
    {"consume_nonce",
     "INSERT INTO request_nonces (user_id, nonce, expires_at) VALUES ($1, $2, $3) "
     "ON CONFLICT DO NOTHING"},
    {"purge_nonces", "DELETE FROM request_nonces WHERE expires_at < $1"},
    {"claim_daily",
     "INSERT INTO daily_claims (user_id, day, claimed_at) VALUES ($1, $2, $3) "
     "ON CONFLICT DO NOTHING RETURNING day"},
    {"count_claims", "SELECT COUNT(*) - 1 FROM daily_claims WHERE user_id = $1"},
    {"count_all_claims", "SELECT COUNT(*) FROM daily_claims WHERE user_id = $1"},
    {"create_code",
     "INSERT INTO redeem_codes (code, kind, coin_type, amount, character_id, max_uses, uses, "
     "expires_at, created_at) VALUES ($1, $2, $3, $4, $5, $6, 0, $7, $8) "
     "ON CONFLICT DO NOTHING"},
    {"list_codes", "SELECT " ARENA_STORE_CODE_COLUMNS "FROM redeem_codes ORDER BY created_at, code"},
    {"find_code", "SELECT " ARENA_STORE_CODE_COLUMNS "FROM redeem_codes WHERE code = $1"},
    {"redeem_code",
     "UPDATE redeem_codes SET uses = uses + 1 WHERE code = $1 "
     "AND (max_uses = 0 OR uses < max_uses) AND (expires_at = 0 OR expires_at > $2) "
     "RETURNING " ARENA_STORE_CODE_COLUMNS},
    {"add_score",
     "INSERT INTO ranking_scores (board, period, period_start, user_id, score, updated_at) "
     "VALUES ($1, $2, $3, $4, $5, $6) "
     "ON CONFLICT (board, period, period_start, user_id) DO UPDATE SET "
     "score = ranking_scores.score + EXCLUDED.score, updated_at = EXCLUDED.updated_at"},
    {"open_receipt",
     "INSERT INTO score_receipts (visit, user_id, credited, updated_at) VALUES ($1, $2, 0, $3) "
     "ON CONFLICT DO NOTHING"},
    {"lock_receipt", "SELECT user_id, credited FROM score_receipts WHERE visit = $1 FOR UPDATE"},
    {"credit_receipt", "UPDATE score_receipts SET credited = $2, updated_at = $3 WHERE visit = $1"},
    {"top_scores",
     "SELECT r.user_id, r.score, a.name FROM ranking_scores r "
     "JOIN accounts a ON a.user_id = r.user_id "
     "WHERE r.board = $1 AND r.period = $2 AND r.period_start = $3 "
     "ORDER BY r.score DESC, r.updated_at ASC, r.user_id ASC LIMIT $4"},
    {"rank_position",
     "SELECT 1 + (SELECT COUNT(*) FROM ranking_scores o "
     "  WHERE o.board = me.board AND o.period = me.period AND o.period_start = me.period_start "
     "  AND (o.score > me.score OR (o.score = me.score AND (o.updated_at < me.updated_at "
     "  OR (o.updated_at = me.updated_at AND o.user_id < me.user_id))))) "
     "FROM ranking_scores me "
     "WHERE me.board = $1 AND me.period = $2 AND me.period_start = $3 AND me.user_id = $4"},
    {"record_beat",
     "INSERT INTO game_servers (server_key, name, region, host, port, players, rooms, version, beat_order, "
     "leaving, last_seen) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
     "ON CONFLICT (server_key, host, port) DO UPDATE SET name = EXCLUDED.name, region = EXCLUDED.region, "
     "players = EXCLUDED.players, rooms = EXCLUDED.rooms, "
     "version = EXCLUDED.version, beat_order = EXCLUDED.beat_order, leaving = EXCLUDED.leaving, "
     "last_seen = EXCLUDED.last_seen WHERE EXCLUDED.beat_order > game_servers.beat_order RETURNING 1"},
    {"forget_servers", "DELETE FROM game_servers WHERE last_seen < $1"},
    {"list_servers",
     "SELECT " ARENA_STORE_SERVER_COLUMNS "FROM game_servers WHERE last_seen >= $1 AND leaving = 0 "
     "ORDER BY region, name, host, port"},
    {"create_clan",
     "INSERT INTO clans (name, color, created_at) VALUES ($1, $2, $3) "
     "ON CONFLICT DO NOTHING RETURNING id"},
    {"list_clans", "SELECT id, name, color FROM clans ORDER BY id"},
    {"clan_exists", "SELECT 1 FROM clans WHERE id = $1"},
    {"set_clan", "UPDATE accounts SET clan_id = $2 WHERE user_id = $1"},
    {"leave_clan", "UPDATE accounts SET clan_id = 0 WHERE user_id = $1 AND clan_id <> 0"},
    {"get_setting", "SELECT value FROM settings WHERE key = $1"},
    {"set_setting",
     "INSERT INTO settings (key, value) VALUES ($1, $2) "
     "ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value"},
    {"clear_setting", "DELETE FROM settings WHERE key = $1"},
};

/// Column access of a result row in the shape the shared row readers take.
struct PgRow {
    // A reference, so a PgRow must not outlive the row it wraps; the readers below use it as a
    // temporary.
    const pqxx::row& row;
    // The conversion throws on SQL NULL, so columns read through here must not be NULL.
    std::int64_t Int(int column) const { return row[column].as<std::int64_t>(); }
    std::string Text(int column) const { return row[column].as<std::string>(); }
};

Account ReadAccount(const pqxx::row& row) {
    return ReadAccountRow(PgRow{row});
}

RedeemCode ReadCode(const pqxx::row& row) {
    return ReadCodeRow(PgRow{row});
}

// The server's messages end with a line break; log lines should not.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// PostgreSQL text cannot hold NUL bytes and the driver would cut such a value short; callers
// validate their input, and this is the last guard against a silently changed value.
void RequireText(const std::string& value) {
    // Methods call this before Run, so a refused value does not take a session from the pool.
    if (value.find('\0') != std::string::npos) {
        throw StoreError("postgresql: text value with a NUL byte refused");
    }
}

}  // namespace

// Single statements run without an explicit transaction (PostgreSQL commits each on its own),
// which saves the two round trips of BEGIN and COMMIT; work that needs more than one statement
// runs in a transaction.

/// One open connection with the backend's statements prepared on it.
struct PgSession {
    explicit PgSession(const std::string& url) : connection(url) {
        // A prepared statement exists on one connection alone, so each new session repeats the
        // whole list.
        for (const auto& statement : kStatements) connection.prepare(statement.name, statement.sql);
    }
    pqxx::connection connection;
};

/// Bounded pool of sessions; callers wait when every session is in use.
class PgPool {
public:
    // At least one session is allowed; with a maximum of 0 Acquire would wait forever.
    PgPool(std::string url, int maxConnections)
        : url_(std::move(url)), max_(maxConnections < 1 ? 1 : maxConnections) {}

    // Hands out an idle session if there is one, else opens a new one while fewer than max_ exist,
    // else waits. The caller must answer with exactly one Release or Discard; a forgotten one
    // lowers the pool's capacity for good.
    std::unique_ptr<PgSession> Acquire() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
        if (!idle_.empty()) {
            // Takes the session returned last.
            auto session = std::move(idle_.back());
            idle_.pop_back();
            return session;
        }
        // The place is counted before connecting and the lock is then released: other callers are
        // not held up by a slow connection, and together they cannot exceed max_.
        ++open_;
        lock.unlock();
        try {
            return std::make_unique<PgSession>(url_);
        } catch (...) {
            // A failed connection gives its place back and wakes a waiter, so the caller must not
            // call Discard for it again.
            Discard();
            throw;
        }
    }

    void Release(std::unique_ptr<PgSession> session) {
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(std::move(session));
        }
        // One returned session can serve one waiter, so waking one is enough.
        changed_.notify_one();
    }

    /// Forgets a session that was acquired and is now dropped (broken).
    void Discard() {
        {
            // Changes the count alone; closing the connection is left to the caller, who still
            // owns the session.
            std::lock_guard lock(mutex_);
            --open_;
        }
        changed_.notify_one();
    }

private:
    std::string url_;
    int max_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<PgSession>> idle_;
    // Counts idle sessions, borrowed ones and those still connecting.
    int open_ = 0;
};

// The pool does not connect by itself. Migrate takes the first session, so an unreachable database
// already shows here as a StoreError.
PostgresStore::PostgresStore(std::string url, int maxConnections)
    : pool_(std::make_unique<PgPool>(std::move(url), maxConnections)) {
    Migrate();
}

// Defined here because destroying the unique_ptr needs the complete PgPool type.
PostgresStore::~PostgresStore() = default;

// Calls work with a borrowed session and turns driver errors into StoreError. The kind of error
// decides the session's fate: after an SQL error or a StoreError it goes back to the pool, after
// the others it is dropped. By the time a handler runs, the transaction object inside work has
// been destroyed and its uncommitted changes rolled back.
void PostgresStore::Run(const Work& work) {
    for (int attempt = 0;; ++attempt) {
        // Declared outside the try block so that the handlers can tell whether Acquire succeeded.
        std::unique_ptr<PgSession> session;
        try {
            session = pool_->Acquire();
            work(*session);
            pool_->Release(std::move(session));
            return;
        } catch (const pqxx::broken_connection& error) {
            // A null session means that Acquire threw and has already given its place back; a
            // second Discard would make open_ too small.
            const bool connected = session != nullptr;
            if (connected) pool_->Discard();
            // The first loss falls through to another attempt, which covers an idle connection
            // that the server closed meanwhile. The second is reported.
            if (attempt >= 1) {
                throw StoreError(std::string(connected ? "postgresql: connection lost: "
                                                       : "postgresql: cannot connect: ") +
                                 Trimmed(error.what()));
            }
        } catch (const pqxx::in_doubt_error& error) {
            // Not repeated, because the commit may have taken effect; running AddScore again, for
            // instance, could count the score twice.
            if (session) pool_->Discard();
            throw StoreError(std::string("postgresql: commit outcome unknown: ") + Trimmed(error.what()));
        } catch (const StoreError&) {
            if (session) pool_->Release(std::move(session));
            throw;
        } catch (const pqxx::sql_error& error) {
            // The server refused a statement but the connection still works, so it is kept.
            if (session) pool_->Release(std::move(session));
            throw StoreError(std::string("postgresql: ") + Trimmed(error.what()));
        } catch (const std::exception& error) {
            // With any other exception the state of the connection is unclear, so it is not
            // reused. This handler has to stay last, since the driver's exceptions derive from
            // std::exception.
            if (session) pool_->Discard();
            throw StoreError(std::string("postgresql: ") + Trimmed(error.what()));
        }
    }
}

void PostgresStore::Migrate() {
    Run([](PgSession& s) {
        pqxx::work w(s.connection);
        // Taken before the version is read, so a backend that had to wait sees the steps the other
        // one applied. The lock belongs to the transaction and ends with its commit or rollback.
        w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")");
        w.exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations ("
            "version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
        const auto current = w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        // An empty table gives 0, so every step is due.
        const int applied = current[0][0].as<int>();
        for (const auto& migration : kMigrations) {
            // Just the highest applied number is compared, so a new step needs a number above the
            // existing ones. With 2 applied, step 3 runs, while a step added later as 2 would be
            // skipped.
            if (migration.version <= applied) continue;
            // PostgreSQL can roll back table changes, so a failing step undoes all steps of this
            // run together with their version rows.
            w.exec(migration.sql);
            w.exec("INSERT INTO schema_migrations (version, applied_at) VALUES (" +
                   std::to_string(migration.version) + ", extract(epoch from now())::bigint)");
        }
        w.commit();
    });
}

std::optional<Account> PostgresStore::FindAccount(const std::string& userId) {
    RequireText(userId);
    std::optional<Account> account;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        const auto r = w.exec_prepared("find_account", userId);
        // An unknown id leaves the result empty, which is not an error.
        if (!r.empty()) account = ReadAccount(r[0]);
    });
    return account;
}

// Expects the name key and not the displayed name. The column is unique, so there is at most one
// row.
std::optional<Account> PostgresStore::FindAccountByName(const std::string& nameKey) {
    RequireText(nameKey);
    std::optional<Account> account;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        const auto r = w.exec_prepared("find_account_by_name", nameKey);
        if (!r.empty()) account = ReadAccount(r[0]);
    });
    return account;
}

CreateAccountResult PostgresStore::CreateAccount(const std::string& userId, const std::string& publicKey,
                                                 const std::string& name, const std::string& nameKey,
                                                 std::int64_t now, std::int64_t* id) {
    for (const auto* text : {&userId, &publicKey, &name, &nameKey}) RequireText(*text);
    CreateAccountResult result = CreateAccountResult::kCreated;
    Run([&](PgSession& s) {
        pqxx::work w(s.connection);
        const auto r = w.exec_prepared("create_account", userId, publicKey, name, nameKey, now);
        // ON CONFLICT without a target covers both the user id and the name key, so an empty
        // result does not say which one clashed. The second query decides; when both are taken,
        // kIdTaken is reported.
        if (r.empty()) {
            result = w.exec_prepared("account_exists", userId).empty() ? CreateAccountResult::kNameTaken
                                                                       : CreateAccountResult::kIdTaken;
            // Leaves without a commit, as nothing was inserted.
            return;
        }
        if (id) *id = r[0][0].as<std::int64_t>();
        w.commit();
        result = CreateAccountResult::kCreated;
    });
    return result;
}

RenameResult PostgresStore::RenameAccount(const std::string& userId, const std::string& name,
                                          const std::string& nameKey) {
    for (const auto* text : {&userId, &name, &nameKey}) RequireText(*text);
    RenameResult result = RenameResult::kRenamed;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        try {
            const auto r = w.exec_prepared("rename_account", userId, name, nameKey);
            w.commit();
            // No row changed means that the user id does not exist. An account that keeps its own
            // name still counts as one changed row.
            result = r.affected_rows() == 0 ? RenameResult::kNoAccount : RenameResult::kRenamed;
        } catch (const pqxx::unique_violation&) {
            // Caught here because Run would turn it into a StoreError. The UPDATE ran outside a
            // transaction block, so its failure leaves nothing to roll back.
            result = RenameResult::kNameTaken;
        }
    });
    return result;
}

bool PostgresStore::SetPrivilege(const std::string& userId, int privilege) {
    RequireText(userId);
    bool changed = false;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        // False means that there is no such account; setting the value it already has still counts
        // as a change.
        changed = w.exec_prepared("set_privilege", userId, privilege).affected_rows() > 0;
        w.commit();
    });
    return changed;
}

std::vector<Account> PostgresStore::ListAccounts(std::int64_t offset, std::int64_t limit) {
    std::vector<Account> accounts;
    Run([&](PgSession& s) {
        // Cleared in case an earlier attempt had already added rows.
        accounts.clear();
        pqxx::nontransaction w(s.connection);
        // The statement takes LIMIT first and OFFSET second, the reverse of this method's
        // parameters.
        for (const auto& row : w.exec_prepared("list_accounts", limit, offset)) {
            accounts.push_back(ReadAccount(row));
        }
    });
    return accounts;
}

// Returns true the first time a nonce is seen. Testing and storing are one INSERT, so of two
// simultaneous copies of a request just one gets true.
bool PostgresStore::ConsumeNonce(const std::string& userId, const std::string& nonce,
                                 std::int64_t expiresAt) {
    RequireText(userId);
    RequireText(nonce);
    bool fresh = false;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        // A conflict on expiry, user and nonce inserts nothing and gives 0 rows. Callers must
        // derive the same expiresAt for a repeated request, since a different one would make a new
        // row.
        fresh = w.exec_prepared("consume_nonce", userId, nonce, expiresAt).affected_rows() == 1;
        w.commit();
    });
    return fresh;
}

// Rows expiring exactly at now are kept: with now = 1000, those up to 999 go.
void PostgresStore::PurgeNonces(std::int64_t now) {
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        w.exec_prepared("purge_nonces", now);
        w.commit();
    });
}

// Returns how many days the account had claimed before this one, or none when the day is already
// claimed. The primary key on user and day lets one of two simultaneous claims through.
std::optional<std::int64_t> PostgresStore::ClaimDaily(const std::string& userId, std::int64_t day,
                                                      std::int64_t now) {
    RequireText(userId);
    std::optional<std::int64_t> earlier;
    Run([&](PgSession& s) {
        earlier.reset();
        pqxx::work w(s.connection);
        if (w.exec_prepared("claim_daily", userId, day, now).empty()) return;
        // The new row is already visible to its own transaction, hence the minus one in the
        // statement: on the third claim three rows exist and the result is 2.
        earlier = w.exec_prepared("count_claims", userId)[0][0].as<std::int64_t>();
        w.commit();
    });
    return earlier;
}

// Counts the whole history, whereas the count in ClaimDaily leaves out the claim just made.
std::int64_t PostgresStore::CountDailyClaims(const std::string& userId) {
    RequireText(userId);
    std::int64_t count = 0;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        count = w.exec_prepared("count_all_claims", userId)[0][0].as<std::int64_t>();
    });
    return count;
}

bool PostgresStore::CreateCode(const RedeemCode& code) {
    RequireText(code.code);
    RequireText(code.characterId);
    bool created = false;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        // The kind is stored as its number, so existing enum values must not be renumbered. An
        // existing code is left as it is and gives false.
        created = w.exec_prepared("create_code", code.code, static_cast<int>(code.kind), code.coinType,
                                  code.amount, code.characterId, code.maxUses, code.expiresAt, code.createdAt)
                      .affected_rows() == 1;
        w.commit();
    });
    return created;
}

std::vector<RedeemCode> PostgresStore::ListCodes() {
    std::vector<RedeemCode> codes;
    Run([&](PgSession& s) {
        codes.clear();
        pqxx::nontransaction w(s.connection);
        for (const auto& row : w.exec_prepared("list_codes")) codes.push_back(ReadCode(row));
    });
    return codes;
}

// Tries to use the code first and looks for the reason only if that fails. Since the limit and
// expiry are tested by the UPDATE itself, simultaneous requests cannot take more than max_uses.
RedeemOutcome PostgresStore::Redeem(const std::string& code, std::int64_t now) {
    RequireText(code);
    RedeemOutcome outcome;
    Run([&](PgSession& s) {
        outcome = RedeemOutcome{};
        pqxx::work w(s.connection);
        const auto granted = w.exec_prepared("redeem_code", code, now);
        if (!granted.empty()) {
            outcome.code = ReadCode(granted[0]);
            outcome.result = RedeemResult::kRedeemed;
            w.commit();
            return;
        }
        const auto found = w.exec_prepared("find_code", code);
        // An unknown code leaves the default outcome set above.
        if (found.empty()) return;
        outcome.code = ReadCode(found[0]);
        // Uses the same boundary as the UPDATE: a code expiring at 1000 works at 999 and is
        // expired at 1000. A code that is both expired and used up is reported as expired; 0 means
        // it does not expire.
        outcome.result = outcome.code.expiresAt != 0 && now >= outcome.code.expiresAt ? RedeemResult::kExpired
                                                                                      : RedeemResult::kUsedUp;
    });
    return outcome;
}

// Adds the score to one row per board and period, so two boards and three periods make six rows.
// They share a transaction, so a failure cannot leave the day raised but not the month.
void PostgresStore::AddScore(const std::string& userId, const std::vector<std::string>& boards,
                             std::int64_t score, const PeriodStarts& starts, std::int64_t now) {
    RequireText(userId);
    for (const auto& board : boards) RequireText(board);
    Run([&](PgSession& s) {
        pqxx::work w(s.connection);
        for (const auto& board : boards) {
            for (std::size_t period = 0; period < starts.size(); ++period) {
                // kPeriodNames and starts are read with the same index, so both must list the
                // periods in the same order.
                w.exec_prepared("add_score", board, std::string(kPeriodNames[period]), starts[period], userId,
                                score, now);
            }
        }
        w.commit();
    });
}

// Credits a claim up to what the visit's receipt still covers and returns the amount counted. With
// 30 kills on the receipt and 20 already credited, a claim of 15 adds min(15, 10) = 10; sending
// the same receipt again then adds 0.
std::int64_t PostgresStore::AddReceiptScore(const std::string& userId, const std::string& visit,
                                            std::int64_t receiptKills, std::int64_t claimed,
                                            const std::vector<std::string>& boards, const PeriodStarts& starts,
                                            std::int64_t now) {
    RequireText(userId);
    RequireText(visit);
    for (const auto& board : boards) RequireText(board);
    std::int64_t amount = 0;
    Run([&](PgSession& s) {
        amount = 0;
        pqxx::work w(s.connection);
        // Creates the row with nothing credited if the visit is new, so the next statement has a
        // row to lock.
        w.exec_prepared("open_receipt", visit, userId, now);
        // The row lock makes concurrent uploads of one visit take turns.
        const pqxx::result row = w.exec_prepared("lock_receipt", visit);
        // A visit belongs to the account that was first credited for it; another account gets 0.
        if (row.empty() || row[0][0].as<std::string>() != userId) return;
        const std::int64_t credited = row[0][1].as<std::int64_t>();
        amount = std::min(claimed, receiptKills - credited);
        // Negative when a receipt shows fewer kills than were already credited, such as 8 after
        // 10. Returning without a commit also removes a row opened just now, so an upload that
        // counts nothing does not bind the visit to the account.
        if (amount <= 0) {
            amount = 0;
            return;
        }
        // Commits together with the scores below, so kills cannot be marked as used without being
        // counted, nor counted without being marked.
        w.exec_prepared("credit_receipt", visit, credited + amount, now);
        for (const auto& board : boards) {
            for (std::size_t period = 0; period < starts.size(); ++period) {
                w.exec_prepared("add_score", board, std::string(kPeriodNames[period]), starts[period], userId,
                                amount, now);
            }
        }
        w.commit();
    });
    return amount;
}

std::vector<RankingEntry> PostgresStore::TopScores(const std::string& board, const std::string& period,
                                                   std::int64_t periodStart, std::int64_t limit) {
    RequireText(board);
    RequireText(period);
    std::vector<RankingEntry> entries;
    Run([&](PgSession& s) {
        entries.clear();
        pqxx::nontransaction w(s.connection);
        for (const auto& row : w.exec_prepared("top_scores", board, period, periodStart, limit)) {
            // The columns of top_scores, user id, score and name, are placed by position, so their
            // order has to follow the fields of RankingEntry.
            entries.push_back(
                {row[0].as<std::string>(), row[1].as<std::int64_t>(), row[2].as<std::string>()});
        }
    });
    return entries;
}

// Counts the entries ahead and adds one. With scores 50, 40 reached at time 100 and 40 reached at
// time 200, the last has two ahead and is at position 3.
std::int64_t PostgresStore::RankPosition(const std::string& board, const std::string& period,
                                         std::int64_t periodStart, const std::string& userId) {
    RequireText(board);
    RequireText(period);
    RequireText(userId);
    std::int64_t position = 0;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        const auto r = w.exec_prepared("rank_position", board, period, periodStart, userId);
        // An account without a row in this period gives no result and is reported as 0; real
        // positions begin at 1.
        position = r.empty() ? 0 : r[0][0].as<std::int64_t>();
    });
    return position;
}

std::optional<std::int64_t> PostgresStore::CreateClan(const std::string& name, int color, std::int64_t now) {
    RequireText(name);
    std::optional<std::int64_t> id;
    Run([&](PgSession& s) {
        id.reset();
        pqxx::work w(s.connection);
        const auto r = w.exec_prepared("create_clan", name, color, now);
        // The name is taken: nothing was inserted and the caller gets no id.
        if (r.empty()) return;
        id = r[0][0].as<std::int64_t>();
        w.commit();
    });
    return id;
}

std::vector<Clan> PostgresStore::ListClans() {
    std::vector<Clan> clans;
    Run([&](PgSession& s) {
        clans.clear();
        pqxx::nontransaction w(s.connection);
        for (const auto& row : w.exec_prepared("list_clans")) {
            clans.push_back({row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<int>()});
        }
    });
    return clans;
}

bool PostgresStore::SetClan(const std::string& userId, std::int64_t clanId) {
    RequireText(userId);
    bool changed = false;
    Run([&](PgSession& s) {
        changed = false;
        pqxx::work w(s.connection);
        // The clan_id column has no foreign key, so the clan is looked up first. 0 stands for no
        // clan and needs no lookup. A missing clan or a missing account both give false.
        if (clanId != 0 && w.exec_prepared("clan_exists", clanId).empty()) return;
        changed = w.exec_prepared("set_clan", userId, clanId).affected_rows() > 0;
        w.commit();
    });
    return changed;
}

LeaveClanResult PostgresStore::LeaveClan(const std::string& userId) {
    RequireText(userId);
    LeaveClanResult result = LeaveClanResult::kLeft;
    Run([&](PgSession& s) {
        pqxx::work w(s.connection);
        // The statement touches only accounts that are in a clan, so zero rows can mean two
        // things; the lookup below tells a missing account from one without a clan.
        if (w.exec_prepared("leave_clan", userId).affected_rows() > 0) {
            result = LeaveClanResult::kLeft;
        } else {
            result = w.exec_prepared("account_exists", userId).empty() ? LeaveClanResult::kNoAccount
                                                                       : LeaveClanResult::kNotInClan;
        }
        w.commit();
    });
    return result;
}

// Stores a server's latest beat and returns false when it is not newer than the stored one. With
// order 7 stored, beats 6 and 7 are ignored and 8 is recorded.
bool PostgresStore::RecordBeat(const DirectoryEntry& e, std::int64_t order, bool leaving,
                               std::int64_t forgetBefore) {
    for (const std::string* text : {&e.serverKey, &e.name, &e.region, &e.host, &e.version}) RequireText(*text);
    bool recorded = false;
    Run([&](PgSession& s) {
        pqxx::work w(s.connection);
        // Old rows go first, so a server that was silent long enough starts afresh, whatever its
        // order number. The deletion is committed even if the beat is then ignored.
        w.exec_prepared("forget_servers", forgetBefore);
        // RETURNING yields a row for an insert or an update and none for an ignored beat. A
        // leaving server keeps its row with a mark, so a late beat with a lower order cannot list
        // it again while that row exists.
        recorded = !w.exec_prepared("record_beat", e.serverKey, e.name, e.region, e.host, e.port, e.players,
                                    e.rooms, e.version, order, leaving ? 1 : 0, e.lastSeen)
                        .empty();
        w.commit();
    });
    return recorded;
}

// Includes servers last seen exactly at seenSince and leaves out those marked as leaving.
std::vector<DirectoryEntry> PostgresStore::ListServers(std::int64_t seenSince) {
    std::vector<DirectoryEntry> entries;
    Run([&](PgSession& s) {
        entries.clear();
        pqxx::nontransaction w(s.connection);
        for (const auto& row : w.exec_prepared("list_servers", seenSince)) entries.push_back(ReadDirectoryRow(PgRow{row}));
    });
    return entries;
}

std::optional<std::string> PostgresStore::GetSetting(const std::string& key) {
    RequireText(key);
    std::optional<std::string> value;
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        const auto r = w.exec_prepared("get_setting", key);
        // A setting stored as empty text is returned as such; none means that the key has no row.
        if (!r.empty()) value = r[0][0].as<std::string>();
    });
    return value;
}

void PostgresStore::SetSetting(const std::string& key, const std::string& value) {
    RequireText(key);
    RequireText(value);
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        // Inserts the key or replaces its value in one statement, so no separate existence check
        // is needed.
        w.exec_prepared("set_setting", key, value);
        w.commit();
    });
}

void PostgresStore::ClearSetting(const std::string& key) {
    RequireText(key);
    Run([&](PgSession& s) {
        pqxx::nontransaction w(s.connection);
        // Clearing a key that is not stored deletes nothing and is not an error.
        w.exec_prepared("clear_setting", key);
        w.commit();
    });
}

}  // namespace arena::backend
