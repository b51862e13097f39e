/*
 * Holds one character's defeats dealt and suffered and derives a badge index from their ratio.
 * Load must come first, as it sets the id under which IncreaseScore stores each change.
 */
#include "arena/ScoreManager.hpp"

#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {
constexpr const char* kDefeatKey = "defeatScore";
constexpr const char* kDefeatedKey = "defeatedScore";
}  // namespace

void ScoreManager::Load(const std::string& id) {
    initialized_ = true;
    characterId = id;
    defeatScore = engine::GuardedPrefs::GetInt(kDefeatKey + id, 0);
    defeatedScore = engine::GuardedPrefs::GetInt(kDefeatedKey + id, 0);
    if (defeatScore == 0 && defeatedScore == 0) {
        score = 0.0f;
        icon_index = 0;
    } else {
        CalculeScore();
    }
}

bool ScoreManager::IncreaseScore(ScoreType type, int value) {
    if (!initialized_) {
        engine::Debug::LogWarning("score not counted: no character is loaded");
        return false;
    }
    const int old = icon_index;
    const std::string id = characterId;
    // Any type other than Defeated counts as a defeat dealt.
    if (type == ScoreType::Defeated) {
        defeatedScore += value;
        engine::GuardedPrefs::SetInt(kDefeatedKey + id, defeatedScore);
    } else {
        defeatScore += value;
        engine::GuardedPrefs::SetInt(kDefeatKey + id, defeatScore);
    }
    CalculeScore();
    // True for a drop to a lower badge as well as for a rise.
    return icon_index != old;
}

std::string ScoreManager::GetIcon(int index) const {
    return index >= 0 && static_cast<size_t>(index) < iconData.size() ? iconData[index] : std::string();
}

void ScoreManager::CalculeScore() {
    const int d = defeatScore, s = defeatedScore;
    const int n = static_cast<int>(iconData.size());
    if (d + s <= 0 || n == 0) {
        score = 0.0f;
        icon_index = 0;
        return;
    }
    // The share of defeats dealt is spread over the badge indices: 3 dealt and 1 suffered give
    // 0.75, which with 5 badges makes a score of 3.0 and index 3. The early return above keeps the
    // divisor over zero.
    const float ratio = static_cast<float>(d) / static_cast<float>(d + s);
    score = ratio * static_cast<float>(n - 1);
    icon_index = static_cast<int>(std::nearbyint(score.Get()));  // halves go to the even neighbour
}

}  // namespace arena
