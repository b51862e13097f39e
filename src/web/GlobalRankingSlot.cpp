/*
 * Fills or blanks a ranking row; index 0 shows as "1", and escaping makes markup in a name appear
 * as plain text.
 */
#include "web/GlobalRankingSlot.hpp"

#include <string>

#include "platform/render/RichText.hpp"

namespace arena {

void GlobalRankingSlot::Configure(int index, const PHPRankingData& data) {
    indexText.Set(std::to_string(index + 1));
    userName.Set(engine::EscapeRichText(data.Name));
    userScore.Set(engine::EscapeRichText(data.Score));
}

void GlobalRankingSlot::Reset() {
    indexText.Set("");
    userName.Set("");
    userScore.Set("");
}

}  // namespace arena
