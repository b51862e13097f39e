#pragma once
// The game server's signing key for score receipts: kept in a file (created with a fresh key on
// first use, readable by its owner only), so that the web backend can be told its public half.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/ScoreReceipt.hpp"

namespace arena::server {

/// Signs score receipts; without a key file it signs nothing.
class ReceiptSigner {
public:
    /// Reads the key file, or creates it with a fresh key when it does not exist; false with a
    /// reason when the file cannot be read or written or does not hold a key. created tells
    /// whether a new key was made.
    bool Open(const std::string& path, bool& created, std::string& error);
    /// True once a key is loaded.
    bool Enabled() const { return key_.has_value(); }
    /// The public key as hexadecimal text (empty when disabled).
    std::string PublicHex() const { return key_ ? key_->Public().Hex() : std::string(); }
    /// The key pair (null when disabled): the server's identity, which also signs directory beats.
    const engine::signin::KeyPair* Key() const { return key_ ? &*key_ : nullptr; }
    /// The signed receipt text (empty when disabled).
    std::string Sign(const engine::signin::ScoreReceipt& receipt) const;

private:
    std::optional<engine::signin::KeyPair> key_;
};

/// The wall clock in Unix seconds.
std::int64_t UnixSeconds();

/// A fresh visit id: 32 lower-case hex digits from the system's random source.
std::string NewVisitId();

}  // namespace arena::server
