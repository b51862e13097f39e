// The store operations of an open preference database. Each write is one statement in autocommit mode,
// so it is committed (to the write-ahead log) before it returns. Tamper reports are made after the
// connection's lock is released, so a handler may use the preferences itself.
#include "platform/prefs/PrefsDatabase.hpp"

#include <cmath>
#include <ctime>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/prefs/TamperDetector.hpp"
#include "platform/prefs/detail/PrefsImpl.hpp"

namespace engine {
using namespace prefs_detail;

namespace {

constexpr size_t kMaxKeyBytes = 1024;
// 8 MiB, that is 8,388,608 bytes; a string of exactly this size is still accepted. Only writes are
// checked against it, not reads.
constexpr size_t kMaxStringBytes = 8u << 20;

// Each thread has its own binding, which starts out null. The pointer does not own the database.
thread_local PrefsDatabase* t_current = nullptr;

const char* StoreName(PrefsStore store) {
    return store == PrefsStore::Plain ? "Prefs" : "GuardedPrefs";
}

// Lengths count bytes: a key of 100 bytes is shown as its first 80 plus "...", so a multi-byte
// character can be cut in half at the end.
std::string Quoted(std::string_view key) {
    // Keys are shown in logs; cut very long ones and hide control characters.
    std::string out = "'";
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and every
    // non-ASCII character would turn into question marks.
    for (char c : key.substr(0, 80)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    if (key.size() > 80) out += "...";
    return out + "'";
}

// Callers run this before they take the lock or touch a statement, so an unusable key costs one
// log line and no database access. `call` is the method name shown in that line.
bool KeyIsUsable(PrefsStore store, std::string_view key, const char* call) {
    if (!key.empty() && key.size() <= kMaxKeyBytes) return true;
    Debug::LogError(std::string(StoreName(store)) + "." + call + ": a key must have 1 to " +
                    std::to_string(kMaxKeyBytes) + " bytes (got " + std::to_string(key.size()) + ")");
    return false;
}

}  // namespace

// Takes no lock itself: the caller must hold the mutex, since the prepared statements are shared
// by all calls on this database. The outcome is told through `state`, and a value is filled in
// only for Valid.
Row PrefsDatabase::Impl::ReadRow(PrefsStore store, std::string_view key) {
    const bool guarded = store == PrefsStore::Guarded;
    StatementUse use(guarded ? st->getGuarded : st->getPlain);
    sqlite3_stmt* stmt = use.get();
    Row row;
    int rc = BindText(stmt, 1, key);
    // A failed bind skips the step and lands in the error branch below, because SQLITE_OK is
    // neither SQLITE_DONE nor SQLITE_ROW.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    // The key has no row: this is not an error, so nothing is logged and the row goes back in its
    // default state.
    if (rc == SQLITE_DONE) return row;
    if (rc != SQLITE_ROW) {
        Debug::LogError(std::string(StoreName(store)) + ": cannot read " + Quoted(key) + ": " +
                        ErrorText(db, rc));
        // Failed is kept apart from Invalid so that a read error, such as a busy database, never
        // sends a value to quarantine.
        row.state = RowState::Failed;
        return row;
    }
    std::optional<Value> value = ReadValue(stmt, 0, 1);
    if (!value) {
        row.state = RowState::Invalid;
        // The problem texts are sentence fragments: the callers put them right after the quoted
        // key in their messages.
        row.problem = "has a malformed stored form";
        return row;
    }
    // The column type is tested first, so a NULL or text in place of the MAC counts as a failed
    // check without reaching Verify. MacInput gets the key as well as the value, the same pair
    // that Store signs, and must stay the same on both sides.
    if (guarded && (sqlite3_column_type(stmt, 2) != SQLITE_BLOB ||
                    !secret.Verify(MacInput(key, *value), ColumnBytes(stmt, 2)))) {
        row.state = RowState::Invalid;
        row.problem = "failed its integrity check";
        return row;
    }
    row.state = RowState::Valid;
    row.value = std::move(*value);
    return row;
}

// Moves a guarded value that failed its check into the quarantine and returns the text for the
// tamper report, or an empty string when there is nothing to report. The caller must hold the lock
// and makes the report itself after releasing it.
std::string PrefsDatabase::Impl::QuarantineRow(std::string_view key) {
    auto step = [](const Statement& s) {
        StatementUse use(s);
        return sqlite3_step(use.get());
    };
    std::string reason;
    // Inside a caller's transaction the move aside joins it (SQLite does not nest transactions).
    const bool own = transactionDepth == 0;
    // When joining a caller's transaction, SQLITE_DONE stands in for a successful begin, so the
    // same check serves both cases.
    int rc = own ? step(st->begin) : SQLITE_DONE;
    if (rc != SQLITE_DONE) {
        // Cannot move it aside now (busy or read-only): still refuse the value and report it.
        Debug::LogError("GuardedPrefs: cannot quarantine " + Quoted(key) + ": " + ErrorText(db, rc));
        // The row stays where it is, so the next read of this key finds it again and makes another
        // report.
        return "GuardedPrefs: the value at " + Quoted(key) + " failed its check (not quarantined)";
    }
    // Look again inside the write transaction: another process may have replaced the value meanwhile.
    const Row row = ReadRow(PrefsStore::Guarded, key);
    if (row.state != RowState::Invalid) {
        // Nothing was changed; the commit only ends the transaction opened above. A row that is
        // now valid, gone or unreadable is left alone.
        if (own) step(st->commit);
        return {};
    }
    {
        StatementUse use(st->quarantine);
        BindText(use.get(), 1, key);
        BindText(use.get(), 2, row.problem);
        // Time of the move in seconds, as given by std::time; Quarantined() hands it back.
        sqlite3_bind_int64(use.get(), 3, static_cast<sqlite3_int64>(std::time(nullptr)));
        rc = sqlite3_step(use.get());
    }
    // The delete runs only once the copy is in the quarantine table, so a failed insert cannot
    // lose the value.
    if (rc == SQLITE_DONE) {
        StatementUse use(st->deleteGuarded);
        BindText(use.get(), 1, key);
        rc = sqlite3_step(use.get());
    }
    // A failed commit falls into the same error branch as a failed insert or delete and is rolled
    // back there.
    if (rc == SQLITE_DONE && own) rc = step(st->commit);
    if (rc != SQLITE_DONE) {
        Debug::LogError("GuardedPrefs: cannot quarantine " + Quoted(key) + ": " + ErrorText(db, rc));
        // Within a caller's transaction there is no rollback here, as it would also throw away the
        // caller's own writes.
        if (own) step(st->rollback);
        return "GuardedPrefs: the value at " + Quoted(key) + " " + row.problem + " (not quarantined)";
    }
    return "GuardedPrefs: the value at " + Quoted(key) + " " + row.problem + "; it was moved to quarantine";
}

namespace {

// Reads `key` expecting `type`; reports tampering (outside the lock) for a guarded value that fails.
std::optional<Value> Lookup(PrefsDatabase::Impl& impl, PrefsStore store, std::string_view key, ValueType type,
                            const char* call) {
    // An empty result stands for every case in which the getter must give its fallback: unusable
    // key, no row, read error, failed check or wrong type.
    if (!KeyIsUsable(store, key, call)) return std::nullopt;
    std::string tamper;
    std::optional<Value> result;
    {
        std::lock_guard lock(impl.mutex);
        Row row = impl.ReadRow(store, key);
        if (row.state == RowState::Invalid) {
            if (store == PrefsStore::Guarded)
                tamper = impl.QuarantineRow(key);
            else
                Debug::LogWarning("Prefs." + std::string(call) + ": the value at " + Quoted(key) + " " +
                                  row.problem + "; using the default");
        } else if (row.state == RowState::Valid) {
            // Types must match exactly and nothing is converted: an int 3 read through GetFloat
            // gives the fallback and a warning, and the stored int stays as it is.
            if (row.value.type == type)
                result = std::move(row.value);
            else
                Debug::LogWarning(std::string(StoreName(store)) + "." + call + ": " + Quoted(key) +
                                  " holds a " + TypeName(row.value.type) + ", not a " + TypeName(type) +
                                  "; using the default");
        }
    }
    if (!tamper.empty()) TamperDetector::Report(tamper);
    return result;
}

// Shared path of the four setters. The key and value checks come before the lock, and a refused
// value leaves the one already stored untouched.
bool Store(PrefsDatabase::Impl& impl, PrefsStore store, std::string_view key, const Value& value,
           const char* call) {
    if (!KeyIsUsable(store, key, call)) return false;
    if (value.type == ValueType::String && value.text.size() > kMaxStringBytes) {
        Debug::LogError(std::string(StoreName(store)) + ".SetString: the value for " + Quoted(key) + " has " +
                        std::to_string(value.text.size()) + " bytes, more than the limit of " +
                        std::to_string(kMaxStringBytes) + "; not written");
        return false;
    }
    // NaN is the only float refused here; infinities pass this check.
    if (value.type == ValueType::Float && std::isnan(value.f)) {
        Debug::LogError(std::string(StoreName(store)) + ".SetFloat: refusing to store NaN at " + Quoted(key));
        return false;
    }
    const bool guarded = store == PrefsStore::Guarded;
    std::lock_guard lock(impl.mutex);
    StatementUse use(guarded ? impl.st->setGuarded : impl.st->setPlain);
    sqlite3_stmt* stmt = use.get();
    // Each step runs only while the ones before it succeeded, so `rc` still holds the first error
    // when it is logged below.
    int rc = BindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value.type));
    if (rc == SQLITE_OK) rc = BindValue(stmt, 3, value);
    if (rc == SQLITE_OK && guarded) {
        const Secret::Mac mac = impl.secret.Sign(MacInput(key, value));
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; `mac` is gone at the end of this
        // block, before the statement is stepped.
        rc = sqlite3_bind_blob(stmt, 4, mac.data(), static_cast<int>(mac.size()), SQLITE_TRANSIENT);
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Debug::LogError(std::string(StoreName(store)) + "." + call + ": cannot write " + Quoted(key) + ": " +
                    ErrorText(impl.db, rc));
    return false;
}

}  // namespace

// Takes ownership. The other methods use `impl_` without a null test, so it must not be null.
PrefsDatabase::PrefsDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrefsDatabase::~PrefsDatabase() {
    // Clears only the binding of the thread that runs the destructor. Any other thread bound to
    // this database has to unbind itself before it is destroyed.
    if (t_current == this) t_current = nullptr;
}

void PrefsDatabase::SetCurrent(PrefsDatabase* database) {
    t_current = database;
}
PrefsDatabase* PrefsDatabase::Current() {
    return t_current;
}

std::string PrefsDatabase::GetString(PrefsStore store, std::string_view key, std::string_view fallback) {
    std::optional<Value> v = Lookup(*impl_, store, key, ValueType::String, "GetString");
    return v ? std::move(v->text) : std::string(fallback);
}
int PrefsDatabase::GetInt(PrefsStore store, std::string_view key, int fallback) {
    std::optional<Value> v = Lookup(*impl_, store, key, ValueType::Int, "GetInt");
    // Lookup has already matched the stored type, so `i` is the member that was filled in; the
    // other getters rely on the same check.
    return v ? v->i : fallback;
}
float PrefsDatabase::GetFloat(PrefsStore store, std::string_view key, float fallback) {
    std::optional<Value> v = Lookup(*impl_, store, key, ValueType::Float, "GetFloat");
    return v ? v->f : fallback;
}
bool PrefsDatabase::GetBool(PrefsStore store, std::string_view key, bool fallback) {
    std::optional<Value> v = Lookup(*impl_, store, key, ValueType::Bool, "GetBool");
    return v ? v->b : fallback;
}

bool PrefsDatabase::SetString(PrefsStore store, std::string_view key, std::string_view value) {
    return Store(*impl_, store, key, Value::OfString(value), "SetString");
}
bool PrefsDatabase::SetInt(PrefsStore store, std::string_view key, int value) {
    return Store(*impl_, store, key, Value::OfInt(value), "SetInt");
}
bool PrefsDatabase::SetFloat(PrefsStore store, std::string_view key, float value) {
    return Store(*impl_, store, key, Value::OfFloat(value), "SetFloat");
}
bool PrefsDatabase::SetBool(PrefsStore store, std::string_view key, bool value) {
    return Store(*impl_, store, key, Value::OfBool(value), "SetBool");
}

bool PrefsDatabase::HasKey(PrefsStore store, std::string_view key) {
    if (!KeyIsUsable(store, key, "HasKey")) return false;
    std::string tamper;
    bool present = false;
    {
        std::lock_guard lock(impl_->mutex);
        const Row row = impl_->ReadRow(store, key);
        // A guarded value that fails its check counts as absent, whether or not it could be moved.
        // A malformed plain value counts as present, although the getters give the fallback for
        // it. A read error counts as absent.
        if (row.state == RowState::Invalid && store == PrefsStore::Guarded)
            tamper = impl_->QuarantineRow(key);
        else
            present = row.state == RowState::Valid || row.state == RowState::Invalid;
    }
    if (!tamper.empty()) TamperDetector::Report(tamper);
    return present;
}

bool PrefsDatabase::DeleteKey(PrefsStore store, std::string_view key) {
    if (!KeyIsUsable(store, key, "DeleteKey")) return false;
    std::lock_guard lock(impl_->mutex);
    StatementUse use(store == PrefsStore::Guarded ? impl_->st->deleteGuarded : impl_->st->deletePlain);
    int rc = BindText(use.get(), 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(use.get());
    // A delete that matches no row also ends with SQLITE_DONE, so removing an absent key returns
    // true.
    if (rc == SQLITE_DONE) return true;
    Debug::LogError(std::string(StoreName(store)) + ".DeleteKey: cannot delete " + Quoted(key) + ": " +
                    ErrorText(impl_->db, rc));
    return false;
}

std::vector<QuarantinedPref> PrefsDatabase::Quarantined() {
    std::vector<QuarantinedPref> out;
    std::lock_guard lock(impl_->mutex);
    StatementUse use(impl_->st->listQuarantine);
    int rc;
    // The columns are copied into strings because SQLite's own buffers are valid only until the
    // next step. After an error the entries read so far are still returned.
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW)
        out.push_back({std::string(ColumnBytes(use.get(), 0)), std::string(ColumnBytes(use.get(), 1)),
                       sqlite3_column_int64(use.get(), 2)});
    if (rc != SQLITE_DONE)
        Debug::LogError("GuardedPrefs: cannot list the quarantine: " + ErrorText(impl_->db, rc));
    return out;
}

// A null database gives an inactive transaction: Commit returns false and the destructor does
// nothing. Otherwise the database must outlive this object. The lock is held only while the
// transaction starts, so writes by other threads through the same database before the commit
// become part of it.
PrefsDatabase::Transaction::Transaction(PrefsDatabase* database) : db_(database) {
    if (!db_) return;
    Impl& impl = *db_->impl_;
    std::lock_guard lock(impl.mutex);
    // Only the step from 0 to 1 runs BEGIN; a second Transaction raises the depth from 1 to 2 and
    // joins. Every active object lowers the count exactly once, in Commit or in its destructor.
    if (impl.transactionDepth++ > 0) {
        active_ = true;  // joins the outer unit
        return;
    }
    StatementUse use(impl.st->begin);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_DONE) {
        // Takes the increment back, or later transactions would believe they were nested and never
        // begin one.
        --impl.transactionDepth;
        Debug::LogError("Prefs: cannot start a transaction: " + ErrorText(impl.db, rc));
        return;
    }
    active_ = true;
}

bool PrefsDatabase::Transaction::Commit() {
    if (!active_) return false;
    // Cleared before anything can fail, so a second Commit returns false and the destructor does
    // not lower the depth again.
    active_ = false;
    Impl& impl = *db_->impl_;
    std::lock_guard lock(impl.mutex);
    // True from a nested unit means only that it has joined; its writes are stored when the
    // outermost unit commits.
    if (--impl.transactionDepth > 0) return true;  // the outer unit commits
    int rc;
    {
        // The block ends the use of the commit statement before the rollback below may run.
        StatementUse use(impl.st->commit);
        rc = sqlite3_step(use.get());
    }
    if (rc == SQLITE_DONE) return true;
    Debug::LogError("Prefs: cannot commit a transaction: " + ErrorText(impl.db, rc) + "; nothing of it was stored");
    // A commit that fails, for example because the database is busy, can leave the transaction
    // open, and the next BEGIN would then fail.
    StatementUse use(impl.st->rollback);
    sqlite3_step(use.get());
    return false;
}

PrefsDatabase::Transaction::~Transaction() {
    if (!active_) return;
    Impl& impl = *db_->impl_;
    std::lock_guard lock(impl.mutex);
    // Only the outermost unit rolls back; a nested one that ends without Commit just lowers the
    // depth and leaves the outcome to the outer unit.
    if (--impl.transactionDepth > 0) return;
    StatementUse use(impl.st->rollback);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_DONE) Debug::LogError("Prefs: cannot roll a transaction back: " + ErrorText(impl.db, rc));
}

// The reference points into this database and must not be kept longer than it lives.
const std::filesystem::path& PrefsDatabase::FilePath() const {
    return impl_->path;
}
PrefsDurability PrefsDatabase::Durability() const {
    return impl_->durability;
}

}  // namespace engine
