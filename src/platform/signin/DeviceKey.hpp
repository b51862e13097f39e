#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::signin {

/// Initialises libsodium once per process; throws std::runtime_error when it cannot.
void EnsureCrypto();

/// An Ed25519 public key.
class PublicKey {
public:
    /// Size of the key in bytes.
    static constexpr std::size_t kSize = 32;
    /// Size of a detached signature in bytes.
    static constexpr std::size_t kSignatureSize = 64;

    /// The key of a 64-character hexadecimal text; none when the text is not one.
    static std::optional<PublicKey> FromHex(std::string_view hex);
    /// The key of 32 raw bytes; none when the size is wrong.
    static std::optional<PublicKey> FromBytes(std::string_view bytes);

    /// Lower-case hexadecimal text of the key.
    std::string Hex() const;
    /// The raw key bytes.
    const std::array<unsigned char, kSize>& Bytes() const { return bytes_; }
    /// Whether signature (raw bytes) is a valid signature of message by this key.
    bool Verify(std::string_view message, std::string_view signature) const;

    bool operator==(const PublicKey& other) const = default;

private:
    std::array<unsigned char, kSize> bytes_{};
};

/// An Ed25519 key pair; the secret half is wiped from memory when the object goes away.
class KeyPair {
public:
    /// Size of the secret seed in bytes.
    static constexpr std::size_t kSeedSize = 32;

    /// A fresh random key pair.
    static KeyPair Generate();
    /// The key pair of a 64-character hexadecimal seed; none when the text is not one.
    static std::optional<KeyPair> FromSeedHex(std::string_view hex);

    KeyPair(const KeyPair& other);
    KeyPair& operator=(const KeyPair& other);
    ~KeyPair();

    /// The secret seed as hexadecimal text; treat it as a secret (never log or show it).
    std::string SeedHex() const;
    /// The public half.
    const PublicKey& Public() const { return public_; }
    /// The detached signature (64 raw bytes) of message.
    std::string Sign(std::string_view message) const;

private:
    KeyPair() = default;
    void FromSeed(const unsigned char* seed);

    std::array<unsigned char, 64> secret_{};
    PublicKey public_;
};

/// The account id bound to a device key: "u" followed by 32 lower-case hex digits of a
/// BLAKE2b hash of the public key. Stable for the key's whole life.
std::string UserIdFor(const PublicKey& key);

/// Whether text has the shape of an id made by UserIdFor.
bool IsUserId(std::string_view text);

}  // namespace engine::signin
