/*
 * Decides whether a character and its form fit a room's two rule codes, and turns a refusal into a
 * notice. An empty string means accepted, and any other text, "unknown" included, is a refusal.
 */
#include "network/RoomCompatibility.hpp"

#include "arena/Others.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"

namespace arena {

std::string CharacterTypeRefusal(const Others* others, const Character* character, int form, const std::string& code) {
    const CharacterType* type = others ? others->GetCharacterTypeWithProperly(code) : nullptr;
    // A code that is not configured refuses entry instead of counting as no restriction.
    if (!type || !character) return "unknown";
    return type->CanJoinRoom(*character, form);
}

std::string GameModeRefusal(const Others* others, const Character* character, int form, const std::string& code) {
    const GameMode* mode = others ? others->GetGameModeWithProperly(code) : nullptr;
    if (!mode || !character) return "unknown";
    return mode->CanJoinRoom(*character, form);
}

std::string SelectedCharacterRefusal(const std::string& characterTypeCode, const std::string& gameModeCode) {
    const StaticComponents* s = StaticComponents::instance;
    const UserData* profile = s ? s->UserData : nullptr;
    const Character* character = profile ? profile->SelectedCharacter() : nullptr;
    const int form = profile ? profile->CharacterTransformation() : 0;
    // The character-type rule goes first and hides the game-mode rule when it refuses. Without a
    // profile the character is null, so the result is "unknown" before the game mode is looked at.
    std::string refusal = CharacterTypeRefusal(Others::instance, character, form, characterTypeCode);
    if (refusal.empty()) refusal = GameModeRefusal(Others::instance, character, form, gameModeCode);
    return refusal;
}

std::string CreationRefusalText(const std::string& code) {
    if (code == "#11") return "villians allowed only!";
    if (code == "#12") return "heroes allowed only!";
    if (code == "#04") return "gods allowed only!";
    if (code == "#03") return "beginners allowed only!";
    // Codes without their own text, "unknown" among them, get this general notice.
    return "Your character is not compatible with the room.";
}

}  // namespace arena
