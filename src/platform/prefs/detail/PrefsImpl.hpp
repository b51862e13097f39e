#pragma once
// State of an open preference database, shared by the opening code and the store operations.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsDatabase.hpp"
#include "platform/prefs/detail/PrefsSecret.hpp"
#include "platform/prefs/detail/PrefsValue.hpp"
#include "platform/prefs/detail/Sqlite.hpp"

namespace engine {

namespace prefs_detail {

/// Marks our files: the SQLite header's application id ("ARNP").
constexpr std::int32_t kApplicationId = 0x41524E50;
/// Layout version of the tables below (also the header's user version).
constexpr int kSchemaVersion = 1;

/// The statements every operation uses, prepared once per connection.
struct Statements {
    Statement getPlain, setPlain, deletePlain;
    Statement getGuarded, setGuarded, deleteGuarded;
    Statement quarantine, listQuarantine;
    Statement begin, commit, rollback;
};

/// What a lookup found.
enum class RowState { Absent, Valid, Invalid, Failed };

/// A looked-up row: its decoded value when Valid, what is wrong with it when Invalid.
struct Row {
    RowState state = RowState::Absent;
    Value value;
    std::string problem;
};

}  // namespace prefs_detail

struct PrefsDatabase::Impl {
    sqlite3* db = nullptr;
    std::filesystem::path path;
    PrefsDurability durability = PrefsDurability::Full;
    prefs_detail::Secret secret;
    std::unique_ptr<prefs_detail::Statements> st;
    std::mutex mutex;  // one connection: one operation at a time
    int transactionDepth = 0;  // open Transaction scopes (the outer one owns the SQL transaction)

    ~Impl() {
        st.reset();  // statements go before their connection
        if (db) sqlite3_close(db);
    }

    // All below expect `mutex` to be held.
    prefs_detail::Row ReadRow(PrefsStore store, std::string_view key);
    /// Moves an invalid guarded row aside; returns the tamper reason, or empty when nothing was wrong.
    std::string QuarantineRow(std::string_view key);
};

}  // namespace engine
