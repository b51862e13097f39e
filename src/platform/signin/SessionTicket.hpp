#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/signin/DeviceKey.hpp"

namespace engine::signin {

/// What the web backend vouches for about a signed-in player, handed to the game server.
struct SessionTicket {
    std::string userId;       ///< account id (UserIdFor of the device key)
    std::string name;         ///< nickname
    int privilege = 0;        ///< privilege level ("userP")
    int ranking = 0;          ///< global ranking position, 0 when unranked
    std::int64_t expiry = 0;  ///< Unix time in seconds from which the ticket is no longer valid

    bool operator==(const SessionTicket& other) const = default;
};

/// Longest ticket text that VerifyTicket reads.
inline constexpr std::size_t kMaxTicketLength = 4096;

/// The ticket as text: hex(payload) "." hex(signature), where payload is a compact JSON object
/// {"v":1,"uid":…,"name":…,"priv":…,"rank":…,"exp":…} and the signature is made by the backend
/// over "arena-ticket-v1\n" + payload. Hex keeps the text free of quotes and of words a client
/// might look for in a reply.
std::string EncodeTicket(const SessionTicket& ticket, const KeyPair& backendKey);

/// Outcome of checking a ticket.
enum class TicketCheck {
    kOk,            ///< signed by the backend and not expired
    kMalformed,     ///< not a ticket text, or its payload lacks a field or has a wrong type
    kBadSignature,  ///< not signed by the given backend key
    kExpired,       ///< signed, but its expiry has passed
};

/// A short English description of a ticket check outcome, for logs.
std::string_view Describe(TicketCheck check);

/// What VerifyTicket found; ticket is filled when status is kOk or kExpired.
struct TicketResult {
    TicketCheck status = TicketCheck::kMalformed;  ///< the outcome
    SessionTicket ticket;                          ///< the ticket's contents
};

/// Checks a ticket text against the backend's public key at time now (Unix seconds).
TicketResult VerifyTicket(std::string_view text, const PublicKey& backendKey, std::int64_t now);

}  // namespace engine::signin
