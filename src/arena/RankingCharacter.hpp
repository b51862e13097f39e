#pragma once
// Kills and deaths counted over the run of the game.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// Which counter a rank change concerns.
enum class Rank : int32_t {
    All = 0,
    Kill = 1,
    Death = 2,
};

/// The run's kill and death counters (`StaticComponents.ranking`). The in-match rank from the
/// configuration's thresholds is completed by the scores layer.
class RankingCharacter : public engine::Component {
public:
    engine::GuardedInt killRank = 0;
    engine::GuardedInt deathRank = 0;

    /// `Kill`: killRank + 1; `Death`: deathRank + 1; `All`: nothing.
    void IncreaseRank(Rank rank);
    int GetKillRank() const { return killRank; }
    int GetDeathRank() const { return deathRank; }
};

}  // namespace arena
