/*
 * Decides whether a session ticket yields claims about a player. MakeTicketVerifier picks the
 * implementation from the configured key: without one, tickets are refused with a reason; with
 * one, the signature is checked.
 */
#include "TicketVerifier.hpp"

#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/SessionTicket.hpp"

namespace arena::server {

TicketVerdict GuestOnlyVerifier::Verify(std::string_view, std::int64_t) const {
    return TicketVerdict{std::nullopt, "no backend key configured"};
}

namespace {

// Checks tickets signed by the web backend with its public key.
class BackendTicketVerifier final : public TicketVerifier {
public:
    explicit BackendTicketVerifier(engine::signin::PublicKey key) : key_(std::move(key)) {}
    TicketVerdict Verify(std::string_view ticket, std::int64_t nowUnix) const override {
        engine::signin::TicketResult r = engine::signin::VerifyTicket(ticket, key_, nowUnix);
        // A failed check returns no claims, just the status as text, so callers must test for
        // claims before using them.
        if (r.status != engine::signin::TicketCheck::kOk) return {std::nullopt, std::string(Describe(r.status))};
        const auto& t = r.ticket;
        return {TicketClaims{t.userId, t.name, t.privilege, t.ranking, t.expiry}, {}};
    }
    std::string Describe() const override { return "tickets checked with the backend's public key"; }

private:
    // Needed because the member Describe() hides the namespace's function of that name inside this
    // class.
    static std::string_view Describe(engine::signin::TicketCheck c) { return engine::signin::Describe(c); }
    engine::signin::PublicKey key_;
};

}  // namespace

std::unique_ptr<TicketVerifier> MakeTicketVerifier(const std::string& backendKey, std::string& error) {
    // An empty key is a valid setup, whereas a malformed one gives null and fills error.
    if (backendKey.empty()) return std::make_unique<GuestOnlyVerifier>();
    auto key = engine::signin::PublicKey::FromHex(backendKey);
    if (!key) {
        error = "--ticket-key is not a backend public key (64 hex digits, as 'arena-backend public-key' prints)";
        return nullptr;
    }
    return std::make_unique<BackendTicketVerifier>(*key);
}

}  // namespace arena::server
