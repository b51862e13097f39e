/*
 * Turns a session ticket into signed text and back. EncodeTicket serialises the fields as JSON,
 * signs those bytes behind a fixed context and writes both parts in hex. VerifyTicket undoes the
 * hex, checks the signature over the payload bytes exactly as received, and only then parses them.
 * The JSON is never serialised again for the check, so its key order and spacing do not affect
 * verification.
 */
#include "platform/signin/SessionTicket.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/signin/Encoding.hpp"

namespace engine::signin {
namespace {

// Goes in front of each payload before signing and verifying, so a signature the same key made
// over bytes with another beginning does not count for a ticket.
constexpr std::string_view kTicketContext = "arena-ticket-v1\n";
constexpr int kTicketVersion = 1;

std::string TicketMessage(std::string_view payload) {
    std::string message(kTicketContext);
    message += payload;
    return message;
}

bool ReadInt(const nlohmann::json& object, const char* key, std::int64_t& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    out = it->get<std::int64_t>();
    return true;
}

// Reads at 64 bits first so that the range test sees the full value: 3000000000 is refused here,
// whereas a direct cast to a 32-bit int would change it.
bool ReadInt32(const nlohmann::json& object, const char* key, int& out) {
    std::int64_t value = 0;
    if (!ReadInt(object, key, value)) return false;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool ReadString(const nlohmann::json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::string EncodeTicket(const SessionTicket& ticket, const KeyPair& backendKey) {
    // The ordered variant writes the keys in the order they are assigned, where the plain json
    // type would sort them by name.
    nlohmann::ordered_json payload;
    payload["v"] = kTicketVersion;
    payload["uid"] = ticket.userId;
    payload["name"] = ticket.name;
    payload["priv"] = ticket.privilege;
    payload["rank"] = ticket.ranking;
    payload["exp"] = ticket.expiry;
    // Invalid UTF-8 in a name is replaced rather than thrown on; names are validated upstream.
    const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return ToHex(text) + "." + ToHex(backendKey.Sign(TicketMessage(text)));
}

std::string_view Describe(TicketCheck check) {
    switch (check) {
        case TicketCheck::kOk:
            return "ticket valid";
        case TicketCheck::kMalformed:
            return "ticket malformed";
        case TicketCheck::kBadSignature:
            return "ticket signature does not match";
        case TicketCheck::kExpired:
            return "ticket expired";
    }
    return "unknown";
}

TicketResult VerifyTicket(std::string_view text, const PublicKey& backendKey, std::int64_t now) {
    TicketResult result;
    // The result starts out as kMalformed, so each early return that sets no status reports that
    // outcome.
    if (text.size() > kMaxTicketLength) return result;
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return result;
    const auto payload = FromHex(text.substr(0, dot));
    const auto signature = FromHex(text.substr(dot + 1));
    if (!payload || !signature || payload->empty() || signature->size() != PublicKey::kSignatureSize) {
        return result;
    }
    if (!backendKey.Verify(TicketMessage(*payload), *signature)) {
        result.status = TicketCheck::kBadSignature;
        return result;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    const auto json = nlohmann::json::parse(*payload, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return result;
    std::int64_t version = 0;
    // Fields are read into a local ticket, so a missing or mistyped one leaves result.ticket at
    // its defaults instead of half filled.
    SessionTicket ticket;
    if (!ReadInt(json, "v", version) || version != kTicketVersion ||
        !ReadString(json, "uid", ticket.userId) || !ReadString(json, "name", ticket.name) ||
        !ReadInt32(json, "priv", ticket.privilege) || !ReadInt32(json, "rank", ticket.ranking) ||
        !ReadInt(json, "exp", ticket.expiry)) {
        return result;
    }
    result.ticket = std::move(ticket);
    // The expiry second itself is already too late: with expiry 1000, a ticket passes at now = 999
    // and is expired at 1000.
    result.status = now >= result.ticket.expiry ? TicketCheck::kExpired : TicketCheck::kOk;
    return result;
}

}  // namespace engine::signin
