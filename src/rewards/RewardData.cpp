/*
 * Turns the rewards JSON into typed packs, roulettes and codes, stopping with an error at the
 * first bad value. LoadRewardData reads the file and hands the document to ParseRewardData, which
 * checks shape, ranges and duplicates while it builds the result. Whether a named character, form
 * or item exists is a separate step: CheckRewardReferences walks the finished data with lookups
 * supplied by the caller. It rebuilds the JSON paths from the vector indices, so parsing has to
 * keep the authored order.
 */
#include "rewards/RewardData.hpp"

#include <cctype>
#include <set>

#include "missions/MissionLoader.hpp"

namespace arena {
namespace {

// Length is tested first, so "AB" fails at 2 characters and "AB-1" passes. The loop variable is
// unsigned because std::isalnum is undefined for negative char values other than EOF.
bool ValidCodeText(const std::string& code) {
    if (code.size() < 3 || code.size() > 32) return false;
    for (unsigned char c : code)
        if (!std::isalnum(c) && c != '-') return false;
    return true;
}

std::string Upper(std::string text) {
    // The inner cast keeps bytes above 127 from reaching std::toupper as negative numbers.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Linear search with an exact, case-sensitive match. The result points into `daily`, so it is
// valid only while that vector is neither changed nor destroyed.
const DailyReward* RewardData::FindDaily(const std::string& id) const {
    for (const DailyReward& pack : daily)
        if (pack.id == id) return &pack;
    return nullptr;
}

std::vector<std::string> RewardData::DailyIds() const {
    std::vector<std::string> ids;
    for (const DailyReward& pack : daily) ids.push_back(pack.id);
    return ids;
}

RewardData ParseRewardData(const engine::Json& document, const std::string& fileName) {
    const engine::JsonReader root(document, fileName);
    root.RequireObject();
    RewardData out;

    // Ids seen so far. FindDaily returns the first match, so a second pack with the same id could
    // not be reached through it.
    std::set<std::string> packIds;
    for (const engine::JsonReader& node : root.At("daily").AsArray()) {
        node.RequireObject();
        DailyReward pack;
        pack.id = node.String("id");
        // The backend's pack ids are letters, digits and "_ . -".
        bool plain = !pack.id.empty() && pack.id.size() <= 64;
        for (unsigned char c : pack.id)
            if (!std::isalnum(c) && c != '_' && c != '.' && c != '-') plain = false;
        // An empty id, one over 64 characters and one with a foreign character all end in this
        // single error, at the path of "id".
        if (!plain) node.At("id").Fail("a pack id of letters, digits, '_', '.' or '-'");
        if (!packIds.insert(pack.id).second) node.At("id").Fail("a pack id not used by another pack");
        // The reader is kept so that an empty list can be reported at the path of "data" itself.
        const engine::JsonReader rewards = node.At("data");
        for (const engine::JsonReader& reward : rewards.AsArray()) pack.data.push_back(ParseReward(reward));
        // RewardManager grants the front element of a pack, so a pack without rewards would have
        // nothing to give.
        if (pack.data.empty()) rewards.Fail("at least one reward");
        out.daily.push_back(std::move(pack));
    }

    for (const engine::JsonReader& node : root.At("roulettes").AsArray()) {
        node.RequireObject();
        RouletteObject roulette;
        roulette.name = node.String("name");
        if (roulette.name.empty()) node.At("name").Fail("a non-empty roulette name");
        // The icon may be left out; it is then an empty string.
        roulette.icon = node.String("icon", "");
        const engine::JsonReader prizes = node.At("prizes");
        for (const engine::JsonReader& prize : prizes.AsArray()) {
            prize.RequireObject();
            // A weight of zero or less would make a prize that can never be drawn, or a ticket
            // list that cannot be drawn from at all.
            const int weight = prize.IntInRange("weight", 1, 1000000);
            roulette.prizeData.emplace_back(ParseReward(prize.At("prize")), weight);
        }
        // The reader of the whole list is used here, because the fault lies in its size and not in
        // one prize.
        if (roulette.prizeData.empty()) prizes.Fail("at least one prize");
        if (roulette.prizeData.size() > kRouletteSlots)
            prizes.Fail("at most " + std::to_string(kRouletteSlots) + " prizes (the wheel's slots)");
        out.roulettes.push_back(std::move(roulette));
    }

    std::set<std::string> codes;
    for (const engine::JsonReader& node : root.ArrayOrEmpty("localCodes")) {
        node.RequireObject();
        LocalRedeemCode code;
        // Upper-casing comes before both checks, so "gift-1" and "GIFT-1" count as the same code
        // and the second is refused.
        code.code = Upper(node.String("code"));
        if (!ValidCodeText(code.code)) node.At("code").Fail("3 to 32 letters, digits or '-'");
        if (!codes.insert(code.code).second) node.At("code").Fail("a code not given twice");
        // A "character" entry decides the kind of code: "coinType" and "amount" are then not read
        // and stay 0. Without it both numbers are required and characterId stays empty, which is
        // how CheckRewardReferences tells the two kinds apart.
        if (node.Has("character")) {
            code.characterId = node.String("character");
            if (code.characterId.empty()) node.At("character").Fail("a character id");
        } else {
            code.coinType = node.IntInRange("coinType", 1, 4);
            code.amount = node.IntInRange("amount", 1, 1000000000);
        }
        out.localCodes.push_back(std::move(code));
    }
    return out;
}

RewardData LoadRewardData(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kRewardsFile;
    // The full path, not just the file name, goes into the error messages.
    return ParseRewardData(engine::LoadJsonFile(file), file.string());
}

void CheckRewardReferences(const RewardData& rewards, const std::string& fileName,
                           const std::function<bool(const std::string&)>& characterExists,
                           const std::function<bool(const std::string&, int)>& formExists,
                           const std::function<bool(int)>& itemExists) {
    // Checks one reward by its concrete type. Types other than these three, such as coin rewards,
    // pass without a check because nothing they hold is looked up here.
    auto check = [&](const BaseReward* reward, const std::string& path) {
        auto character = [&](const std::string& id) {
            if (characterExists && !characterExists(id))
                throw engine::DataError(fileName, path + ".id", "a character id of the catalogue (found \"" + id + "\")");
        };
        if (const auto* c = dynamic_cast<const CharacterReward*>(reward)) {
            character(c->id);
        } else if (const auto* t = dynamic_cast<const TransformationReward*>(reward)) {
            // The character is checked before the form, so an unknown id is reported at ".id" and
            // not as a missing form.
            character(t->id);
            if (formExists && !formExists(t->id, t->transformation))
                throw engine::DataError(fileName, path + ".transformation",
                                        "a form of character \"" + t->id + "\" (found " +
                                            std::to_string(t->transformation) + ")");
        } else if (const auto* b = dynamic_cast<const BeanReward*>(reward)) {
            if (itemExists && !itemExists(b->itemId))
                throw engine::DataError(fileName, path + ".itemId",
                                        "an arena item id (found " + std::to_string(b->itemId) + ")");
        }
    };
    for (size_t p = 0; p < rewards.daily.size(); ++p)
        for (size_t r = 0; r < rewards.daily[p].data.size(); ++r)
            check(rewards.daily[p].data[r].get(), "$.daily[" + std::to_string(p) + "].data[" + std::to_string(r) + "]");
    // A prize sits one level deeper in the JSON than a daily reward, next to its weight, hence the
    // ".prize" at the end of the path.
    for (size_t w = 0; w < rewards.roulettes.size(); ++w)
        for (size_t r = 0; r < rewards.roulettes[w].prizeData.size(); ++r)
            check(rewards.roulettes[w].prizeData[r].prize.get(),
                  "$.roulettes[" + std::to_string(w) + "].prizes[" + std::to_string(r) + "].prize");
    for (size_t c = 0; c < rewards.localCodes.size(); ++c) {
        const LocalRedeemCode& code = rewards.localCodes[c];
        // Coin codes have an empty characterId and are skipped.
        if (!code.characterId.empty() && characterExists && !characterExists(code.characterId))
            throw engine::DataError(fileName, "$.localCodes[" + std::to_string(c) + "].character",
                                    "a character id of the catalogue (found \"" + code.characterId + "\")");
    }
}

}  // namespace arena
