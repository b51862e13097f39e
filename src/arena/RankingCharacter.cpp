#include "arena/RankingCharacter.hpp"

namespace arena {

void RankingCharacter::IncreaseRank(Rank rank) {
    switch (rank) {
        case Rank::Kill: killRank += 1; break;
        case Rank::Death: deathRank += 1; break;
        case Rank::All: break;
    }
}

}  // namespace arena
