#pragma once
// The reward sequence of kills (the record of one kill as missions count it, DefeatData, is the
// mission service's: missions/MissionObjetive.hpp).
#include <string>
#include <vector>

#include "catalogue/PurchaseData.hpp"
#include "platform/prefs/Guarded.hpp"

namespace engine {
class JsonReader;
}

namespace arena {

/// One entry of the kill reward sequence.
struct KillProps {
    /// Message on the kill banner.
    std::string killMessage;
    /// Sound descriptor played with the banner ("" for none).
    std::string killSound;
    /// The currency paid.
    CoinType coinType = CoinType::Yellow;
    /// The base amount paid.
    engine::GuardedInt value = 0;
};

/// The authored kill rewards: the sequence used in turn and the start value of the multiplier of
/// the extra kill pay.
struct KillRewards {
    std::vector<KillProps> defeatConfig;
    int additionalMoney = 0;
};

/// Reads kill rewards ({"additionalMoney", "sequence": [{"killMessage", "killSound", "coinType",
/// "value"}]}); throws engine::DataError naming the file, the JSON path and what was expected (an
/// unknown currency, a negative amount, an empty sequence).
KillRewards ReadKillRewards(const engine::JsonReader& rewards);

}  // namespace arena
