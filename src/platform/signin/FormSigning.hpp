#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/Encoding.hpp"

namespace engine::signin {

/// Names of the form fields that carry a request's signature.
namespace field {
inline constexpr std::string_view kPublicKey = "publicKey";  ///< device public key, hex
inline constexpr std::string_view kTimestamp = "timestamp";  ///< Unix time in seconds, decimal
inline constexpr std::string_view kNonce = "nonce";          ///< random hex, used once
inline constexpr std::string_view kSignature = "signature";  ///< Ed25519 signature, hex
}  // namespace field

/// Shortest and longest accepted nonce, in hexadecimal characters.
inline constexpr std::size_t kMinNonceLength = 16;
inline constexpr std::size_t kMaxNonceLength = 64;

/// A fresh random nonce: 32 lower-case hex digits.
std::string NewNonce();

/// The canonical text of a form that is signed: every field except "signature", sorted by name
/// (byte order), each written as UrlEncode(name) "=" UrlEncode(value), joined with "&". None when
/// a field name occurs twice, since such a form has no single meaning.
std::optional<std::string> CanonicalForm(const Form& form);

/// The exact bytes that are signed: "arena-form-v1\n" + operation + "\n" + canonical form.
std::string SigningMessage(std::string_view operation, std::string_view canonicalForm);

/// Adds (or replaces) the public key, time stamp, nonce and signature fields of a form, signing
/// every other field as well. The operation name binds the signature to one kind of request.
/// Returns false, leaving the form unsigned, when some other field name occurs twice.
bool SignForm(Form& form, std::string_view operation, const KeyPair& key, std::int64_t timestamp,
              std::string nonce = NewNonce());

/// Outcome of checking a signed form.
enum class FormCheck {
    kOk,              ///< signed by the key it carries, within the time window
    kMissing,         ///< a signature field is absent
    kMalformed,       ///< a signature field has the wrong shape
    kDuplicateField,  ///< some field name occurs twice
    kBadSignature,    ///< the signature does not match the form and key
    kStale,           ///< the time stamp lies outside the accepted window
};

/// A short English description of a check outcome, for logs and error replies.
std::string_view Describe(FormCheck check);

/// What VerifyForm found; key, timestamp and nonce are set when status is kOk.
struct VerifiedForm {
    FormCheck status = FormCheck::kMissing;  ///< the outcome
    std::optional<PublicKey> key;            ///< the signing device key
    std::int64_t timestamp = 0;              ///< the signed time stamp
    std::string nonce;                       ///< the signed nonce (lower case)
};

/// Checks a form signed with SignForm for this operation at time now, accepting time stamps at
/// most windowSeconds away from now. Replays must still be refused by the caller, which
/// remembers (key, nonce) pairs for as long as the window lasts.
VerifiedForm VerifyForm(const Form& form, std::string_view operation, std::int64_t now,
                        std::int64_t windowSeconds);

}  // namespace engine::signin
