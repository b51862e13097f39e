/*
 * Picks localised names and decides whether a character may enter a room, answering with an empty
 * string for yes or a "#" code for the refusal.
 */
#include "arena/RuleAssets.hpp"

#include "catalogue/Character.hpp"

namespace arena {

const std::string& LocalisedNames::Get(int language) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kEmpty;
    if (names.empty()) return kEmpty;
    // With two names, language 5 gives the first one.
    if (language < 0 || static_cast<size_t>(language) >= names.size()) return names.front();
    return names[language];
}

std::string GameMode::CanJoinRoom(const Character& character, int transformation) const {
    switch (gameModeEnum) {
        case GameModeEnum::Gods:
            return character.CheckMatchPermission(CharacterMatch::God, transformation) ? "" : "#04";
        case GameModeEnum::Beginner:
            // Beginner rooms judge the character by its first form, whatever form is selected.
            return character.CheckMatchPermission(CharacterMatch::Beginner, 0) ? "" : "#03";
        case GameModeEnum::Free:
            break;
    }
    return "";
}

// The villain check uses the selected form, while the hero check looks at form 0 whatever is
// selected.
std::string CharacterType::CanJoinRoom(const Character& character, int transformation) const {
    switch (characterTypeEnum) {
        case CharacterTypeEnum::Villain:
            return character.CheckMatchPermission(CharacterMatch::Villain, transformation) ? "" : "#11";
        case CharacterTypeEnum::Hero:
            return character.CheckMatchPermission(CharacterMatch::Hero, 0) ? "" : "#12";
        case CharacterTypeEnum::AllTypes:
            break;
    }
    return "";
}

}  // namespace arena
