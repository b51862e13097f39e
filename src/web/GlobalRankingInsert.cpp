/*
 * Uploads the visit's defeat count as a signed form post, then restarts it.
 */
#include "web/GlobalRankingInsert.hpp"

#include "catalogue/Character.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/SocialManager.hpp"
#include "web/WebRequests.hpp"

namespace arena {

void GlobalRankingInsert::SaveScore(const Character& character) {
    const SocialManager* social = StaticComponents::instance ? StaticComponents::instance->socialManager : nullptr;
    // A count of 1 is below the minimum and is kept, so later defeats can still add to it.
    if (score.Value() < kMinimumScore || !social || social->UserId().empty()) return;
    // Returning here also keeps the count, since it is cleared only after the post.
    if (!_php) {
        engine::Debug::LogError("GlobalRankingInsert: no request runner");
        return;
    }
    form.OverrideValue("score", std::to_string(score.Value()));
    form.OverrideValue("userId", social->UserId());
    form.OverrideValue("uniqueId", character.id);
    ApplyGameId(form);
    _php->ExecuteSigned(url, form, signOperation, {});
    score = 0;
}

}  // namespace arena
