#pragma once
// The rule assets a room's codes resolve to: game modes, match kinds, character types, game types.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

class Character;

/// Game modes.
enum class GameModeEnum : int { Free = 0, Beginner = 1, Gods = 2 };
/// Character types a room may be restricted to.
enum class CharacterTypeEnum : int { AllTypes = 0, Hero = 1, Villain = 2 };

/// Names of an asset, one per language (index = the "Idioma" language number).
struct LocalisedNames {
    std::vector<std::string> names;
    /// The name in `language`, or the first one when there is none for it.
    const std::string& Get(int language) const;
    /// The first name (the asset's description in choice menus).
    const std::string& First() const { return Get(0); }
};

/// A game mode ("O" free, "B" beginners, "G" gods, ...).
struct GameMode {
    LocalisedNames gameMode;
    std::string properly;
    engine::Color gameModeColor;
    GameModeEnum gameModeEnum = GameModeEnum::Free;

    /// "" when the character in form `transformation` may join, else "#04" (gods) or "#03" (beginners).
    std::string CanJoinRoom(const Character& character, int transformation) const;
};

/// A match kind ("DM" free-for-all, "TM" two teams).
struct MatchProperty {
    LocalisedNames matchMode;
    std::string properly;
    engine::Color matchColor;
    int maxPlayers = 10;
};

/// A character-type restriction.
struct CharacterType {
    LocalisedNames characterType;
    std::string properly;
    engine::Color color;
    CharacterTypeEnum characterTypeEnum = CharacterTypeEnum::AllTypes;

    /// "" when accepted, else "#11" (villains only) or "#12" (heroes only).
    std::string CanJoinRoom(const Character& character, int transformation) const;
};

/// A game type (normal, bet, great-beast rooms ...).
struct GameType {
    LocalisedNames matchMode;
    std::string properly;
    engine::Color matchColor;
    int maxPlayers = 10;
    int minPlayers = 2;
    std::string gameTypeSprite;
    bool canFly = true;
    bool aposta = false;
    bool brakkas = false;
    /// Players enter as their customised fighters.
    bool custom = false;
    engine::GuardedInt PlayerLimite{10};
    int overrideMap = -1;
    bool createDirectly = false;
    std::string messageBeforeOpen;
};

}  // namespace arena
