#pragma once
// Whether the player's selected character may enter or create a room of given rule codes.
#include <string>

namespace arena {

class Character;
class Others;

/// The refusal code of the character-type rule ("#11" villains only, "#12" heroes only), "" when
/// accepted; "unknown" when the configuration has no such code or there is no character.
std::string CharacterTypeRefusal(const Others* others, const Character* character, int form, const std::string& code);
/// The refusal code of the game-mode rule ("#04" gods only, "#03" beginners only), "" when
/// accepted; "unknown" as above.
std::string GameModeRefusal(const Others* others, const Character* character, int form, const std::string& code);
/// The first refusal of both rules for the profile's selected character and form ("" when the
/// room accepts it).
std::string SelectedCharacterRefusal(const std::string& characterTypeCode, const std::string& gameModeCode);
/// The notice text for a refusal code of the creation dialog.
std::string CreationRefusalText(const std::string& code);

}  // namespace arena
