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

template <PrefsStore S>
struct Facade {
    static std::string GetString(std::string_view key, std::string_view fallback) {
        PrefsDatabase* db = Bound(S, "GetString", key);
        return db ? db->GetString(S, key, fallback) : std::string(fallback);
    }
    static int GetInt(std::string_view key, int fallback) {
        PrefsDatabase* db = Bound(S, "GetInt", key);
        return db ? db->GetInt(S, key, fallback) : fallback;
    }
    static float GetFloat(std::string_view key, float fallback) {
        PrefsDatabase* db = Bound(S, "GetFloat", key);
        return db ? db->GetFloat(S, key, fallback) : fallback;
    }
    static bool GetBool(std::string_view key, bool fallback) {
        PrefsDatabase* db = Bound(S, "GetBool", key);
        return db ? db->GetBool(S, key, fallback) : fallback;
    }
    static bool SetString(std::string_view key, std::string_view value) {
        PrefsDatabase* db = Bound(S, "SetString", key);
        return db && db->SetString(S, key, value);
    }
    static bool SetInt(std::string_view key, int value) {
        PrefsDatabase* db = Bound(S, "SetInt", key);
        return db && db->SetInt(S, key, value);
    }
    static bool SetFloat(std::string_view key, float value) {
        PrefsDatabase* db = Bound(S, "SetFloat", key);
        return db && db->SetFloat(S, key, value);
    }
    static bool SetBool(std::string_view key, bool value) {
        PrefsDatabase* db = Bound(S, "SetBool", key);
        return db && db->SetBool(S, key, value);
    }
    static bool HasKey(std::string_view key) {
        PrefsDatabase* db = Bound(S, "HasKey", key);
        return db && db->HasKey(S, key);
    }
    static bool DeleteKey(std::string_view key) {
        PrefsDatabase* db = Bound(S, "DeleteKey", key);
        return db && db->DeleteKey(S, key);
    }
};

using PlainFacade = Facade<PrefsStore::Plain>;
using GuardedFacade = Facade<PrefsStore::Guarded>;

}  // namespace

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return PlainFacade::GetString(key, fallback);
}
int Prefs::GetInt(std::string_view key, int fallback) {
    return PlainFacade::GetInt(key, fallback);
}
float Prefs::GetFloat(std::string_view key, float fallback) {
    return PlainFacade::GetFloat(key, fallback);
}
bool Prefs::GetBool(std::string_view key, bool fallback) {
    return PlainFacade::GetBool(key, fallback);
}
bool Prefs::SetString(std::string_view key, std::string_view value) {
    return PlainFacade::SetString(key, value);
}
bool Prefs::SetInt(std::string_view key, int value) {
    return PlainFacade::SetInt(key, value);
}
bool Prefs::SetFloat(std::string_view key, float value) {
    return PlainFacade::SetFloat(key, value);
}
bool Prefs::SetBool(std::string_view key, bool value) {
    return PlainFacade::SetBool(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return PlainFacade::HasKey(key);
}
bool Prefs::DeleteKey(std::string_view key) {
    return PlainFacade::DeleteKey(key);
}

std::string GuardedPrefs::GetString(std::string_view key, std::string_view fallback) {
    return GuardedFacade::GetString(key, fallback);
}
int GuardedPrefs::GetInt(std::string_view key, int fallback) {
    return GuardedFacade::GetInt(key, fallback);
}
float GuardedPrefs::GetFloat(std::string_view key, float fallback) {
    return GuardedFacade::GetFloat(key, fallback);
}
bool GuardedPrefs::GetBool(std::string_view key, bool fallback) {
    return GuardedFacade::GetBool(key, fallback);
}
bool GuardedPrefs::SetString(std::string_view key, std::string_view value) {
    return GuardedFacade::SetString(key, value);
}
bool GuardedPrefs::SetInt(std::string_view key, int value) {
    return GuardedFacade::SetInt(key, value);
}
bool GuardedPrefs::SetFloat(std::string_view key, float value) {
    return GuardedFacade::SetFloat(key, value);
}
bool GuardedPrefs::SetBool(std::string_view key, bool value) {
    return GuardedFacade::SetBool(key, value);
}
bool GuardedPrefs::HasKey(std::string_view key) {
    return GuardedFacade::HasKey(key);
}
bool GuardedPrefs::DeleteKey(std::string_view key) {
    return GuardedFacade::DeleteKey(key);
}

}  // namespace engine
