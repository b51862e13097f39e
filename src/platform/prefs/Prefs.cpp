/*
 * Forwards the static preference calls to the database bound to the calling thread. Each call
 * looks that database up through one helper, which logs the store, call and key when there is
 * none, and then passes its own store on as an argument. Nothing is cached here, so a thread that
 * rebinds uses the new database from its next call on.
 */
#include "platform/prefs/Prefs.hpp"

#include "platform/core/Log.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace engine {
namespace {

const char* StoreName(PrefsStore store) {
    return store == PrefsStore::Plain ? "Prefs" : "GuardedPrefs";
}

// The calling thread's database, or null after logging which call had none.
PrefsDatabase* Bound(PrefsStore store, const char* call, std::string_view key) {
    PrefsDatabase* db = PrefsDatabase::Current();
    if (!db)
        Debug::LogError(std::string(StoreName(store)) + "." + call + "(\"" + std::string(key) +
                        "\"): no preference database is bound to this thread");
    return db;
}

}  // namespace

template <PrefsStore S>
std::string PrefsCalls<S>::GetString(std::string_view key, std::string_view fallback) {
    PrefsDatabase* db = Bound(S, "GetString", key);
    // The fallback is copied into the returned string, so the result does not depend on the
    // caller's view staying alive.
    return db ? db->GetString(S, key, fallback) : std::string(fallback);
}
template <PrefsStore S>
int PrefsCalls<S>::GetInt(std::string_view key, int fallback) {
    PrefsDatabase* db = Bound(S, "GetInt", key);
    return db ? db->GetInt(S, key, fallback) : fallback;
}
template <PrefsStore S>
float PrefsCalls<S>::GetFloat(std::string_view key, float fallback) {
    PrefsDatabase* db = Bound(S, "GetFloat", key);
    return db ? db->GetFloat(S, key, fallback) : fallback;
}
template <PrefsStore S>
bool PrefsCalls<S>::GetBool(std::string_view key, bool fallback) {
    PrefsDatabase* db = Bound(S, "GetBool", key);
    return db ? db->GetBool(S, key, fallback) : fallback;
}
template <PrefsStore S>
bool PrefsCalls<S>::SetString(std::string_view key, std::string_view value) {
    PrefsDatabase* db = Bound(S, "SetString", key);
    // Without a database the && stops before the call, so a dropped write gives false just as a
    // failed one does.
    return db && db->SetString(S, key, value);
}
template <PrefsStore S>
bool PrefsCalls<S>::SetInt(std::string_view key, int value) {
    PrefsDatabase* db = Bound(S, "SetInt", key);
    return db && db->SetInt(S, key, value);
}
template <PrefsStore S>
bool PrefsCalls<S>::SetFloat(std::string_view key, float value) {
    PrefsDatabase* db = Bound(S, "SetFloat", key);
    return db && db->SetFloat(S, key, value);
}
template <PrefsStore S>
bool PrefsCalls<S>::SetBool(std::string_view key, bool value) {
    PrefsDatabase* db = Bound(S, "SetBool", key);
    return db && db->SetBool(S, key, value);
}
template <PrefsStore S>
bool PrefsCalls<S>::HasKey(std::string_view key) {
    PrefsDatabase* db = Bound(S, "HasKey", key);
    return db && db->HasKey(S, key);
}
template <PrefsStore S>
bool PrefsCalls<S>::DeleteKey(std::string_view key) {
    PrefsDatabase* db = Bound(S, "DeleteKey", key);
    return db && db->DeleteKey(S, key);
}

// The header declares both instantiations extern and the bodies are visible only in this source
// file, so these lines supply the code that callers link to.
template class PrefsCalls<PrefsStore::Plain>;
template class PrefsCalls<PrefsStore::Guarded>;

}  // namespace engine
