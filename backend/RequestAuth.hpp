#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Clock.hpp"
#include "Replies.hpp"
#include "Store.hpp"
#include "platform/signin/Encoding.hpp"

namespace arena::backend {

/// The checked sender of a signed request.
struct Caller {
    std::string userId;     ///< the id named by the request, which belongs to its key
    std::string publicKey;  ///< the signing device key, hex
};

/// Outcome of checking a signed request.
struct AuthResult {
    bool ok = false;                          ///< the request may proceed
    ErrorCode code = ErrorCode::kAuthFailed;  ///< why not, when !ok
    std::string reason;                       ///< short English reason, when !ok
    Caller caller;                            ///< the sender, when ok
};

/// Checks that a request naming a user id was signed by that user's device key, recently, and
/// only once: signature, time-stamp window, id derived from the key, and a nonce that has never
/// been seen (recorded in the store, so several backends sharing a database agree).
class RequestAuth {
public:
    /// windowSeconds: how far a time stamp may lie from the backend's clock.
    RequestAuth(Store& store, const Clock& clock, std::int64_t windowSeconds);

    /// Checks form for operation, where idField names the field that carries the user id.
    AuthResult Check(const engine::signin::Form& form, std::string_view operation,
                     std::string_view idField) const;

    /// Extra time a used nonce is remembered past the window, to cover clock differences between
    /// backends.
    static constexpr std::int64_t kNonceMargin = 120;

private:
    Store& store_;
    const Clock& clock_;
    std::int64_t window_;
};

}  // namespace arena::backend
