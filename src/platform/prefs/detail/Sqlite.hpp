#pragma once
// Small RAII helpers over the SQLite C interface, private to the preference store.
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <utility>

namespace engine::prefs_detail {

/// A prepared statement, finalised on destruction.
class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept {
        std::swap(stmt_, other.stmt_);
        return *this;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Prepares `sql` for repeated use; false with `error` set on failure.
    bool Prepare(sqlite3* db, const char* sql, std::string& error);
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

/// Resets a statement and clears its bindings when the scope ends.
class StatementUse {
public:
    explicit StatementUse(const Statement& statement) : stmt_(statement.get()) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

/// Binds `text` at `index` (SQLite keeps its own copy).
inline int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

/// The bytes of a text or blob column.
inline std::string_view ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_type(stmt, column) == SQLITE_BLOB ? sqlite3_column_blob(stmt, column)
                                                                        : sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    if (!data || size <= 0) return {};
    return {static_cast<const char*>(data), static_cast<size_t>(size)};
}

/// Runs one or more statements without results; false with `error` set on failure.
bool Exec(sqlite3* db, const char* sql, std::string& error);

/// The first column of the first row of `sql` as text; `ok` is false when the query failed.
std::string QueryText(sqlite3* db, const char* sql, bool& ok);

/// The connection's latest error message with the result code.
std::string ErrorText(sqlite3* db, int rc);

}  // namespace engine::prefs_detail
