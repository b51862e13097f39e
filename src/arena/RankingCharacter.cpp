/*
 * Counts kills and deaths in memory and turns the kills into a rank through the thresholds held by
 * Others. IncreaseRank stores nothing; GetRankPrefs replaces both counters with the stored values,
 * or 0 where there are none.
 */
#include "arena/RankingCharacter.hpp"

#include "arena/Others.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {

void RankingCharacter::IncreaseRank(Rank rank) {
    switch (rank) {
        case Rank::Kill: killRank += 1; break;
        case Rank::Death: deathRank += 1; break;
        case Rank::All: break;
    }
}

int RankingCharacter::GetPlayerRanking() const {
    return Others::instance ? Others::instance->GetPlayerRanking(killRank) : -1;
}

void RankingCharacter::GetRankPrefs(const std::string& characterID, int alternativeID) {
    const std::string suffix = characterID + std::to_string(alternativeID);
    killRank = engine::GuardedPrefs::GetInt(kKillKey + suffix, 0);
    deathRank = engine::GuardedPrefs::GetInt(kDeathKey + suffix, 0);
}

}  // namespace arena
