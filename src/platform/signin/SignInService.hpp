#pragma once
// The platform's sign-in service on the client: the device key pair that identifies the player
// to the web backend, created at the first authentication and loaded afterwards.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Subsystem.hpp"
#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/Encoding.hpp"

namespace engine {
class Engine;
}

namespace engine::signin {

/// The sign-in service of one engine. The device key's secret is kept in the guarded preference
/// store, sealed (XChaCha20-Poly1305) with a wrapping key held in its own file beside the
/// preference database, so the database alone never reveals it.
class SignInService final : public Subsystem {
public:
    /// Guarded preference key of the sealed device key.
    static constexpr std::string_view kDeviceKeyPref = "signinDeviceKey";
    /// Name of the wrapping key's file, in the preference database's folder.
    static constexpr const char* kWrapKeyFileName = "signin.key";

    /// Called once an authentication has ended: true when the user is authenticated.
    using AuthenticateCallback = std::function<void(bool success)>;
    /// Gives the current Unix time in seconds.
    using Clock = std::function<std::int64_t()>;

    explicit SignInService(Engine& engine);

    /// The service of `engine`, added when it has none yet.
    static SignInService& Of(Engine& engine);
    /// The service of the calling thread's current engine.
    static SignInService& Current();

    /// Turns the service's own log lines on or off.
    void SetDebugLog(bool enabled) { debugLog_ = enabled; }
    /// Makes the service the platform's social service; authentication needs it.
    void Activate();
    /// True once Activate has run.
    bool IsActivated() const { return activated_; }

    /// Loads the device key, creating and storing it the first time; `done` runs in the engine's
    /// next frame with the result. Fails (and keeps what is stored) when no preference database is
    /// bound, the store refuses the write, or a stored key cannot be opened.
    void Authenticate(AuthenticateCallback done);
    /// True once the device key has been loaded in this run.
    bool IsAuthenticated() const { return key_.has_value(); }
    /// The local user's id (derived from the device key); empty until authenticated.
    std::string UserId() const;
    /// The device key pair, or null until authenticated.
    const KeyPair* DeviceKey() const { return key_ ? &*key_ : nullptr; }

    /// Adds the public key, time stamp, nonce and signature fields to `form`, binding the
    /// signature to `operation`. False (form unchanged) when not authenticated or when a field
    /// name occurs twice.
    bool Sign(Form& form, std::string_view operation) const;

    /// The time stamps signatures carry (the system clock unless replaced).
    std::int64_t Now() const;
    /// Replaces the clock (tests that move time); an empty clock restores the system clock.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    /// Forgets the loaded key (this run only; nothing stored changes).
    void SignOut() { key_.reset(); }

private:
    /// Loads or creates the key; the reason is set on failure.
    std::optional<KeyPair> LoadOrCreate(std::string& reason) const;
    void Note(const std::string& line) const;

    Engine& engine_;
    bool debugLog_ = false;
    bool activated_ = false;
    std::optional<KeyPair> key_;
    Clock clock_;
};

}  // namespace engine::signin
