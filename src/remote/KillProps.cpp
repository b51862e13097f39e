/*
 * Turns the authored kill rewards from JSON into KillRewards, checking each entry before it joins
 * the sequence, so a fault ends the load instead of yielding a partial list.
 */
#include "remote/KillProps.hpp"

#include "platform/json/Json.hpp"

namespace arena {

KillRewards ReadKillRewards(const engine::JsonReader& rewards) {
    rewards.RequireObject();
    KillRewards out;
    out.additionalMoney = rewards.IntInRange("additionalMoney", 0, 100);
    const auto sequence = rewards.Array("sequence");
    if (sequence.empty()) rewards.At("sequence").Fail("at least one reward");
    for (const auto& r : sequence) {
        KillProps k;
        k.killMessage = r.String("killMessage");
        k.killSound = r.String("killSound", "");
        // Checked as a plain number before the cast, so no CoinType outside the valid ones is
        // stored.
        const int coin = r.Int("coinType");
        if (!IsValidCoinType(coin)) r.At("coinType").Fail("a currency number from 1 to 4");
        k.coinType = static_cast<CoinType>(coin);
        k.value = r.IntInRange("value", 0, 1000000);
        out.defeatConfig.push_back(std::move(k));
    }
    return out;
}

}  // namespace arena
