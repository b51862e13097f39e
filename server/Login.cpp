/*
 * Turns the login values into a refusal or an identity, checking their shape first, then the game
 * version, then the ticket. Only the first two checks can refuse a player; a ticket that fails
 * leaves the guest defaults in place and a note for the caller.
 */
#include "Login.hpp"

#include <algorithm>

#include "FighterRecord.hpp"
#include "RoomRecord.hpp"
#include "protocol/GameWire.hpp"
#include "platform/net/CallTable.hpp"

namespace arena::server {
namespace {
using engine::net::FailCode;
using engine::net::ValueType;

constexpr std::size_t kMaxNameBytes = 32;
}  // namespace

LoginVerdict ReadLogin(const engine::net::Values& values, engine::net::PlayerId player,
                       const TicketVerifier& verifier, std::int64_t nowUnix) {
    LoginVerdict v;
    static const engine::net::Signature kLogin{{ValueType::String, 16}, {ValueType::String, 256},
                                               {ValueType::Int},        {ValueType::String, 4096},
                                               {ValueType::Int},        {ValueType::Int}};
    // An empty string means the values fit. The indexed reads below rely on that, so this check
    // has to stay first.
    const std::string shape = kLogin.Check(values);
    if (!shape.empty()) {
        v.reason = "login values: " + shape;
        return v;
    }
    if (values[0].AsString() != wire::kGameVersion) {
        v.code = FailCode::VersionMismatch;
        v.reason = "game version \"" + values[0].AsString() + "\" not supported";
        return v;
    }
    Identity id;
    id.colour = std::clamp(values[4].AsInt(), 0, kMaxColourIndex);
    const std::string& ticket = values[3].AsString();
    if (!ticket.empty()) {
        TicketVerdict t = verifier.Verify(ticket, nowUnix);
        // Even verified claims need a name of 1 to 32 bytes without control characters; otherwise
        // the player goes on as a guest.
        if (t.claims && !t.claims->name.empty() && t.claims->name.size() <= kMaxNameBytes &&
            !HasControlCharacters(t.claims->name)) {
            id.name = t.claims->name;
            id.accountId = t.claims->accountId;
            id.privilege = t.claims->privilege;
            id.ranking = std::max(0, t.claims->ranking);
            id.guest = false;
        } else {
            v.ticketNote = t.claims ? "ticket name unusable" : t.reason;
        }
    }
    // guest is still true unless the claims were taken. Player 12 becomes Guest12, whatever name
    // the client sent.
    if (id.guest) id.name = "Guest" + std::to_string(player);
    v.accepted = true;
    v.identity = std::move(id);
    return v;
}

}  // namespace arena::server
