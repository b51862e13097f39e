#pragma once
// The two JSON records a client sends with "RespawPlayer": checked, and rewritten in canonical
// form before they are handed to the other clients of the room.
#include <optional>
#include <string>
#include <string_view>

#include "GameRules.hpp"

namespace arena::server {

/// The fighter record (the client's selection).
struct FighterRecord {
    std::string data;       ///< character id, or the JSON text of a custom fighter
    int form = 0;           ///< "characterTransformation": selected form, also the highest owned
    int skin = 0;           ///< "characterSkin"
    int nicknameColor = 0;  ///< "nicknameColor"
};

/// Bounds of the fighter record's fields.
inline constexpr std::size_t kMaxFighterDataBytes = 3072;
inline constexpr int kMaxFormIndex = 15;
inline constexpr int kMaxSkinIndex = 63;
inline constexpr int kMaxColourIndex = 63;
inline constexpr std::size_t kMaxUpgradeEntries = 32;

/// Reads {"data":string,"characterTransformation":int,"characterSkin":int,"nicknameColor":int};
/// none (with why) when a key is missing, of the wrong type or out of bounds.
std::optional<FighterRecord> ParseFighterRecord(std::string_view json, std::string& why);
/// The canonical JSON text of a fighter record (keys in declared order).
std::string FighterRecordJson(const FighterRecord& record);
/// Checks a parsed fighter record against the authored characters: a character id must be one the
/// game has, with a form and a skin it has; a custom fighter (JSON data) keeps the fixed bounds.
/// Empty when it fits, otherwise why not.
std::string CheckFighterRecord(const FighterRecord& record, const GameRules& rules);
/// Checks an upgrade record (array of {"Type": 0..7, "Value": finite number}) and returns its
/// canonical JSON text; none (with why) when it is not one. With rules, each type must be an
/// authored upgrade, appear once, and carry a whole level from 0 to that upgrade's step count.
std::optional<std::string> CanonicalUpgradeRecord(std::string_view json, std::string& why,
                                                  const GameRules* rules = nullptr);

}  // namespace arena::server
