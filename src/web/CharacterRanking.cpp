/*
 * Shows the selected character's ranking, reading the selection afresh at each request, so a
 * period change follows a new selection.
 */
#include "web/CharacterRanking.hpp"

#include "catalogue/Character.hpp"
#include "platform/core/Log.hpp"

namespace arena {

void CharacterRanking::Open() {
    if (window) window->Open({});
    RequestRanking("daily");
}

void CharacterRanking::Close() {
    if (window) window->Close({});
}

void CharacterRanking::RequestRanking(const std::string& rankType) {
    // Without a selection callback or a character, it returns before the rows and title change.
    const Character* character = selectedCharacter ? selectedCharacter() : nullptr;
    if (!character) {
        engine::Debug::Log("Character not found!");
        return;
    }
    _ui.ResetSlot();
    _ui.UpdateTittle("Ranking for " + character->name);
    Configure([] {}, {character->id, rankType});
}

}  // namespace arena
