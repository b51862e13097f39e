/*
 * Clears a signed form to act for the user id it names by testing, in turn, that the id field is
 * there, that signature and time stamp hold, that the id derives from the key, and that the nonce
 * is new.
 */
#include "RequestAuth.hpp"

#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/FormSigning.hpp"

namespace arena::backend {

namespace signin = engine::signin;

RequestAuth::RequestAuth(Store& store, const Clock& clock, std::int64_t windowSeconds)
    : store_(store), clock_(clock), window_(windowSeconds) {}

AuthResult RequestAuth::Check(const signin::Form& form, std::string_view operation,
                              std::string_view idField) const {
    AuthResult result;
    const std::string* id = signin::FindField(form, idField);
    if (!id) {
        result.code = ErrorCode::kInvalidRequest;
        result.reason = "missing field " + std::string(idField);
        return result;
    }
    const signin::VerifiedForm verified = signin::VerifyForm(form, operation, clock_.Now(), window_);
    if (verified.status != signin::FormCheck::kOk) {
        result.code = verified.status == signin::FormCheck::kDuplicateField ? ErrorCode::kInvalidRequest
                                                                            : ErrorCode::kAuthFailed;
        result.reason = std::string(signin::Describe(verified.status));
        return result;
    }
    // Refusals from here on keep the default code, kAuthFailed.
    if (!signin::IsUserId(*id) || *id != signin::UserIdFor(*verified.key)) {
        result.reason = std::string(idField) + " does not belong to the signing key";
        return result;
    }
    // Stays last because it spends the nonce, which a form refused earlier must not do. The expiry
    // starts from the signed stamp, so a replay meets the same row; stamp 1000 with a window of
    // 300 gives 1000 + 300 + 120 = 1420.
    if (!store_.ConsumeNonce(*id, verified.nonce, verified.timestamp + window_ + kNonceMargin)) {
        result.reason = "request replayed";
        return result;
    }
    result.ok = true;
    result.caller = Caller{*id, verified.key->Hex()};
    return result;
}

}  // namespace arena::backend
