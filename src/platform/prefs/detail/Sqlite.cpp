/*
 * Turns SQLite's result codes and C strings into bools and std::string messages, so that callers
 * need not manage SQLite's memory.
 */
#include "platform/prefs/detail/Sqlite.hpp"

namespace engine::prefs_detail {

bool Statement::Prepare(sqlite3* db, const char* sql, std::string& error) {
    // Finalising null does nothing, so this serves both a first Prepare and a repeated one.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
        return false;
    }
    return true;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    // SQLite may leave no message, so the code's generic text stands in. The copy is made before
    // the original is freed.
    error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
}

// On failure the returned string is the error text, so check `ok` first. A query without rows
// succeeds with an empty string.
std::string QueryText(sqlite3* db, const char* sql, bool& ok) {
    ok = false;
    Statement statement;
    std::string error;
    if (!statement.Prepare(db, sql, error)) return error;
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        ok = true;
        return std::string(ColumnBytes(statement.get(), 0));
    }
    if (rc == SQLITE_DONE) {
        ok = true;
        return {};
    }
    return ErrorText(db, rc);
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (SQLite code " + std::to_string(rc) + ")";
}

}  // namespace engine::prefs_detail
