#pragma once
// A room's settings: read from the thirteen "CreateRoom" values, written as the room record
// (JSON with short keys) that room lists and joins carry.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "platform/net/CallTable.hpp"
#include "platform/net/Value.hpp"

namespace arena::server {

/// What a room was created with.
struct RoomSettings {
    std::string name;           ///< shown in lists
    std::string password;       ///< empty: open; never sent to clients
    int map = 0;                ///< map index
    int maxPlayers = 10;        ///< capacity
    std::string gameMode;       ///< game-mode code ("O", "B", "G", ...)
    std::string match;          ///< "DM" or "TM"
    std::string characterType;  ///< character-type code
    bool canFly = true;         ///< flying allowed
    bool gadgets = false;       ///< pick-ups appear
    bool brakka = false;        ///< great-beast form allowed
    int betValue = 0;           ///< bet of a bet room (0: not a bet room)
    int diamondType = 0;        ///< carried for the clients
    std::string gameType;       ///< game-type code

    /// True for a two-team room.
    bool IsTeamMatch() const;
    /// True when joining needs a password.
    bool HasPassword() const { return !password.empty(); }
    /// True for a bet room.
    bool IsBetRoom() const { return betValue > 0; }
};

/// Bounds applied to a creation request.
struct CreationLimits {
    std::size_t maxNameBytes = 32;      ///< room name
    std::size_t maxPasswordBytes = 16;  ///< room password
    std::size_t maxCodeBytes = 8;       ///< each rule code
    int maxMap = 255;                   ///< highest map index
    std::set<int> maps;                 ///< the authored map indexes (empty: any up to maxMap)
    int maxRoomPlayers = 16;            ///< highest capacity
    int maxBetValue = 1'000'000;        ///< highest bet
    int maxDiamondType = 1000;          ///< highest diamond type
};

/// The argument list of "CreateRoom" (thirteen values, types only and the decoder's sizes).
engine::net::Signature CreateRoomSignature(const CreationLimits& limits);
/// The same argument kinds without the string sizes: what the call table checks, so that an
/// over-long string is answered as a value out of bounds ("#06") rather than dropped.
engine::net::Signature CreateRoomKinds();
/// Reads checked "CreateRoom" arguments; empty on success, otherwise why they were refused.
std::string ParseCreateRoom(const engine::net::Values& args, const CreationLimits& limits, RoomSettings& out);
/// The room record as JSON text: {"N":..,"P":..,"GM":..,"MT":..,"CT":..,"M":..,"ID":..,"MP":..,
/// "CP":..,"CF":..,"G":..,"O":..,"GT":..,"V":..,"DT":..}; "P" is "" or the password marker.
std::string RoomRecordJson(const RoomSettings& settings, int roomId, int currentPlayers);

/// True when text holds a control character (below U+0020, or U+007F).
bool HasControlCharacters(std::string_view text);

}  // namespace arena::server
