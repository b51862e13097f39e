#pragma once
// The preference database of one user folder: the plain store and the tamper-resistant (guarded) store,
// both in one SQLite file. Every write commits before it returns.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/Prefs.hpp"

namespace engine {

/// How far each write is pushed before it returns.
enum class PrefsDurability {
    Full,    ///< synced to the disk: survives a killed process and a power loss
    Normal,  ///< handed to the OS: survives a killed process; a power loss may drop the latest writes
};

/// A guarded value that failed its check and was moved aside.
struct QuarantinedPref {
    std::string key;     ///< the key it was stored under
    std::string reason;  ///< why it was moved aside
    std::int64_t time;   ///< when, in seconds since the Unix epoch
};

class PrefsDatabase;

/// What PrefsDatabase::Open gives: the database, or the reason it could not be opened.
struct PrefsOpenResult {
    std::unique_ptr<PrefsDatabase> database;  ///< null on failure
    std::string error;                        ///< empty on success
};

/// The preference database of one user folder.
class PrefsDatabase {
public:
    /// Name of the database file inside the user folder.
    static constexpr const char* kFileName = "prefs.sqlite";
    /// Name of the file holding the installation's secret for the guarded store.
    static constexpr const char* kSecretFileName = "prefs.secret";
    /// Durability used unless another is asked for (a synced write costs about 0.2-0.3 ms here; see
    /// bench_prefs).
    static constexpr PrefsDurability kDefaultDurability = PrefsDurability::Full;

    /// Opens the database in `folder`, creating it (and the secret) on first use. A file that is not
    /// ours, unreadable or damaged is refused with a reason and left exactly as it was.
    static PrefsOpenResult Open(const std::filesystem::path& folder,
                                PrefsDurability durability = kDefaultDurability);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    /// Binds `database` to the calling thread for the static Prefs and GuardedPrefs calls (null unbinds).
    static void SetCurrent(PrefsDatabase* database);
    /// The database bound to the calling thread, or null.
    static PrefsDatabase* Current();

    /// The string at `key`, or `fallback` when absent, of another type or failing its check.
    std::string GetString(PrefsStore store, std::string_view key, std::string_view fallback);
    /// The int at `key`, or `fallback`.
    int GetInt(PrefsStore store, std::string_view key, int fallback);
    /// The float at `key`, or `fallback`.
    float GetFloat(PrefsStore store, std::string_view key, float fallback);
    /// The bool at `key`, or `fallback`.
    bool GetBool(PrefsStore store, std::string_view key, bool fallback);

    /// Writes a string and commits it; false (and a logged error) when it could not be stored.
    bool SetString(PrefsStore store, std::string_view key, std::string_view value);
    /// Writes an int and commits it.
    bool SetInt(PrefsStore store, std::string_view key, int value);
    /// Writes a float and commits it (NaN is refused).
    bool SetFloat(PrefsStore store, std::string_view key, float value);
    /// Writes a bool and commits it.
    bool SetBool(PrefsStore store, std::string_view key, bool value);

    /// True when `key` holds a value (in the guarded store: a value that passes its check).
    bool HasKey(PrefsStore store, std::string_view key);
    /// Removes `key`; true when it is absent afterwards.
    bool DeleteKey(PrefsStore store, std::string_view key);

    /// One unit of writes: what is written while it lives is stored together at Commit, or not at
    /// all (destroyed without Commit, a failed commit, a killed process). A unit opened while
    /// another is open joins it; only the outermost one commits. Main thread of the database only.
    class Transaction {
    public:
        /// Starts the unit (a null database: nothing happens, Commit gives false).
        explicit Transaction(PrefsDatabase* database);
        /// Rolls back unless committed.
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// True when the unit started.
        bool active() const { return active_; }
        /// Stores everything written in the unit; false (logged, nothing stored) when it could not.
        bool Commit();

    private:
        PrefsDatabase* db_;
        bool active_ = false;
    };

    /// The guarded values moved aside so far, oldest first.
    std::vector<QuarantinedPref> Quarantined();
    /// Path of the database file.
    const std::filesystem::path& FilePath() const;
    /// The durability this database writes with.
    PrefsDurability Durability() const;

    /// The open connection and its state (private to the implementation).
    struct Impl;

private:
    explicit PrefsDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
