/*
 * Turns the positional values of a creation request into checked RoomSettings, and settings back
 * into the JSON record that clients see. The call table checks a request against CreateRoomKinds,
 * which leaves out string sizes; ParseCreateRoom then applies sizes and value bounds itself and
 * returns a reason as text. The signature, the reads from args and the record's keys are separate
 * lists, so a new setting has to be added to each.
 */
#include "RoomRecord.hpp"

#include <nlohmann/json.hpp>

#include "protocol/GameWire.hpp"

namespace arena::server {
namespace {
using engine::net::ValueType;

// Explicit ASCII ranges keep the result independent of the locale. With maxBytes 8, "TM_2" passes,
// while an empty code, "a-b" or nine letters fail.
bool IsCode(std::string_view code, std::size_t maxBytes) {
    if (code.empty() || code.size() > maxBytes) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}
}  // namespace

bool RoomSettings::IsTeamMatch() const {
    return match == wire::kTeamMatch;
}

bool HasControlCharacters(std::string_view text) {
    for (char c : text) {
        // Plain char may be signed: byte 0xC3 of an accented letter would then be -61, fall below
        // 0x20 and count as a control character.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

engine::net::Signature CreateRoomSignature(const CreationLimits& limits) {
    const std::size_t code = limits.maxCodeBytes;
    return engine::net::Signature{{ValueType::String, limits.maxNameBytes},
                                  {ValueType::String, limits.maxPasswordBytes},
                                  {ValueType::Int},
                                  {ValueType::Int},
                                  {ValueType::String, code},
                                  {ValueType::String, code},
                                  {ValueType::String, code},
                                  {ValueType::Bool},
                                  {ValueType::Bool},
                                  {ValueType::Bool},
                                  {ValueType::Int},
                                  {ValueType::Int},
                                  {ValueType::String, code}};
}

engine::net::Signature CreateRoomKinds() {
    CreationLimits unbounded;
    // Zero means no size limit, so an over-long name gets through the call table and is refused by
    // ParseCreateRoom, whose caller can answer it.
    unbounded.maxNameBytes = unbounded.maxPasswordBytes = unbounded.maxCodeBytes = 0;
    return CreateRoomSignature(unbounded);
}

std::string ParseCreateRoom(const engine::net::Values& args, const CreationLimits& limits,
                            RoomSettings& out) {
    // Has to come first: it checks the count and types that the indexed reads below rely on.
    const std::string sizeError = CreateRoomSignature(limits).Check(args);
    if (!sizeError.empty()) return sizeError;
    // Filled locally and moved to out at the end, so a refusal leaves the caller's settings
    // untouched.
    RoomSettings s;
    s.name = args[0].AsString();
    s.password = args[1].AsString();
    s.map = args[2].AsInt();
    s.maxPlayers = args[3].AsInt();
    s.gameMode = args[4].AsString();
    s.match = args[5].AsString();
    s.characterType = args[6].AsString();
    s.canFly = args[7].AsBool();
    s.gadgets = args[8].AsBool();
    s.brakka = args[9].AsBool();
    s.betValue = args[10].AsInt();
    s.diamondType = args[11].AsInt();
    s.gameType = args[12].AsString();

    if (s.name.empty() || HasControlCharacters(s.name)) return "room name empty or with control characters";
    if (HasControlCharacters(s.password)) return "room password with control characters";
    if (s.map < 0 || s.map > limits.maxMap) return "map index out of range";
    // With maps {0, 3} and maxMap 255, index 2 passes the range test and is refused here; an empty
    // set turns this test off.
    if (!limits.maps.empty() && limits.maps.count(s.map) == 0) return "map index is not a map of the game";
    if (s.maxPlayers < 1 || s.maxPlayers > limits.maxRoomPlayers) return "player count out of range";
    if (!IsCode(s.gameMode, limits.maxCodeBytes)) return "bad game-mode code";
    if (s.match != wire::kFreeForAll && s.match != wire::kTeamMatch) return "match code is neither DM nor TM";
    if (!IsCode(s.characterType, limits.maxCodeBytes)) return "bad character-type code";
    if (!IsCode(s.gameType, limits.maxCodeBytes)) return "bad game-type code";
    if (s.betValue < 0 || s.betValue > limits.maxBetValue) return "bet value out of range";
    if (s.diamondType < 0 || s.diamondType > limits.maxDiamondType) return "diamond type out of range";
    out = std::move(s);
    return {};
}

std::string RoomRecordJson(const RoomSettings& s, int roomId, int currentPlayers) {
    // ordered_json keeps the keys in the order they are added, where plain json would sort them.
    nlohmann::ordered_json j;
    j["N"] = s.name;
    j["P"] = s.HasPassword() ? std::string(wire::kPasswordMarker) : std::string();
    j["GM"] = s.gameMode;
    j["MT"] = s.match;
    j["CT"] = s.characterType;
    j["M"] = s.map;
    j["ID"] = roomId;
    j["MP"] = s.maxPlayers;
    j["CP"] = currentPlayers;
    j["CF"] = s.canFly;
    j["G"] = s.gadgets;
    j["O"] = s.brakka;
    j["GT"] = s.gameType;
    j["V"] = s.betValue;
    j["DT"] = s.diamondType;
    return j.dump();
}

}  // namespace arena::server
