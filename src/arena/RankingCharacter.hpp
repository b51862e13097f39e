#pragma once
// Kills and deaths counted over the run of the game, and the in-match rank they give.
#include <cstdint>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// Which counter a rank change concerns.
enum class Rank : int32_t {
    All = 0,
    Kill = 1,
    Death = 2,
};

/// The run's kill and death counters (`StaticComponents.ranking`); they start at 0 with the game and
/// are never reset.
class RankingCharacter : public engine::Component {
public:
    engine::GuardedInt killRank = 0;
    engine::GuardedInt deathRank = 0;

    /// `Kill`: killRank + 1; `Death`: deathRank + 1; `All`: nothing.
    void IncreaseRank(Rank rank);
    int GetKillRank() const { return killRank; }
    int GetDeathRank() const { return deathRank; }
    /// The in-match rank of the kill count through the configuration's thresholds (−1 below the
    /// first threshold or without the configuration).
    int GetPlayerRanking() const;
    /// Reads both counters from "killRank" / "deathRank" + character id + alternative (default 0).
    void GetRankPrefs(const std::string& characterID, int alternativeID);
    /// No behaviour (called when the arena is set up).
    void GetRankPrefs() {}
    /// No behaviour (called when a match is left).
    void SetRankPrefs(Rank /*rank*/) {}

    /// Prefixes of the stored counters.
    static constexpr const char* kKillKey = "killRank";
    static constexpr const char* kDeathKey = "deathRank";
};

}  // namespace arena
