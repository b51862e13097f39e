#pragma once
// The installation's secret that keys the guarded store's MACs, and the file that holds it.
#include <sodium.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::prefs_detail {

/// The MAC key; wiped from memory when destroyed.
class Secret {
public:
    Secret() = default;
    ~Secret() { sodium_memzero(key_.data(), key_.size()); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    using Mac = std::array<unsigned char, crypto_auth_BYTES>;
    /// MAC of `message` under this secret.
    Mac Sign(std::string_view message) const;
    /// True when `mac` is the MAC of `message` (constant-time comparison).
    bool Verify(std::string_view message, std::string_view mac) const;
    /// A public fingerprint that tells whether a database was made with this secret.
    std::string CheckValue() const;

    unsigned char* data() { return key_.data(); }

private:
    std::array<unsigned char, crypto_auth_KEYBYTES> key_{};
};

/// Whether a secret file is present.
enum class SecretFile { Present, Absent };

/// Tells whether `path` exists (without following a symbolic link); false with `error` on odd states.
bool ProbeSecretFile(const std::filesystem::path& path, SecretFile& state, std::string& error);
/// Reads the secret from `path`; false with `error` when it is unreadable or malformed.
bool LoadSecret(const std::filesystem::path& path, Secret& secret, std::string& error);
/// Creates a new random secret at `path` (mode 0600, written completely or not at all); if another
/// process created one first, that one is loaded instead.
bool CreateSecret(const std::filesystem::path& path, Secret& secret, std::string& error);

}  // namespace engine::prefs_detail
