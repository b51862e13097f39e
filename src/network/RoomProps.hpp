#pragma once
// The room record the game server and the client exchange, as JSON with short keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena/MatchRoomCodes.hpp"
#include "platform/json/Json.hpp"

namespace arena {

/// A room on the game server: {"N","P","GM","MT","CT","M","ID","MP","CP","CF","G","O","GT","V","DT"}.
struct RoomProps {
    /// "N": name shown in the list (written by a player: escape before showing it as rich text).
    std::string roomName;
    /// "P": "" for an open room, a marker for a protected one (the password stays on the server).
    std::string roomPassword;
    /// "GM": game-mode code.
    std::string roomGameMode;
    /// "MT": match code ("DM" free-for-all, "TM" two teams).
    std::string roomMatch;
    /// "CT": character-type code.
    std::string roomCharacterType;
    /// "M": index of the room's map in the map list.
    int roomMap = 0;
    /// "ID": the room's id on the server.
    int groupID = 0;
    /// "MP": capacity.
    int roomMaxPlayers = 0;
    /// "CP": players inside.
    int roomCurrentPlayers = 0;
    /// "CF": flying allowed.
    bool roomCanFly = false;
    /// "G": gadgets appear.
    bool roomGadgets = false;
    /// "O": the great-beast form is allowed.
    bool roomBrakka = false;
    /// "GT": game-type code.
    std::string roomGameType;
    /// "V": bet value of a bet room.
    int roomApostaValue = 0;
    /// "DT": carried, not read.
    int roomDiamondType = 0;

    /// The codes the arena's match configuration is set up from.
    MatchRoomCodes MatchCodes() const {
        return {roomMap, roomGameType, roomGameMode, roomMatch, roomCharacterType, roomCanFly, roomBrakka};
    }
    /// A room record reads as its match codes wherever those are asked for.
    operator MatchRoomCodes() const { return MatchCodes(); }

    /// True when joining asks for a password.
    bool HasPassword() const { return !roomPassword.empty(); }

    /// The JSON form under the short keys, in declared order.
    engine::Json ToJson() const;
    std::string ToJsonText() const;
    /// Reads one record; none (with why) when a key is missing or of the wrong type, or a text is
    /// too long to be a room's.
    static std::optional<RoomProps> FromJson(const engine::Json& json, std::string* why = nullptr);
    static std::optional<RoomProps> FromJsonText(std::string_view text, std::string* why = nullptr);
    /// Reads a room list (a JSON array of records); none when the text is not an array. Broken
    /// records are skipped with a log line; at most kMaxListedRooms are kept.
    static std::optional<std::vector<RoomProps>> ListFromJsonText(std::string_view text);

    /// Longest room name or code text accepted.
    static constexpr size_t kMaxTextBytes = 256;
    /// Most rooms one list may hold.
    static constexpr size_t kMaxListedRooms = 500;

    bool operator==(const RoomProps&) const = default;
};

}  // namespace arena
