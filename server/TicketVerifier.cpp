#include "TicketVerifier.hpp"

namespace arena::server {

TicketVerdict GuestOnlyVerifier::Verify(std::string_view, std::int64_t) const {
    return TicketVerdict{std::nullopt, "no backend key configured"};
}

std::unique_ptr<TicketVerifier> MakeTicketVerifier(const std::string& backendKey, std::string& error) {
    if (backendKey.empty()) return std::make_unique<GuestOnlyVerifier>();
    // Signed tickets are checked with the sign-in module's verifier; until it is wired in here,
    // a configured key must not be silently ignored.
    error = "--ticket-key is set, but this build has no ticket verifier linked in";
    return nullptr;
}

}  // namespace arena::server
