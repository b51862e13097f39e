/*
 * Keeps accounts, clans, nonces, daily claims, redeem codes, rankings, receipts, settings and the
 * server directory in one SQLite file. Store calls borrow a pooled connection, through Lease for
 * reads and WriteLease for writes, and hand it back on return. Races such as two claims for one
 * day are settled by inserting under a unique key and looking at the number of changed rows. The
 * constructor migrates the schema before any other call can run, then starts a thread that
 * checkpoints the write-ahead log until the destructor stops it.
 */
#include "SqliteStore.hpp"

#include <algorithm>
#include <chrono>

#include "SqliteConnection.hpp"
#include "StoreSql.hpp"

namespace arena::backend {
namespace {

// Applied in order, each once, inside one write transaction. Never edit an applied step: add a
// new one.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL UNIQUE,
  public_key TEXT NOT NULL,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  privilege INTEGER NOT NULL DEFAULT 0,
  clan_id INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE TABLE clans (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  color INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
-- Keyed by expiry first: new rows land at the end of the tree and the purge reads a prefix.
-- A replay repeats the signed time stamp, hence the expiry, so it still meets its own row.
CREATE TABLE request_nonces (
  expires_at INTEGER NOT NULL,
  user_id TEXT NOT NULL,
  nonce TEXT NOT NULL,
  PRIMARY KEY (expires_at, user_id, nonce)) WITHOUT ROWID;
CREATE TABLE daily_claims (
  user_id TEXT NOT NULL REFERENCES accounts (user_id),
  day INTEGER NOT NULL,
  claimed_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, day)) WITHOUT ROWID;
CREATE TABLE redeem_codes (
  code TEXT PRIMARY KEY,
  kind INTEGER NOT NULL,
  coin_type INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  character_id TEXT NOT NULL,
  max_uses INTEGER NOT NULL,
  uses INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE ranking_scores (
  board TEXT NOT NULL,
  period TEXT NOT NULL,
  period_start INTEGER NOT NULL,
  user_id TEXT NOT NULL REFERENCES accounts (user_id),
  score INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (board, period, period_start, user_id)) WITHOUT ROWID;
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

// Pause between two checkpoint rounds; the time a checkpoint takes comes on top of it.
constexpr auto kCheckpointInterval = std::chrono::milliseconds(500);

}  // namespace

/// A pooled connection borrowed for the length of one store call.
class SqliteStore::Lease {
public:
    // Acquire may open a new connection and so may throw StoreError, in which case no lease exists
    // and nothing has to be returned.
    explicit Lease(SqliteStore& store) : store_(store), connection_(store.Acquire()) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    // Statements and transactions are declared after the lease in the methods below, so they are
    // reset or rolled back before the connection goes back to the pool for another thread.
    ~Lease() { store_.Release(std::move(connection_)); }
    SqliteConnection& operator*() { return *connection_; }
    SqliteConnection* operator->() { return connection_.get(); }

private:
    SqliteStore& store_;
    std::unique_ptr<SqliteConnection> connection_;
};

/// A pooled connection plus the process's write lock: writers queue here in order instead of
/// sleeping in SQLite's busy handler, which keeps write latency flat under load. Writers in
/// other processes sharing the file still meet the busy time-out.
class SqliteStore::WriteLease {
public:
    // The mutex is taken before a connection is borrowed, so queued writers hold no connection
    // while they wait. It is not recursive: a method that holds a WriteLease must not call another
    // one that takes it, or the thread deadlocks.
    explicit WriteLease(SqliteStore& store) : lock_(store.writeMutex_), lease_(store) {}
    SqliteConnection& operator*() { return *lease_; }
    SqliteConnection* operator->() { return &*lease_; }

private:
    // Declared before lease_, so it is destroyed after it: the connection is back in the pool
    // before the next writer gets in and can pick it up again.
    std::unique_lock<std::mutex> lock_;
    Lease lease_;
};

// Once this returns, the schema is current and the checkpoint thread is running. If migration
// throws, no thread has been started, so nothing needs joining.
SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
    // SQLite takes an empty name as a private temporary database for each connection, so pooled
    // connections would not see each other's data.
    if (path_.empty()) throw StoreError("sqlite: empty database path");
    Migrate();
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
}

SqliteStore::~SqliteStore() {
    {
        // The flag is set under the mutex the loop waits with, so the loop cannot check it, miss
        // the change and then sleep through the notification.
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_all();
    // The loop uses path_ and the checkpoint members, so it has to end before they are destroyed.
    // A checkpoint already in progress is finished first.
    checkpointer_.join();
}

// Runs on its own thread with its own connection, outside the pool and without the write mutex, so
// store calls never wait for this loop to give either back.
void SqliteStore::CheckpointLoop() {
    std::unique_ptr<SqliteConnection> connection;
    std::unique_lock lock(checkpointMutex_);
    // wait_for gives the value of the predicate: false after a plain time-out, which runs a round,
    // and true once stopping_ is set, which ends the loop. It tests the flag before sleeping, so a
    // stop requested during a checkpoint is noticed at once.
    while (!checkpointWake_.wait_for(lock, kCheckpointInterval, [this] { return stopping_; })) {
        // Released during file work so that the destructor can set stopping_ without waiting for
        // the disk.
        lock.unlock();
        try {
            if (!connection) connection = std::make_unique<SqliteConnection>(path_);
            // Passive: copies what it can without blocking readers or writers.
            connection->Exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StoreError&) {
            connection.reset();  // busy or broken: try again next round with a fresh connection
        }
        lock.lock();
    }
}

// Gives the caller sole use of a connection until Release. The most recently returned one goes out
// first, with its prepared statements already compiled.
std::unique_ptr<SqliteConnection> SqliteStore::Acquire() {
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    // Opened after the pool lock is gone, so a slow open does not hold up threads that could take
    // or return an idle connection.
    return std::make_unique<SqliteConnection>(path_);
}

// Keeps every returned connection, so the pool grows to the largest number of calls that ever ran
// at once and stays there until the store is destroyed.
void SqliteStore::Release(std::unique_ptr<SqliteConnection> connection) {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(connection));
}

// Brings the file to the newest schema. All pending steps share one transaction, and SQLite rolls
// back table creation too, so a failing step leaves the earlier version intact.
void SqliteStore::Migrate() {
    WriteLease db(*this);
    // Created outside the transaction and harmless to repeat; the version query below needs the
    // table even in a new file.
    db->Exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        "version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    // The write lock is taken before the version is read. Two processes starting together thus
    // take turns, and the second one sees the steps of the first as applied.
    SqliteTransaction transaction(*db, true);
    std::int64_t current = 0;
    {
        // MAX over an empty table is NULL, which COALESCE turns into 0, so a new file runs every
        // step.
        auto statement = db->Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (statement.Step()) current = statement.Int(0);
    }
    for (const auto& migration : kMigrations) {
        // Only the highest applied number counts: with current at 1, steps 2 and 3 run. A new step
        // needs a number above all earlier ones, or existing databases skip it.
        if (migration.version <= current) continue;
        db->Exec(migration.sql);
        // strftime gives text, which the INTEGER affinity of applied_at stores as a number.
        db->Prepare("INSERT INTO schema_migrations (version, applied_at) VALUES (?1, strftime('%s'))")
            .Bind(migration.version)
            .Run();
    }
    transaction.Commit();
}

// The shared SELECT text is joined to the condition at compile time; it has to supply the alias a,
// and its columns have to stay in step with ReadAccountRow.
std::optional<Account> SqliteStore::FindAccount(const std::string& userId) {
    Lease db(*this);
    auto row = db->Prepare(ARENA_STORE_ACCOUNT_SELECT "WHERE a.user_id = ?1");
    row.Bind(userId);
    if (!row.Step()) return std::nullopt;
    return ReadAccountRow(row);
}

// Looks up name_key, the column with the uniqueness rule, and not the display name. The caller
// must pass the key in the same form that was given to CreateAccount or RenameAccount.
std::optional<Account> SqliteStore::FindAccountByName(const std::string& nameKey) {
    Lease db(*this);
    auto row = db->Prepare(ARENA_STORE_ACCOUNT_SELECT "WHERE a.name_key = ?1");
    row.Bind(nameKey);
    if (!row.Step()) return std::nullopt;
    return ReadAccountRow(row);
}

// Inserts first and asks questions after, so no check can go stale between looking and writing.
// Returning before Commit rolls back, which loses nothing here because the insert changed no row.
CreateAccountResult SqliteStore::CreateAccount(const std::string& userId, const std::string& publicKey,
                                               const std::string& name, const std::string& nameKey,
                                               std::int64_t now, std::int64_t* id) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    const int inserted = db->Prepare(
                               "INSERT INTO accounts (user_id, public_key, name, name_key, created_at) "
                               "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO NOTHING")
                             .Bind(userId, publicKey, name, nameKey, now)
                             .Run();
    // The conflict may come from user_id or from name_key, and the row count does not tell which.
    // Looking up the id decides; when both are taken, kIdTaken wins.
    if (inserted == 0) {
        auto existing = db->Prepare("SELECT 1 FROM accounts WHERE user_id = ?1");
        existing.Bind(userId);
        return existing.Step() ? CreateAccountResult::kIdTaken : CreateAccountResult::kNameTaken;
    }
    {
        // The inner block ends the SELECT before the commit. A null id pointer means that the
        // caller does not want the row number.
        auto row = db->Prepare("SELECT id FROM accounts WHERE user_id = ?1");
        row.Bind(userId);
        if (row.Step() && id) *id = row.Int(0);
    }
    transaction.Commit();
    return CreateAccountResult::kCreated;
}

// A single UPDATE is atomic by itself, so no explicit transaction is needed. A new spelling with
// the same name_key succeeds, since a row does not conflict with itself.
RenameResult SqliteStore::RenameAccount(const std::string& userId, const std::string& name,
                                        const std::string& nameKey) {
    WriteLease db(*this);
    try {
        const int changed = db->Prepare("UPDATE accounts SET name = ?2, name_key = ?3 WHERE user_id = ?1")
                                .Bind(userId, name, nameKey)
                                .Run();
        return changed == 0 ? RenameResult::kNoAccount : RenameResult::kRenamed;
    } catch (const SqliteConstraintError&) {
        return RenameResult::kNameTaken;
    }
}

bool SqliteStore::SetPrivilege(const std::string& userId, int privilege) {
    WriteLease db(*this);
    // SQLite counts matched rows even when the value stays the same, so true means that the
    // account exists, not that its privilege differed.
    return db->Prepare("UPDATE accounts SET privilege = ?2 WHERE user_id = ?1")
               .Bind(userId, privilege)
               .Run() > 0;
}

std::vector<Account> SqliteStore::ListAccounts(std::int64_t offset, std::int64_t limit) {
    Lease db(*this);
    // Ordered by the growing row id, so accounts created while someone pages through land at the
    // end. Offset 20 with limit 10 gives the 21st to the 30th account.
    auto row = db->Prepare(ARENA_STORE_ACCOUNT_SELECT "ORDER BY a.id LIMIT ?1 OFFSET ?2");
    row.Bind(limit, offset);
    std::vector<Account> accounts;
    while (row.Step()) accounts.push_back(ReadAccountRow(row));
    return accounts;
}

/// One nonce waiting to be recorded, owned by the waiting caller.
struct SqliteStore::PendingNonce {
    // References, not copies: they stay valid because the caller is blocked in ConsumeNonce until
    // its entry is done.
    const std::string& userId;
    const std::string& nonce;
    std::int64_t expiresAt;
    // Set under nonceMutex_ after fresh and error have been written, so a waiter that sees it true
    // can read both.
    bool done = false;
    bool fresh = false;
    std::exception_ptr error;
};

// Returns true when this user id, nonce and expiry were not yet recorded, and rethrows the
// database error when the batch failed, so a failure is never mistaken for a repeated nonce.
bool SqliteStore::ConsumeNonce(const std::string& userId, const std::string& nonce, std::int64_t expiresAt) {
    // Group commit: whoever finds no commit in progress records every queued nonce in one
    // transaction; the others wait for the outcome of theirs. One commit per batch instead of one
    // per request keeps signed requests fast when many arrive at once.
    PendingNonce mine{userId, nonce, expiresAt, false, false, nullptr};
    std::unique_lock lock(nonceMutex_);
    pendingNonces_.push_back(&mine);
    // Checked again after each wake-up, since a wake-up may be spurious or announce a batch that
    // did not include this entry.
    while (!mine.done) {
        if (nonceLeader_) {
            noncesCommitted_.wait(lock);
            continue;
        }
        // Entries leave the queue only as part of a batch, and a finished batch marks all of its
        // entries done. A caller that gets here is therefore still queued, its own entry is in the
        // batch it takes, and one round is enough.
        nonceLeader_ = true;
        std::vector<PendingNonce*> batch;
        batch.swap(pendingNonces_);
        // Callers arriving during the commit can queue up meanwhile; they form the next batch.
        // With ten requests arriving during one commit, the next commit records all ten.
        lock.unlock();
        CommitNonces(batch);
        lock.lock();
        // After this loop and the unlock, the entries of other callers must not be touched: they
        // live on those callers' stacks and vanish when they return.
        for (PendingNonce* pending : batch) pending->done = true;
        nonceLeader_ = false;
        // All waiters are woken because two kinds are waiting: those whose entry is done, and
        // those of the next batch, one of which must take over as leader.
        noncesCommitted_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.fresh;
}

// Lets no exception out, because the leader must go on to mark the batch done; otherwise
// nonceLeader_ would stay set and the waiters would sleep forever.
void SqliteStore::CommitNonces(const std::vector<PendingNonce*>& batch) {
    try {
        WriteLease db(*this);
        SqliteTransaction transaction(*db, true);
        for (PendingNonce* pending : batch) {
            // Within a batch a repeated nonce is caught the same way: the second insert changes nothing.
            pending->fresh = db->Prepare(
                                   "INSERT INTO request_nonces (user_id, nonce, expires_at) "
                                   "VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING")
                                 .Bind(pending->userId, pending->nonce, pending->expiresAt)
                                 .Run() == 1;
        }
        transaction.Commit();
    } catch (...) {
        for (PendingNonce* pending : batch) {
            pending->fresh = false;
            pending->error = std::current_exception();
        }
    }
}

void SqliteStore::PurgeNonces(std::int64_t now) {
    // A nonce whose expiry equals now is kept; only earlier ones go.
    WriteLease db(*this);
    db->Prepare("DELETE FROM request_nonces WHERE expires_at < ?1").Bind(now).Run();
}

// Returns how many other days the player has claimed, or nothing when this day was already
// claimed. The primary key on user and day lets one of two simultaneous claims through.
std::optional<std::int64_t> SqliteStore::ClaimDaily(const std::string& userId, std::int64_t day,
                                                    std::int64_t now) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    const int inserted = db->Prepare(
                               "INSERT INTO daily_claims (user_id, day, claimed_at) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT DO NOTHING")
                             .Bind(userId, day, now)
                             .Run();
    if (inserted == 0) return std::nullopt;
    std::int64_t earlier = 0;
    {
        // The count includes the row just inserted, hence the minus one: a third claim finds 3
        // rows and gives 2.
        auto count = db->Prepare("SELECT COUNT(*) - 1 FROM daily_claims WHERE user_id = ?1");
        count.Bind(userId);
        if (count.Step()) earlier = count.Int(0);
    }
    transaction.Commit();
    return earlier;
}

// Counts every claimed day, including the current one, whereas ClaimDaily leaves out the claim it
// has just made.
std::int64_t SqliteStore::CountDailyClaims(const std::string& userId) {
    Lease db(*this);
    auto count = db->Prepare("SELECT COUNT(*) FROM daily_claims WHERE user_id = ?1");
    count.Bind(userId);
    return count.Step() ? count.Int(0) : 0;
}

// False means that the code already exists, and the stored one is left as it was. The use count
// starts at 0 whatever code.uses says, and kind is stored as its number, so renumbering that enum
// would change the meaning of stored codes.
bool SqliteStore::CreateCode(const RedeemCode& code) {
    WriteLease db(*this);
    return db->Prepare(
                 "INSERT INTO redeem_codes (code, kind, coin_type, amount, character_id, "
                 "max_uses, uses, expires_at, created_at) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8) ON CONFLICT DO NOTHING")
               .Bind(code.code, static_cast<int>(code.kind), code.coinType, code.amount, code.characterId,
                     code.maxUses, code.expiresAt, code.createdAt)
               .Run() == 1;
}

std::vector<RedeemCode> SqliteStore::ListCodes() {
    Lease db(*this);
    auto row = db->Prepare("SELECT " ARENA_STORE_CODE_COLUMNS "FROM redeem_codes ORDER BY created_at, code");
    std::vector<RedeemCode> codes;
    while (row.Step()) codes.push_back(ReadCodeRow(row));
    return codes;
}

// Checks and counts a use under one write lock, so two players cannot both take the last use. An
// unknown code returns the outcome with its default result, and the early returns write nothing.
RedeemOutcome SqliteStore::Redeem(const std::string& code, std::int64_t now) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    RedeemOutcome outcome;
    {
        auto row = db->Prepare("SELECT " ARENA_STORE_CODE_COLUMNS "FROM redeem_codes WHERE code = ?1");
        row.Bind(code);
        if (!row.Step()) return outcome;
        outcome.code = ReadCodeRow(row);
    }
    // Zero means no expiry. The end is exclusive: a code that expires at 1000 is refused when now
    // is 1000.
    if (outcome.code.expiresAt != 0 && now >= outcome.code.expiresAt) {
        outcome.result = RedeemResult::kExpired;
        return outcome;
    }
    // Zero means unlimited uses. With maxUses 3, a code at 2 uses is granted and goes to 3; the
    // next request finds 3 and is refused.
    if (outcome.code.maxUses != 0 && outcome.code.uses >= outcome.code.maxUses) {
        outcome.result = RedeemResult::kUsedUp;
        return outcome;
    }
    db->Prepare("UPDATE redeem_codes SET uses = uses + 1 WHERE code = ?1").Bind(code).Run();
    transaction.Commit();
    // The row was read before the update, so the copy handed back is brought in line with the
    // table.
    outcome.code.uses += 1;
    outcome.result = RedeemResult::kRedeemed;
    return outcome;
}

// Adds the score to one running total per board and period, so 2 boards with 3 periods touch 6
// rows. One transaction keeps the periods from drifting apart if a write fails.
void SqliteStore::AddScore(const std::string& userId, const std::vector<std::string>& boards,
                           std::int64_t score, const PeriodStarts& starts, std::int64_t now) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    for (const auto& board : boards) {
        for (std::size_t period = 0; period < starts.size(); ++period) {
            // A period start without a row yet begins at the score itself, so a new period needs
            // no reset. The new updated_at matters for ties: whoever reached an equal score
            // earlier ranks higher.
            db->Prepare(
                  "INSERT INTO ranking_scores (board, period, period_start, user_id, score, updated_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                  "ON CONFLICT (board, period, period_start, user_id) "
                  "DO UPDATE SET score = score + excluded.score, updated_at = excluded.updated_at")
                .Bind(board, kPeriodNames[period], starts[period], userId, score, now)
                .Run();
        }
    }
    transaction.Commit();
}

// Credits an upload only as far as the visit's receipt still covers it, and returns the amount
// credited. The receipt row and the rankings change in one transaction, so a repeated upload
// cannot count the same kills again.
std::int64_t SqliteStore::AddReceiptScore(const std::string& userId, const std::string& visit,
                                          std::int64_t receiptKills, std::int64_t claimed,
                                          const std::vector<std::string>& boards, const PeriodStarts& starts,
                                          std::int64_t now) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    std::int64_t credited = 0;
    {
        auto row = db->Prepare("SELECT user_id, credited FROM score_receipts WHERE visit = ?1");
        row.Bind(visit);
        if (row.Step()) {
            // A visit belongs to the first user credited for it; for another user it yields
            // nothing.
            if (row.Text(0) != userId) return 0;
            credited = row.Int(1);
        }
    }
    // With 10 receipt kills, 6 already credited and 7 claimed, the amount is min(7, 4) = 4. The
    // next upload with the same receipt finds 10 credited and gets 0; a later receipt showing 12
    // would leave 2.
    const std::int64_t amount = std::min(claimed, receiptKills - credited);
    if (amount <= 0) return 0;
    // The stored value is the new total, so a conflict replaces it, while the ranking rows below
    // add only the difference.
    db->Prepare(
          "INSERT INTO score_receipts (visit, user_id, credited, updated_at) VALUES (?1, ?2, ?3, ?4) "
          "ON CONFLICT (visit) DO UPDATE SET credited = excluded.credited, updated_at = excluded.updated_at")
        .Bind(visit, userId, credited + amount, now)
        .Run();
    for (const auto& board : boards) {
        for (std::size_t period = 0; period < starts.size(); ++period) {
            db->Prepare(
                  "INSERT INTO ranking_scores (board, period, period_start, user_id, score, updated_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                  "ON CONFLICT (board, period, period_start, user_id) "
                  "DO UPDATE SET score = score + excluded.score, updated_at = excluded.updated_at")
                .Bind(board, kPeriodNames[period], starts[period], userId, amount, now)
                .Run();
        }
    }
    transaction.Commit();
    return amount;
}

std::vector<RankingEntry> SqliteStore::TopScores(const std::string& board, const std::string& period,
                                                 std::int64_t periodStart, std::int64_t limit) {
    Lease db(*this);
    // The order matches the index ranking_scores_order after its three fixed columns, so SQLite
    // can read the top rows without sorting the board. Ties go to the earlier update, then to the
    // smaller user id.
    auto row = db->Prepare(
        "SELECT r.user_id, r.score, a.name FROM ranking_scores r "
        "JOIN accounts a ON a.user_id = r.user_id "
        "WHERE r.board = ?1 AND r.period = ?2 AND r.period_start = ?3 "
        "ORDER BY r.score DESC, r.updated_at ASC, r.user_id ASC LIMIT ?4");
    row.Bind(board, period, periodStart, limit);
    std::vector<RankingEntry> entries;
    while (row.Step()) entries.push_back({row.Text(0), row.Int(1), row.Text(2)});
    return entries;
}

// Position is one plus the number of rows ahead, using the same tie rules as TopScores; the two
// must change together. With 50, then 40 at time 5 and 40 at time 8, the last is at 3. A player
// without a row gets 0.
std::int64_t SqliteStore::RankPosition(const std::string& board, const std::string& period,
                                       std::int64_t periodStart, const std::string& userId) {
    Lease db(*this);
    auto row = db->Prepare(
        "SELECT 1 + (SELECT COUNT(*) FROM ranking_scores o "
        "  WHERE o.board = me.board AND o.period = me.period AND o.period_start = me.period_start "
        "  AND (o.score > me.score OR (o.score = me.score AND (o.updated_at < me.updated_at "
        "  OR (o.updated_at = me.updated_at AND o.user_id < me.user_id))))) "
        "FROM ranking_scores me "
        "WHERE me.board = ?1 AND me.period = ?2 AND me.period_start = ?3 AND me.user_id = ?4");
    row.Bind(board, period, periodStart, userId);
    return row.Step() ? row.Int(0) : 0;
}

// Returns the new clan's id, or nothing when the name exists. Names are compared exactly as
// written, since clans have no separate name key.
std::optional<std::int64_t> SqliteStore::CreateClan(const std::string& name, int color, std::int64_t now) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    const int inserted = db->Prepare(
                               "INSERT INTO clans (name, color, created_at) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT DO NOTHING")
                             .Bind(name, color, now)
                             .Run();
    if (inserted == 0) return std::nullopt;
    std::optional<std::int64_t> id;
    {
        auto row = db->Prepare("SELECT id FROM clans WHERE name = ?1");
        row.Bind(name);
        if (row.Step()) id = row.Int(0);
    }
    transaction.Commit();
    return id;
}

std::vector<Clan> SqliteStore::ListClans() {
    Lease db(*this);
    auto row = db->Prepare("SELECT id, name, color FROM clans ORDER BY id");
    std::vector<Clan> clans;
    while (row.Step()) clans.push_back({row.Int(0), row.Text(1), static_cast<int>(row.Int(2))});
    return clans;
}

bool SqliteStore::SetClan(const std::string& userId, std::int64_t clanId) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    // Clan 0 stands for no clan and has no row in clans, so it skips the check. For other ids the
    // check and the update share a transaction.
    if (clanId != 0) {
        auto clan = db->Prepare("SELECT 1 FROM clans WHERE id = ?1");
        clan.Bind(clanId);
        if (!clan.Step()) return false;
    }
    const int changed =
        db->Prepare("UPDATE accounts SET clan_id = ?2 WHERE user_id = ?1").Bind(userId, clanId).Run();
    transaction.Commit();
    // False covers both an unknown clan and an unknown account; the result does not tell them
    // apart.
    return changed > 0;
}

LeaveClanResult SqliteStore::LeaveClan(const std::string& userId) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    // The clan_id condition makes a second call change nothing, so zero changed rows can mean no
    // clan or no account. The lookup below tells which.
    const int changed =
        db->Prepare("UPDATE accounts SET clan_id = 0 WHERE user_id = ?1 AND clan_id <> 0").Bind(userId).Run();
    LeaveClanResult result = LeaveClanResult::kLeft;
    if (changed == 0) {
        auto exists = db->Prepare("SELECT 1 FROM accounts WHERE user_id = ?1");
        exists.Bind(userId);
        result = exists.Step() ? LeaveClanResult::kNotInClan : LeaveClanResult::kNoAccount;
    }
    transaction.Commit();
    return result;
}

// Stores a server's beat unless a newer one is already there, and returns whether it was stored.
// Old rows are removed on the same occasion, so the directory needs no separate purge.
bool SqliteStore::RecordBeat(const DirectoryEntry& e, std::int64_t order, bool leaving,
                             std::int64_t forgetBefore) {
    WriteLease db(*this);
    SqliteTransaction transaction(*db, true);
    db->Prepare("DELETE FROM game_servers WHERE last_seen < ?1").Bind(forgetBefore).Run();
    // The order must be strictly higher to replace a row, so a repeated or late beat changes
    // nothing. A leaving beat stays as a row with its flag set: after leaving with order 5, a
    // delayed beat with order 4 cannot list the server again.
    const int changed =
        db->Prepare(
              "INSERT INTO game_servers (server_key, name, region, host, port, players, rooms, version, "
              "beat_order, leaving, last_seen) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
              "ON CONFLICT (server_key, host, port) DO UPDATE SET name = excluded.name, region = excluded.region, "
              "players = excluded.players, rooms = excluded.rooms, "
              "version = excluded.version, beat_order = excluded.beat_order, leaving = excluded.leaving, "
              "last_seen = excluded.last_seen WHERE excluded.beat_order > game_servers.beat_order")
            .Bind(e.serverKey, e.name, e.region, e.host, e.port, e.players, e.rooms, e.version, order,
                  leaving ? 1 : 0, e.lastSeen)
            .Run();
    transaction.Commit();
    return changed > 0;
}

// Leaves out servers that said they were leaving and those silent since before seenSince; a beat
// exactly at seenSince still counts.
std::vector<DirectoryEntry> SqliteStore::ListServers(std::int64_t seenSince) {
    Lease db(*this);
    auto row = db->Prepare("SELECT " ARENA_STORE_SERVER_COLUMNS
                           "FROM game_servers WHERE last_seen >= ?1 AND leaving = 0 "
                           "ORDER BY region, name, host, port");
    row.Bind(seenSince);
    std::vector<DirectoryEntry> entries;
    while (row.Step()) entries.push_back(ReadDirectoryRow(row));
    return entries;
}

std::optional<std::string> SqliteStore::GetSetting(const std::string& key) {
    Lease db(*this);
    auto row = db->Prepare("SELECT value FROM settings WHERE key = ?1");
    row.Bind(key);
    // A missing key gives no value, which callers can tell from a setting stored as empty text.
    if (!row.Step()) return std::nullopt;
    return row.Text(0);
}

void SqliteStore::SetSetting(const std::string& key, const std::string& value) {
    WriteLease db(*this);
    db->Prepare(
          "INSERT INTO settings (key, value) VALUES (?1, ?2) "
          "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .Bind(key, value)
        .Run();
}

// Clearing a key that is not set does nothing. Afterwards GetSetting gives no value, unlike after
// storing an empty string.
void SqliteStore::ClearSetting(const std::string& key) {
    WriteLease db(*this);
    db->Prepare("DELETE FROM settings WHERE key = ?1").Bind(key).Run();
}

}  // namespace arena::backend
