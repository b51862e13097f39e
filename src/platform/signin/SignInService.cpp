/*
 * Keeps a device's key pair across runs and signs forms with it. The seed is stored encrypted in
 * the preferences, while the key that wraps it lives in its own file beside the preference
 * database, so both are needed to get the pair back. Activate has to come first, then
 * Authenticate, which fills key_ through LoadOrCreate; until that succeeds, Sign returns false and
 * UserId is empty. A failed attempt leaves key_ empty, so Authenticate can be called again.
 */
#include "platform/signin/SignInService.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/prefs/PrefsDatabase.hpp"
#include "platform/signin/FormSigning.hpp"

namespace engine::signin {
namespace {

namespace fs = std::filesystem;

using WrapKey = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

constexpr std::string_view kWrapMagic = "arena-signin-wrap-v1\n";
constexpr std::string_view kSealedPrefix = "v1.";
// Passed to the cipher as additional data: it is authenticated but not stored in the sealed text,
// so Seal and Open must use the same value.
constexpr std::string_view kSealContext = "arena-device-key-v1";

/// Wipes a key when it goes out of scope.
struct WipeOnExit {
    void* data;
    size_t size;
    // Holds a bare pointer, so the guard must be declared after its buffer, to be destroyed before
    // it, and the buffer must not be reallocated meanwhile.
    ~WipeOnExit() { sodium_memzero(data, size); }
};

// Absent is kept apart from Broken because LoadOrCreate may create a new file only when there is
// none; a broken one is left untouched.
enum class WrapRead { Ok, Absent, Broken };

// Fills key only when it returns Ok. Absent sets no reason, so the caller has to supply one.
WrapRead ReadWrapKey(const fs::path& file, WrapKey& key, std::string& reason) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return WrapRead::Absent;
        reason = "the wrapping key file cannot be opened (" + std::string(std::strerror(errno)) + ")";
        return WrapRead::Broken;
    }
    // One byte larger than a valid file, so that an overlong file shows: 21 bytes of magic and 32
    // of key make 53, and a longer file fills all 54 and fails the size test.
    std::array<char, kWrapMagic.size() + sizeof(WrapKey) + 1> buffer{};
    size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both stop here; if that leaves the content short, the size
        // test below refuses it.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (got == buffer.size()) break;
    }
    ::close(fd);
    WipeOnExit wipe{buffer.data(), buffer.size()};
    if (got != kWrapMagic.size() + key.size() ||
        std::string_view(buffer.data(), kWrapMagic.size()) != kWrapMagic) {
        reason = "the wrapping key file is not one of ours";
        return WrapRead::Broken;
    }
    std::memcpy(key.data(), buffer.data() + kWrapMagic.size(), key.size());
    return WrapRead::Ok;
}

// A single write may take only part of the data, so this advances by what was accepted and retries
// when a signal interrupts it.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

/// Creates the wrapping key file (mode 0600) in one step: written to a temporary name, synced, then
/// linked under its name, so a crash never leaves a half-written key. When another process won the
/// race, its key is read instead.
WrapRead CreateWrapKey(const fs::path& file, WrapKey& key, std::string& reason) {
    std::array<char, kWrapMagic.size() + sizeof(WrapKey)> buffer{};
    WipeOnExit wipe{buffer.data(), buffer.size()};
    std::memcpy(buffer.data(), kWrapMagic.data(), kWrapMagic.size());
    crypto_aead_xchacha20poly1305_ietf_keygen(
        reinterpret_cast<unsigned char*>(buffer.data() + kWrapMagic.size()));

    // Extending the final path keeps both names in one directory, which matters because a hard
    // link cannot cross file systems.
    const fs::path temporary = file.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                               std::to_string(randombytes_uniform(1u << 30));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = "the wrapping key file cannot be created (" + std::string(std::strerror(errno)) + ")";
        return WrapRead::Broken;
    }
    // The sync comes before the link, so the final name is not given to contents that might still
    // be lost in a crash.
    const bool written = WriteAll(fd, buffer.data(), buffer.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        reason = "the wrapping key file cannot be written";
        return WrapRead::Broken;
    }
    // link fails when the target exists, whereas rename would replace it and with it a key that
    // another process may already have used for sealing.
    const int linked = ::link(temporary.c_str(), file.c_str());
    // Saved at once because the unlink that follows may overwrite errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0) {
        if (linkError == EEXIST) return ReadWrapKey(file, key, reason);
        reason =
            "the wrapping key file cannot be put in place (" + std::string(std::strerror(linkError)) + ")";
        return WrapRead::Broken;
    }
    // Syncing the directory makes the new name itself durable. This step is best effort: its
    // failure does not change the result.
    if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    std::memcpy(key.data(), buffer.data() + kWrapMagic.size(), key.size());
    return WrapRead::Ok;
}

// Produces "v1." + hex(nonce) + "." + hex(ciphertext and tag). The 64-character seed text grows by
// a 16-byte tag to 80 bytes, or 160 hex digits, and the 24-byte nonce takes 48.
std::string Seal(const KeyPair& pair, const WrapKey& key) {
    std::string seed = pair.SeedHex();
    WipeOnExit wipeSeed{seed.data(), seed.size()};
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce{};
    // A fresh nonce for each call is essential, since the cipher must not see the same nonce twice
    // under one key. It is not secret and travels in the text.
    randombytes_buf(nonce.data(), nonce.size());
    std::string sealed(seed.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(sealed.data()), &sealedSize,
                                               reinterpret_cast<const unsigned char*>(seed.data()),
                                               seed.size(),
                                               reinterpret_cast<const unsigned char*>(kSealContext.data()),
                                               kSealContext.size(), nullptr, nonce.data(), key.data());
    sealed.resize(sealedSize);
    return std::string(kSealedPrefix) +
           ToHex(std::string_view(reinterpret_cast<const char*>(nonce.data()), nonce.size())) + "." +
           ToHex(sealed);
}

// Reverses Seal. Wrong shape, a different wrapping key and altered data all give the same empty
// result.
std::optional<KeyPair> Open(std::string_view text, const WrapKey& key) {
    if (text.substr(0, kSealedPrefix.size()) != kSealedPrefix) return std::nullopt;
    text.remove_prefix(kSealedPrefix.size());
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto nonce = FromHex(text.substr(0, dot));
    const auto sealed = FromHex(text.substr(dot + 1));
    // The minimum size also protects the subtraction below, which would wrap around to a huge
    // length for input shorter than the tag.
    if (!nonce || !sealed || nonce->size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES ||
        sealed->size() < crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    std::string seed(sealed->size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    WipeOnExit wipeSeed{seed.data(), seed.size()};
    unsigned long long seedSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(seed.data()), &seedSize, nullptr,
            reinterpret_cast<const unsigned char*>(sealed->data()), sealed->size(),
            reinterpret_cast<const unsigned char*>(kSealContext.data()), kSealContext.size(),
            reinterpret_cast<const unsigned char*>(nonce->data()), key.data()) != 0)
        return std::nullopt;
    // The returned pair is built before the locals are destroyed, so the seed is still intact here
    // and is wiped right afterwards.
    return KeyPair::FromSeedHex(std::string_view(seed.data(), static_cast<size_t>(seedSize)));
}

}  // namespace

SignInService::SignInService(Engine& engine) : engine_(engine) {}

// Creates the service on first use and returns the registered one from then on, so callers on one
// engine share the same key and activation state.
SignInService& SignInService::Of(Engine& engine) {
    if (SignInService* s = engine.Get<SignInService>()) return *s;
    return engine.AddSubsystem(std::make_unique<SignInService>(engine));
}

SignInService& SignInService::Current() {
    return Of(Engine::Current());
}

void SignInService::Activate() {
    activated_ = true;
    Note("sign-in service activated");
}

void SignInService::Note(const std::string& line) const {
    if (debugLog_) Debug::Log("SignIn: " + line);
}

std::optional<KeyPair> SignInService::LoadOrCreate(std::string& reason) const {
    try {
        // Has to precede the code below, which uses libsodium for random bytes, sealing and
        // opening.
        EnsureCrypto();
    } catch (const std::exception& e) {
        reason = e.what();
        return std::nullopt;
    }
    PrefsDatabase* db = PrefsDatabase::Current();
    if (!db) {
        reason = "no preference database is open";
        return std::nullopt;
    }
    const fs::path wrapFile = db->FilePath().parent_path() / kWrapKeyFileName;
    WrapKey wrap{};
    WipeOnExit wipeWrap{wrap.data(), wrap.size()};

    // Once a device key is stored, no failure in this branch leads to a new one. The account id is
    // derived from the public key, so a replacement would turn the player into a different
    // account.
    if (GuardedPrefs::HasKey(kDeviceKeyPref)) {
        const std::string stored = GuardedPrefs::GetString(kDeviceKeyPref, "");
        switch (ReadWrapKey(wrapFile, wrap, reason)) {
            case WrapRead::Ok:
                break;
            case WrapRead::Absent:
                reason = "a device key is stored but its wrapping key file is missing";
                return std::nullopt;
            case WrapRead::Broken:
                return std::nullopt;
        }
        auto pair = Open(stored, wrap);
        if (!pair) reason = "the stored device key cannot be opened";
        return pair;
    }

    // A wrapping key file without a stored device key can remain from a run that stopped between
    // the two steps; it is reused as it is.
    WrapRead got = ReadWrapKey(wrapFile, wrap, reason);
    if (got == WrapRead::Absent) got = CreateWrapKey(wrapFile, wrap, reason);
    if (got != WrapRead::Ok) return std::nullopt;
    KeyPair pair = KeyPair::Generate();
    const std::string sealed = Seal(pair, wrap);
    // The value is read back and compared before the pair is handed out, so no one signs in with a
    // key that did not reach the preferences and would be gone on the next run.
    if (!GuardedPrefs::SetString(kDeviceKeyPref, sealed) ||
        GuardedPrefs::GetString(kDeviceKeyPref, "") != sealed) {
        reason = "the device key could not be stored";
        return std::nullopt;
    }
    Note("a new device key was created");
    return pair;
}

void SignInService::Authenticate(AuthenticateCallback done) {
    bool ok = false;
    // Activation is tested before the cached key. With a key already loaded, the call succeeds
    // without touching the file or the preferences again.
    if (!activated_) {
        Debug::LogWarning("SignIn: authentication refused: the service is not activated");
    } else if (key_) {
        ok = true;
    } else {
        std::string reason;
        key_ = LoadOrCreate(reason);
        ok = key_.has_value();
        if (ok)
            Note("authenticated as " + UserId());
        else
            Debug::LogWarning("SignIn: authentication failed: " + reason);
    }
    // Every outcome, refusals included, is reported through the engine's queue instead of by a
    // direct call. Only done and ok are captured, so the callback does not depend on this object.
    engine_.Post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

std::string SignInService::UserId() const {
    return key_ ? UserIdFor(key_->Public()) : std::string();
}

bool SignInService::Sign(Form& form, std::string_view operation) const {
    if (!key_) return false;
    // No nonce is passed, so SignForm's default argument draws a new one for each call and signing
    // the same form twice gives different signatures.
    return SignForm(form, operation, *key_, Now());
}

std::int64_t SignInService::Now() const {
    // A clock set in clock_ replaces the system time and must also count in Unix seconds, because
    // Sign puts the value into the time stamp field.
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace engine::signin
