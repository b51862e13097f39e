#pragma once
// One row of a ranking window.
#include "platform/core/Component.hpp"
#include "web/PHPData.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// A ranking row: position, name and score.
class GlobalRankingSlot : public engine::Component {
public:
    /// The rank, from 1.
    TextBinding indexText;
    /// The player's name.
    TextBinding userName;
    /// The score, as sent.
    TextBinding userScore;

    /// Shows entry `data` as rank `index + 1`; the name and score show exactly as sent (escaped
    /// for the rich-text labels).
    void Configure(int index, const PHPRankingData& data);
    /// Clears the three texts.
    void Reset();
};

}  // namespace arena
