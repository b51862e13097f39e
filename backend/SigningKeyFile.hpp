#pragma once

#include <string>

#include "platform/signin/DeviceKey.hpp"

namespace arena::backend {

/// Environment variable holding the ticket-signing seed itself (64 hex digits).
inline constexpr const char* kSigningKeyEnv = "ARENA_BACKEND_SIGNING_KEY";
/// Environment variable naming the ticket-signing key file.
inline constexpr const char* kSigningKeyFileEnv = "ARENA_BACKEND_SIGNING_KEY_FILE";

/// The backend's ticket-signing key and where it came from (a path or the environment; never
/// the key itself).
struct SigningKey {
    engine::signin::KeyPair key;  ///< the key pair
    std::string origin;           ///< "file PATH" or "environment ARENA_BACKEND_SIGNING_KEY"
    bool created = false;         ///< a new key file was written
};

/// $XDG_DATA_HOME/arena/backend-signing.key, or ~/.local/share/arena/backend-signing.key;
/// empty when neither variable is set.
std::string DefaultSigningKeyPath();

/// Reads the key file at path, creating it with a fresh key (mode 0600, parent folders 0700)
/// when it does not exist. Refuses a file that others than its owner may read or write. Throws
/// std::runtime_error naming the path, never the key.
SigningKey LoadOrCreateSigningKey(const std::string& path);

/// The key from, in this order: an explicit path, ARENA_BACKEND_SIGNING_KEY,
/// ARENA_BACKEND_SIGNING_KEY_FILE, the default path. Throws std::runtime_error.
SigningKey ResolveSigningKey(const std::string& explicitPath);

}  // namespace arena::backend
