#pragma once
// Checks the session ticket a client hands in as its fourth login value. A player with a valid
// ticket takes name, privilege and ranking from it; everyone else plays as an unprivileged guest.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace arena::server {

/// What a valid ticket vouches for.
struct TicketClaims {
    std::string accountId;    ///< the backend's account id
    std::string name;         ///< nickname
    int privilege = 0;        ///< privilege level
    int ranking = 0;          ///< global ranking position (0: unranked)
    std::int64_t expiry = 0;  ///< Unix seconds from which the ticket is void
};

/// The verdict on one ticket.
struct TicketVerdict {
    std::optional<TicketClaims> claims;  ///< set when the ticket is valid
    std::string reason;                  ///< why not, for the log (never the ticket itself)
};

/// Checks tickets.
class TicketVerifier {
public:
    virtual ~TicketVerifier() = default;
    /// The verdict on a non-empty ticket text at time nowUnix (seconds).
    virtual TicketVerdict Verify(std::string_view ticket, std::int64_t nowUnix) const = 0;
    /// A short description for the start-up log line (no key material).
    virtual std::string Describe() const = 0;
};

/// The verifier of a server without a backend key: every ticket is refused, so every player is a guest.
class GuestOnlyVerifier final : public TicketVerifier {
public:
    TicketVerdict Verify(std::string_view ticket, std::int64_t nowUnix) const override;
    std::string Describe() const override { return "no backend key configured: every player is a guest"; }
};

/// The verifier for a configured backend key (the --ticket-key setting; empty: guests only).
/// Null with an error when the key cannot be used.
std::unique_ptr<TicketVerifier> MakeTicketVerifier(const std::string& backendKey, std::string& error);

}  // namespace arena::server
