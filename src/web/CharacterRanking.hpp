#pragma once
// The ranking window of the character selected in the store.
#include <functional>
#include <string>

#include "web/BaseGlobalRanking.hpp"

namespace arena {

class Character;

/// The window with the selected character's table of the three periods.
class CharacterRanking : public BaseGlobalRanking {
public:
    /// The window (over its window animation).
    IWindow* window = nullptr;
    /// The character store's selection (`selectedCharacter`); null when there is none.
    std::function<const Character*()> selectedCharacter;

    /// Opens the window and requests "daily".
    void Open();
    /// Closes the window.
    void Close();
    /// Clears the rows, titles "Ranking for <name>" and requests the character's table.
    void RequestRanking(const std::string& rankType) override;
};

}  // namespace arena
