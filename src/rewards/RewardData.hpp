#pragma once
// The authored gifts (data/rewards.json): the daily reward packs, the roulettes with their weighted
// prizes, and the redeem codes the game's own embedded backend offers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "missions/Rewards.hpp"
#include "platform/json/Json.hpp"

namespace arena {

class CatalogueData;

/// Name of the rewards file inside the data folder.
inline constexpr const char* kRewardsFile = "rewards.json";

/// A daily reward pack: the backend names it by `id`; only the first reward of `data` is granted.
struct DailyReward {
    std::string id;
    std::vector<std::shared_ptr<BaseReward>> data;
};

/// A prize of a roulette. In an authored roulette `value` is the prize's weight (its tickets); in
/// a wheel's ticket list it is the slot index of the prize.
struct RoulettePrize {
    std::shared_ptr<BaseReward> prize;
    int32_t value = 0;

    RoulettePrize() = default;
    RoulettePrize(std::shared_ptr<BaseReward> prize_, int32_t value_) : prize(std::move(prize_)), value(value_) {}
};

/// One authored roulette and its entry in the roulette choice list.
struct RouletteObject {
    /// The entry's text and picture.
    std::string name;
    std::string icon;
    /// The prizes with their weights (all positive).
    std::vector<RoulettePrize> prizeData;
};

/// A redeem code the embedded backend creates at start (a real backend's are made with
/// `arena-backend codes create`).
struct LocalRedeemCode {
    std::string code;
    /// Coins: a currency 1 to 4 and an amount; or a character id.
    int coinType = 0;
    int64_t amount = 0;
    std::string characterId;
};

/// Everything of data/rewards.json.
struct RewardData {
    std::vector<DailyReward> daily;
    std::vector<RouletteObject> roulettes;
    std::vector<LocalRedeemCode> localCodes;

    /// The pack with that id, or null.
    const DailyReward* FindDaily(const std::string& id) const;
    /// The pack ids in authored order (what the backend hands out in turn).
    std::vector<std::string> DailyIds() const;
};

/// Most slots a roulette wheel has; a roulette may not have more prizes.
inline constexpr size_t kRouletteSlots = 8;

/// Validates and reads a parsed rewards file; throws engine::DataError naming `fileName`, the JSON
/// path and what was expected (a weight that is not positive, a roulette with more prizes than the
/// wheel has slots, an empty pack, a duplicate pack id, a malformed code).
RewardData ParseRewardData(const engine::Json& document, const std::string& fileName);
/// Loads `dataDir`/rewards.json.
RewardData LoadRewardData(const std::filesystem::path& dataDir);

/// Checks every character, form and item the rewards name; throws engine::DataError at the JSON
/// path of the first unknown one. An unset check accepts all.
void CheckRewardReferences(const RewardData& rewards, const std::string& fileName,
                           const std::function<bool(const std::string&)>& characterExists,
                           const std::function<bool(const std::string&, int)>& formExists,
                           const std::function<bool(int)>& itemExists);

}  // namespace arena
