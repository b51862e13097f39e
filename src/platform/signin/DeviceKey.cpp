/*
 * Wraps libsodium's Ed25519 signing in key types and derives user ids from public keys. A pair is
 * always expanded from a seed, random or read from hex, and that seed can be exported again to
 * restore the same pair. Operations that may come first initialise the library themselves, and
 * temporary seeds are wiped after use.
 */
#include "platform/signin/DeviceKey.hpp"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

#include "platform/signin/Encoding.hpp"

namespace engine::signin {
namespace {

constexpr std::size_t kUserIdHashSize = 16;
constexpr char kUserIdContext[] = "arena-user-id-v1";

}  // namespace

// Initialisation runs once even with concurrent callers. sodium_init returns 1 when already
// initialised, so anything from 0 up counts as success; a failure is remembered and makes every
// later call throw.
void EnsureCrypto() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

std::optional<PublicKey> PublicKey::FromHex(std::string_view hex) {
    if (hex.size() != kSize * 2) return std::nullopt;
    // The qualifier is needed: inside this class plain FromHex would find the member, not the free
    // decoder.
    auto bytes = signin::FromHex(hex);
    if (!bytes) return std::nullopt;
    return FromBytes(*bytes);
}

std::optional<PublicKey> PublicKey::FromBytes(std::string_view bytes) {
    // Only the length is tested here; bytes that are not a valid curve point make Verify return
    // false later.
    if (bytes.size() != kSize) return std::nullopt;
    PublicKey key;
    for (std::size_t i = 0; i < kSize; ++i) key.bytes_[i] = static_cast<unsigned char>(bytes[i]);
    return key;
}

std::string PublicKey::Hex() const {
    return ToHex(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}

bool PublicKey::Verify(std::string_view message, std::string_view signature) const {
    EnsureCrypto();
    // libsodium takes no signature length and reads a fixed number of bytes, so a shorter one
    // would be read past its end.
    if (signature.size() != kSignatureSize) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       bytes_.data()) == 0;
}

KeyPair KeyPair::Generate() {
    EnsureCrypto();
    unsigned char seed[kSeedSize];
    randombytes_buf(seed, sizeof seed);
    KeyPair pair;
    pair.FromSeed(seed);
    // sodium_memzero is not optimised away, unlike a plain memset on a buffer about to go out of
    // scope.
    sodium_memzero(seed, sizeof seed);
    return pair;
}

std::optional<KeyPair> KeyPair::FromSeedHex(std::string_view hex) {
    EnsureCrypto();
    if (hex.size() != kSeedSize * 2) return std::nullopt;
    unsigned char seed[kSeedSize];
    std::size_t length = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, sodium_hex2bin reports success even when it stops at a
    // non-hex character. A bad character at index 10 gives 5 bytes and an early end, which the two
    // further tests reject.
    if (sodium_hex2bin(seed, sizeof seed, hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
        length != kSeedSize || end != hex.data() + hex.size()) {
        sodium_memzero(seed, sizeof seed);
        return std::nullopt;
    }
    KeyPair pair;
    pair.FromSeed(seed);
    sodium_memzero(seed, sizeof seed);
    return pair;
}

// Each copy holds its own secret, and its own destructor wipes it.
KeyPair::KeyPair(const KeyPair& other) : secret_(other.secret_), public_(other.public_) {}

KeyPair& KeyPair::operator=(const KeyPair& other) {
    if (this != &other) {
        secret_ = other.secret_;
        public_ = other.public_;
    }
    return *this;
}

KeyPair::~KeyPair() {
    sodium_memzero(secret_.data(), secret_.size());
}

// Deterministic: the same seed gives the same pair. The dereference cannot fail, as pk has exactly
// the size FromBytes asks for.
void KeyPair::FromSeed(const unsigned char* seed) {
    std::array<unsigned char, PublicKey::kSize> pk{};
    crypto_sign_seed_keypair(pk.data(), secret_.data(), seed);
    public_ = *PublicKey::FromBytes(std::string_view(reinterpret_cast<const char*>(pk.data()), pk.size()));
}

// The expanded secret key contains its seed, so nothing extra is stored for this. The returned hex
// is enough to rebuild the pair through FromSeedHex, so callers must treat it as the secret.
std::string KeyPair::SeedHex() const {
    unsigned char seed[kSeedSize];
    crypto_sign_ed25519_sk_to_seed(seed, secret_.data());
    std::string hex = ToHex(std::string_view(reinterpret_cast<const char*>(seed), sizeof seed));
    sodium_memzero(seed, sizeof seed);
    return hex;
}

std::string KeyPair::Sign(std::string_view message) const {
    EnsureCrypto();
    std::string signature(PublicKey::kSignatureSize, '\0');
    // The length output is null because Ed25519 signatures have a fixed size, already reserved in
    // the string.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret_.data());
    return signature;
}

std::string UserIdFor(const PublicKey& key) {
    EnsureCrypto();
    unsigned char hash[kUserIdHashSize];
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof hash);
    // The context text is hashed ahead of the key, without its terminating zero. Changing it or
    // the hash size would give every existing key a different id.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kUserIdContext),
                              sizeof kUserIdContext - 1);
    crypto_generichash_update(&state, key.Bytes().data(), key.Bytes().size());
    crypto_generichash_final(&state, hash, sizeof hash);
    return "u" + ToHex(std::string_view(reinterpret_cast<const char*>(hash), sizeof hash));
}

// Tests the form only: 'u' and 32 lowercase hex digits, 33 characters in all. Uppercase digits are
// refused, and a match does not show that a key with this id exists.
bool IsUserId(std::string_view text) {
    if (text.size() != 1 + kUserIdHashSize * 2 || text[0] != 'u') return false;
    for (char c : text.substr(1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace engine::signin
