#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Store.hpp"

namespace arena::backend {

/// Thrown when a statement breaks a uniqueness or other constraint.
class SqliteConstraintError : public StoreError {
public:
    using StoreError::StoreError;
};

/// A cached prepared statement in use; it is reset and its bindings cleared when this goes away.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    /// Binds the parameters ?1, ?2, … in order; integers as 64-bit, strings as text.
    template <typename... Args>
    SqliteStatement& Bind(const Args&... args) {
        int index = 1;
        (BindOne(index++, args), ...);
        return *this;
    }

    /// Runs one step; true when a row is available, false when the statement is done.
    bool Step();
    /// Runs the statement to its end and gives the number of rows changed.
    int Run();
    /// Column value of the current row.
    std::int64_t Int(int column) const;
    /// Column text of the current row (empty for NULL).
    std::string Text(int column) const;

private:
    void BindOne(int index, std::int64_t value);
    void BindOne(int index, int value) { BindOne(index, static_cast<std::int64_t>(value)); }
    void BindOne(int index, std::string_view value);
    void BindOne(int index, const std::string& value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, const char* value) { BindOne(index, std::string_view(value)); }
    void Check(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* statement_;
};

/// One open connection to the database file with its cache of prepared statements.
class SqliteConnection {
public:
    /// Opens the file in WAL mode with a busy time-out; throws StoreError.
    explicit SqliteConnection(const std::string& path);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    /// A prepared statement for sql, compiled once per connection.
    SqliteStatement Prepare(std::string_view sql);
    /// Runs statements that take no parameters.
    void Exec(const char* sql);

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

/// A transaction on a connection; rolled back when it goes away without Commit.
class SqliteTransaction {
public:
    /// Begins; an immediate transaction takes the write lock at once (use it for writes).
    SqliteTransaction(SqliteConnection& connection, bool immediate);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    /// Makes the changes permanent.
    void Commit();

private:
    SqliteConnection& connection_;
    bool open_ = true;
};

}  // namespace arena::backend
