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

// A name has 1 to 20 letters (code points), as the backend's nicknames have at most.
constexpr std::size_t kMaxNameLetters = 20;

// Why a name cannot be shown to others, or empty when it can.
std::string NameProblem(std::string_view name) {
    if (name.empty()) return "empty";
    if (!engine::net::IsValidUtf8(name)) return "not UTF-8";
    std::size_t letters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c & 0xC0) != 0x80) ++letters;
        if (c < 0x20 || c == 0x7F) return "control character";
        // U+0080..U+009F (C1 controls) and U+2028/U+2029 (line and paragraph separators)
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) return "control character";
        if (c == 0xE2 && next == 0x80 && i + 2 < name.size() &&
            (static_cast<unsigned char>(name[i + 2]) == 0xA8 || static_cast<unsigned char>(name[i + 2]) == 0xA9))
            return "line separator";
    }
    if (letters > kMaxNameLetters) return "longer than " + std::to_string(kMaxNameLetters) + " letters";
    return {};
}

// The text without the spaces around it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

LoginVerdict ReadLogin(const engine::net::Values& values, engine::net::PlayerId player,
                       const TicketVerifier& verifier, std::int64_t nowUnix) {
    LoginVerdict v;
    static const engine::net::Signature kLogin{{ValueType::String, 16}, {ValueType::String, 256},
                                               {ValueType::Int},        {ValueType::String, 4096},
                                               {ValueType::Int},        {ValueType::Int}};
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
        if (t.claims && NameProblem(t.claims->name).empty()) {
            id.name = t.claims->name;
            id.accountId = t.claims->accountId;
            id.privilege = t.claims->privilege;
            id.ranking = std::max(0, t.claims->ranking);
            id.guest = false;
        } else {
            v.ticketNote = t.claims ? "ticket name unusable" : t.reason;
        }
    }
    if (id.guest) {
        // A guest is shown under the name it chose (an offline profile's name); it carries no
        // privilege or ranking. A name that others cannot be shown becomes "Guest" + player id.
        const std::string_view chosen = Trimmed(values[1].AsString());
        const std::string problem = NameProblem(chosen);
        if (problem.empty()) {
            id.name = std::string(chosen);
        } else {
            id.name = "Guest" + std::to_string(player);
            if (!chosen.empty()) v.nameNote = "chosen name unusable: " + problem;
        }
    }
    v.accepted = true;
    v.identity = std::move(id);
    return v;
}

}  // namespace arena::server
