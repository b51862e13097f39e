#pragma once
// Game-facing preference calls. Both act on the PrefsDatabase bound to the calling thread
// (PrefsDatabase::SetCurrent); without one they log an error, reads give the default and writes are dropped.
#include <string>
#include <string_view>

namespace engine {

/// Which store of the database a call acts on.
enum class PrefsStore { Plain, Guarded };

/// The calls on one store of the calling thread's preference database.
template <PrefsStore Store>
class PrefsCalls {
public:
    /// The string at `key`, or `fallback` (also when a guarded value fails its check).
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    /// The int at `key`, or `fallback`.
    static int GetInt(std::string_view key, int fallback = 0);
    /// The float at `key`, or `fallback`.
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    /// The bool at `key`, or `fallback`.
    static bool GetBool(std::string_view key, bool fallback = false);
    /// Writes a string at once; false when it was not stored.
    static bool SetString(std::string_view key, std::string_view value);
    /// Writes an int at once.
    static bool SetInt(std::string_view key, int value);
    /// Writes a float at once.
    static bool SetFloat(std::string_view key, float value);
    /// Writes a bool at once.
    static bool SetBool(std::string_view key, bool value);
    /// True when `key` holds a value (that passes its check, in the guarded store).
    static bool HasKey(std::string_view key);
    /// Removes `key`.
    static bool DeleteKey(std::string_view key);
};

extern template class PrefsCalls<PrefsStore::Plain>;
extern template class PrefsCalls<PrefsStore::Guarded>;

/// The plain preference store (a few settings such as the language and the user name).
using Prefs = PrefsCalls<PrefsStore::Plain>;
/// The tamper-resistant preference store (everything the player owns or has achieved).
using GuardedPrefs = PrefsCalls<PrefsStore::Guarded>;

}  // namespace engine
