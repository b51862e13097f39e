/*
 * Wraps the SQLite C API so that failed calls become exceptions and destructors release the
 * handles. A connection compiles an SQL text once and lends the cached statement out as a
 * SqliteStatement, which is bound, stepped, and reset when it goes away. The compiled statement is
 * shared, so two live SqliteStatement objects for the same text on one connection would disturb
 * each other. Connections are opened without SQLite's own mutex, so only one thread at a time may
 * use one.
 */
#include "SqliteConnection.hpp"

namespace arena::backend {
namespace {

constexpr int kBusyTimeoutMs = 5000;
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

SqliteStatement::~SqliteStatement() {
    // An unfinished SELECT would otherwise keep its read snapshot open and hinder checkpoints.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::BindOne(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
}

void SqliteStatement::BindOne(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before the
    // step.
    Check(sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::Check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    const std::string message = std::string("sqlite: ") + sqlite3_errmsg(db_);
    // Extended codes carry the basic code in the low byte: a uniqueness failure is 2067, and 2067
    // & 0xff is 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) throw SqliteConstraintError(message);
    throw StoreError(message);
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(statement_);
    Check(rc);
    return rc == SQLITE_ROW;
}

// The count belongs to the connection and is that of its latest INSERT, UPDATE or DELETE, so it
// means nothing after a SELECT. An insert skipped by DO NOTHING gives 0.
int SqliteStatement::Run() {
    while (Step()) {
    }
    return sqlite3_changes(db_);
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
    // Text comes before bytes: the first call may convert the value, and the second then measures
    // the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

SqliteConnection::SqliteConnection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still leaves a handle, which must be closed here because a throwing
    // constructor runs no destructor.
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("sqlite: cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    try {
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // The store checkpoints from a background thread; this is only the safety net that keeps
        // the write-ahead log bounded should that thread fall behind.
        Exec("PRAGMA wal_autocheckpoint=20000");
        // Set on each connection, as SQLite does not store it in the file; without enforcement the
        // REFERENCES clauses go unchecked.
        Exec("PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // Statements go first, since sqlite3_close refuses while one is still alive.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

SqliteStatement SqliteConnection::Prepare(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK) {
            throw StoreError(std::string("sqlite: cannot prepare statement: ") + sqlite3_errmsg(db_));
        }
        it = statements_.emplace(std::string(sql), statement).first;
    }
    return SqliteStatement(db_, it->second);
}

void SqliteConnection::Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = std::string("sqlite: ") + (error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        if ((rc & 0xff) == SQLITE_CONSTRAINT) throw SqliteConstraintError(message);
        throw StoreError(message);
    }
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, bool immediate) : connection_(connection) {
    connection_.Exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction() {
    if (open_) {
        try {
            connection_.Exec("ROLLBACK");
        } catch (...) {
            // The connection may already have rolled back on its own (for example after a busy
            // time-out); nothing is left to undo.
        }
    }
}

void SqliteTransaction::Commit() {
    connection_.Exec("COMMIT");
    // Reached only if COMMIT succeeded; after a failed one open_ stays true and the destructor
    // rolls back.
    open_ = false;
}

}  // namespace arena::backend
