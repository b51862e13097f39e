// Opening and creating the preference database. An existing file is first examined with plain reads;
// SQLite only gets to open it once its header says it is one of ours, so a foreign file is never
// touched (not even by a journal or WAL recovery). A new database is built under a temporary name and
// moved into place complete, never over an existing file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/prefs/PrefsDatabase.hpp"
#include "platform/prefs/detail/Files.hpp"
#include "platform/prefs/detail/PrefsImpl.hpp"

namespace engine {
namespace fs = std::filesystem;
using namespace prefs_detail;

namespace {

// The SQLite header stores its integers with the most significant byte first, so bytes 41 52 4E 50
// give 0x41524E50 on any host. Each byte is widened before its shift because a promoted signed int
// could overflow at 24 bits.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Decides from the file's first bytes alone whether it is one of our databases; the reason if not.
std::string InspectExisting(const fs::path& path) {
    // O_NONBLOCK keeps the open from hanging when the path is a FIFO without a writer; the fstat
    // below then turns away whatever is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return "cannot read " + path.string() + ": " + ErrnoText();
    struct stat st {};
    unsigned char header[100];
    size_t got = 0;
    std::string problem;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = path.string() + " is not a regular file";
    } else {
        // A read may return fewer bytes than asked, so the loop goes on until 100 bytes are in.
        // End of file stops it with a smaller `got`, which the length test below rejects.
        while (got < sizeof header) {
            const ssize_t n = ::read(fd, header + got, sizeof header - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = "cannot read " + path.string() + ": " + ErrnoText();
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    if (!problem.empty()) return problem;
    // The 16 bytes compared are the 15 visible characters and the terminating zero. The length is
    // tested first, so a short or empty file never has unread buffer bytes compared.
    if (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0)
        return path.string() + " is not a preference database of this game (not an SQLite database)";
    const std::uint32_t applicationId = BigEndian32(header + 68);
    if (applicationId != static_cast<std::uint32_t>(kApplicationId))
        return path.string() + " is an SQLite database of another program, not this game's preferences";
    // Offset 60 holds the user version that CreateDatabase sets. With kSchemaVersion at 1, a
    // stored 2 is refused as newer and a stored 0 as having no layout, so only 1 passes.
    const std::uint32_t schema = BigEndian32(header + 60);
    if (schema > static_cast<std::uint32_t>(kSchemaVersion))
        return path.string() + " was written by a newer version of the game (layout " +
               std::to_string(schema) + ")";
    if (schema < 1) return path.string() + " carries this game's mark but no table layout";
    return {};
}

// The script opens a transaction that it does not close: CreateDatabase appends the meta rows and
// the COMMIT. The `value` columns declare no type, so SQLite keeps text, integer and real content
// in the form it was bound. Validate counts these four table names, so a change here must be
// matched there.
const char* const kSchemaSql = R"sql(
BEGIN;
CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;
CREATE TABLE guarded(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, mac BLOB NOT NULL)
  WITHOUT ROWID;
CREATE TABLE quarantine(id INTEGER PRIMARY KEY, key TEXT NOT NULL, type, value, mac, reason TEXT NOT NULL,
  quarantined_at INTEGER NOT NULL);
)sql";

// Used for cleaning up after a failure, when `error` already holds the reason worth reporting; a
// file that is already gone is no error either.
void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Builds a complete new database next to `target` and moves it there.
PublishResult CreateDatabase(const fs::path& target, const Secret& secret, std::string& error) {
    const fs::path temporary = TemporaryPathFor(target);
    // SQLite names its rollback journal by appending this suffix to the database path, and a build
    // that fails midway may leave one behind.
    const fs::path journal = temporary.string() + "-journal";
    // Made by hand first so that it is private from the start (SQLite takes an empty file as empty database).
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create " + temporary.string() + ": " + ErrnoText();
        return PublishResult::Failed;
    }
    ::close(fd);

    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, SQLite can only open the private file made above and never
    // creates one with permissions of its own.
    int rc = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) error = "cannot create the preference database: " + ErrorText(db, rc);
    std::string sql = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";" + kSchemaSql +
                      "INSERT INTO meta VALUES ('schema', '" + std::to_string(kSchemaVersion) +
                      "'), ('secret_check', '" + secret.CheckValue() + "'), ('created_at', '" +
                      std::to_string(static_cast<long long>(std::time(nullptr))) + "'); COMMIT;";
    if (ok && !Exec(db, sql.c_str(), error)) {
        error = "cannot build the preference database: " + error;
        ok = false;
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed whatever `ok`
    // says. Testing `ok` last keeps an earlier error from being overwritten.
    if (db && sqlite3_close(db) != SQLITE_OK && ok) {
        error = "cannot close the new preference database";
        ok = false;
    }
    // The content must reach the disk before the file gets its final name; otherwise a power loss
    // could leave an incomplete database under that name.
    if (ok) ok = SyncFile(temporary, error);
    if (!ok) {
        RemoveQuietly(temporary);
        RemoveQuietly(journal);
        return PublishResult::Failed;
    }
    const PublishResult result = PublishFile(temporary, target, error);
    // By now the database is in place and usable, so a failed folder sync is only logged and the
    // result stays Published.
    if (result == PublishResult::Published && !SyncFolder(target.parent_path(), error))
        Debug::LogWarning("Preferences: " + error);
    return result;
}

// Checks the opened database's content: integrity, layout, and that it was made with this secret.
bool Validate(sqlite3* db, const fs::path& path, const Secret& secret, std::string& error) {
    bool ok = false;
    std::string check = QueryText(db, "PRAGMA quick_check", ok);
    if (!ok) {
        // The check could not run at all: that says nothing about the file's content. Say what
        // stopped it (a read-only folder, a full disk, a lock), never "damaged", so that nobody
        // deletes a healthy save.
        const int code = sqlite3_extended_errcode(db);
        // Copied at once, because SQLite may overwrite its message buffer on the next call on this
        // connection.
        std::string why = sqlite3_errmsg(db);
        const auto folder = path.parent_path();
        if (::access(folder.c_str(), W_OK) != 0) {
            why += "; the folder " + folder.string() + " is not writable";
        } else if ((code & 0xff) == SQLITE_FULL) {
            // Extended result codes keep the primary code in their low byte: 266 (a read error)
            // masks to 10, the general I/O error.
            why += "; the disk is full";
        }
        error = "cannot read " + path.string() + " (" + why + "); the saved data itself was not examined";
        return false;
    }
    // A sound file yields the single row "ok". Otherwise the first row describes a problem, and
    // only that one is reported.
    if (check != "ok") {
        error = path.string() + " is damaged (" + check + ")";
        return false;
    }
    std::string tables = QueryText(db,
                                   "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                                   "('meta', 'prefs', 'guarded', 'quarantine')",
                                   ok);
    // The meta table is queried only once all four tables are known to exist. Otherwise `schema`
    // stays empty and the test below refuses the file.
    std::string schema =
        ok && tables == "4" ? QueryText(db, "SELECT value FROM meta WHERE name = 'schema'", ok) : "";
    if (!ok || tables != "4" || schema != std::to_string(kSchemaVersion)) {
        error = path.string() + " carries this game's mark but not its table layout";
        return false;
    }
    // With another secret every guarded value would fail its MAC and look altered, so a mismatch
    // stops the opening before any value is read.
    std::string stored = QueryText(db, "SELECT value FROM meta WHERE name = 'secret_check'", ok);
    if (!ok || stored != secret.CheckValue()) {
        error = "the secret file " + std::string(PrefsDatabase::kSecretFileName) + " does not belong to " +
                path.string() +
                " (its guarded values could not be checked); restore the matching secret file";
        return false;
    }
    return true;
}

// The order matters: connection settings and the busy timeout come first so that they cover
// Validate, and Validate comes before the switch to WAL, which writes to the file. On failure the
// connection stays in `impl`, whose destructor closes it.
bool Configure(PrefsDatabase::Impl& impl, std::string& error) {
    sqlite3* db = impl.db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, 5000);  // another process (a second client on this folder) may hold the lock
    if (!Validate(db, impl.path, impl.secret, error)) return false;

    bool ok = false;
    // SQLite answers with the mode now in force and can keep the old one without raising an error,
    // so the returned text is compared as well.
    const std::string mode = QueryText(db, "PRAGMA journal_mode = WAL", ok);
    if (!ok || mode != "wal") {
        error = "cannot switch " + impl.path.string() + " to write-ahead logging (" + mode + ")";
        return false;
    }
    // In WAL mode FULL syncs the log at each commit, while NORMAL leaves syncing to checkpoints.
    // The setting belongs to the connection, not the file, so it is made on every open.
    const char* sync = impl.durability == PrefsDurability::Full ? "PRAGMA synchronous = FULL"
                                                                : "PRAGMA synchronous = NORMAL";
    if (!Exec(db, sync, error) || !Exec(db, "PRAGMA journal_size_limit = 1048576", error)) return false;

    // Filled locally and handed to `impl` only when complete. The chain stops at the first
    // failure, which leaves that statement's message in `error`, and the statements already
    // prepared are finalised on return.
    auto st = std::make_unique<Statements>();
    const bool prepared =
        st->getPlain.Prepare(db, "SELECT type, value FROM prefs WHERE key = ?1", error) &&
        st->setPlain.Prepare(db,
                             "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) "
                             "DO UPDATE SET type = excluded.type, value = excluded.value",
                             error) &&
        st->deletePlain.Prepare(db, "DELETE FROM prefs WHERE key = ?1", error) &&
        st->getGuarded.Prepare(db, "SELECT type, value, mac FROM guarded WHERE key = ?1", error) &&
        st->setGuarded.Prepare(db,
                               "INSERT INTO guarded(key, type, value, mac) VALUES (?1, ?2, ?3, ?4) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, "
                               "mac = excluded.mac",
                               error) &&
        st->deleteGuarded.Prepare(db, "DELETE FROM guarded WHERE key = ?1", error) &&
        st->quarantine.Prepare(db,
                               "INSERT INTO quarantine(key, type, value, mac, reason, quarantined_at) "
                               "SELECT key, type, value, mac, ?2, ?3 FROM guarded WHERE key = ?1",
                               error) &&
        st->listQuarantine.Prepare(db, "SELECT key, reason, quarantined_at FROM quarantine ORDER BY id",
                                   error) &&
        st->begin.Prepare(db, "BEGIN IMMEDIATE", error) && st->commit.Prepare(db, "COMMIT", error) &&
        st->rollback.Prepare(db, "ROLLBACK", error);
    if (!prepared) return false;
    impl.st = std::move(st);
    return true;
}

PrefsOpenResult Failure(std::string error) {
    Debug::LogError("Preferences: " + error);
    return {nullptr, std::move(error)};
}

}  // namespace

// The function-level try turns exceptions, such as a failed allocation, into an ordinary failure
// result. Locals are destroyed before the handler runs, so a connection held by `impl` is already
// closed by then.
PrefsOpenResult PrefsDatabase::Open(const fs::path& folder, PrefsDurability durability) try {
    // sodium_init returns 1 when the library is already running, so only a negative result is a
    // failure and Open can be called repeatedly.
    if (sodium_init() < 0) return Failure("the cryptography library could not start");
    if (folder.empty()) return Failure("no user data folder given");
    std::error_code ec;
    const fs::path dir = fs::absolute(folder, ec);
    if (ec || !fs::is_directory(dir, ec))
        return Failure("the user data folder " + folder.string() + " does not exist");

    auto impl = std::make_unique<Impl>();
    impl->path = dir / kFileName;
    impl->durability = durability;
    const fs::path secretPath = dir / kSecretFileName;
    std::string error;
    RemoveStaleTemporaries(impl->path);
    RemoveStaleTemporaries(secretPath);

    // Decide whether a database is already there, creating one (and the secret) when it is not.
    bool exists = fs::symlink_status(impl->path, ec).type() != fs::file_type::not_found;
    // A missing file may also set `ec`, which is the normal first-use case. The status is taken
    // without following links, so even a dangling link counts as existing and is not built over.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return Failure("cannot examine " + impl->path.string() + ": " + ec.message());
    // The secret is made before the database, so a process killed in between leaves a lone secret,
    // which the next Open loads and reuses. The reverse order could leave a database without its
    // secret, which is refused below.
    if (!exists) {
        SecretFile secretState{};
        if (!ProbeSecretFile(secretPath, secretState, error)) return Failure(error);
        const bool haveSecret = secretState == SecretFile::Present
                                    ? LoadSecret(secretPath, impl->secret, error)
                                    : CreateSecret(secretPath, impl->secret, error);
        if (!haveSecret) return Failure(error);
        switch (CreateDatabase(impl->path, impl->secret, error)) {
            case PublishResult::Published:
                break;
            case PublishResult::AlreadyExists:
                // Setting `exists` sends the other process's file through the same inspection and
                // secret loading as any file found at the start.
                exists = true;
                break;  // another process was quicker
            case PublishResult::Failed:
                return Failure(error);
        }
    }
    if (exists) {
        if (std::string problem = InspectExisting(impl->path); !problem.empty()) return Failure(problem);
        SecretFile secretState{};
        if (!ProbeSecretFile(secretPath, secretState, error)) return Failure(error);
        // No replacement is created here: a new random secret could not verify the MACs already
        // stored.
        if (secretState == SecretFile::Absent)
            return Failure("the secret file " + secretPath.string() +
                           " is missing, so the guarded values in " + impl->path.string() +
                           " cannot be checked; restore it or move the database away");
        if (!LoadSecret(secretPath, impl->secret, error)) return Failure(error);
    }

    // Without the create flag, a file that vanished since the inspection makes the open fail
    // instead of leaving an empty database behind.
    const int rc =
        sqlite3_open_v2(impl->path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return Failure("cannot open " + impl->path.string() + ": " + ErrorText(impl->db, rc));
    if (!Configure(*impl, error)) return Failure(error);
    // The constructor is private, so std::make_unique could not call it.
    return {std::unique_ptr<PrefsDatabase>(new PrefsDatabase(std::move(impl))), {}};
} catch (const std::exception& e) {
    return Failure(std::string("cannot open the preference database: ") + e.what());
}

}  // namespace engine
