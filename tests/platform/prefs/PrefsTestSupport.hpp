#pragma once
// Shared helpers of the preference tests: a scratch user folder, raw file access, and direct SQL on a
// database file (to play the part of someone editing it by hand).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "QuietLog.hpp"
#include "ScratchFolder.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace prefs_test {
namespace fs = std::filesystem;

using test_support::ScratchFolder;

inline std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// Opens the database in `folder`, failing the test with the reason when it cannot.
inline std::unique_ptr<engine::PrefsDatabase> OpenOrFail(
    const fs::path& folder, engine::PrefsDurability durability = engine::PrefsDatabase::kDefaultDurability) {
    engine::PrefsOpenResult result = engine::PrefsDatabase::Open(folder, durability);
    EXPECT_TRUE(result.database) << result.error;
    return std::move(result.database);
}

/// A direct SQLite connection to a database file, for editing it behind the store's back.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    /// Runs statements; fails the test on error.
    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        sqlite3_free(message);
    }
    /// First column of the first row as text ("" when there is no row).
    std::string Text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            out.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

using test_support::QuietLog;

}  // namespace prefs_test
