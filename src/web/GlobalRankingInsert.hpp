#pragma once
// Counting the local player's defeats of others during a visit and uploading the count.
#include <string>

#include "fighter/EasyInt.hpp"
#include "platform/core/Component.hpp"
#include "web/PHPForm.hpp"

namespace arena {

class Character;
class PHPInterpreter;

/// The arena's ranking score of this visit (the arena registry's `rankingInsert`).
class GlobalRankingInsert : public engine::Component {
public:
    /// Smallest count worth uploading.
    static constexpr int kMinimumScore = 2;

    /// The request runner.
    PHPInterpreter* _php = nullptr;
    /// The upload form (authored; "score", "userId", "uniqueId", "gameId" set before the post).
    PHPForm form;
    /// The upload address (authored).
    std::string url;
    /// The count of this visit.
    EasyInt score;
    /// Added per defeat.
    EasyInt factor = 1;
    /// The operation the upload's signature is bound to (authored).
    std::string signOperation = "score";

    /// Counts one defeat of another player.
    void Increase() { score += factor.Value(); }
    /// Uploads the count for `character` when it is at least 2 and the profile has a user id;
    /// the count starts again from 0 afterwards, so a visit is never uploaded twice.
    void SaveScore(const Character& character);
};

}  // namespace arena
