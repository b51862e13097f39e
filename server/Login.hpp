#pragma once
// Reads the six login values into the identity a player has on this server.
#include <cstdint>
#include <string>

#include "TicketVerifier.hpp"
#include "platform/net/Protocol.hpp"
#include "platform/net/Value.hpp"

namespace arena::server {

/// Who a logged-in player is, as far as this server believes.
struct Identity {
    std::string name;       ///< shown to others
    std::string tag;        ///< clan tag (empty)
    std::string accountId;  ///< backend account (empty for a guest)
    int privilege = 0;      ///< privilege level (0 for a guest)
    int ranking = 0;        ///< global ranking position (0 for a guest)
    int colour = 0;         ///< nickname colour index (cosmetic, the client's choice)
    bool guest = true;      ///< no valid ticket
};

/// Outcome of reading the login values.
struct LoginVerdict {
    bool accepted = false;                                              ///< identity is usable
    engine::net::FailCode code = engine::net::FailCode::LoginRejected;  ///< refusal code otherwise
    std::string reason;                                                 ///< for the log and the refusal
    Identity identity;                                                  ///< when accepted
    std::string ticketNote;  ///< why a ticket was not taken, if one was given
    std::string nameNote;    ///< why a guest's chosen name was not taken, if one was given
};

/// Reads ["1", name, privilege, ticket, colour, ranking]. Privilege and ranking come only from a
/// valid ticket, and so does the name of a registered player. Without one the player is a guest
/// with privilege 0 under the name it sent (spaces around it trimmed), or "Guest" + its player id
/// when that name is empty, longer than 20 letters or holds control characters.
LoginVerdict ReadLogin(const engine::net::Values& values, engine::net::PlayerId player,
                       const TicketVerifier& verifier, std::int64_t nowUnix);

}  // namespace arena::server
