/*
 * Turns the authored currency document into checked definitions. Loading builds the path, parses
 * the JSON and hands it to the parser, which reads the entries one by one and keeps their order.
 * Two sets live for one parse and catch a repeated type or storage prefix. The first broken rule
 * ends the parse with an error that carries the file name, so a caller gets the full list or
 * nothing.
 */
#include "economy/EconomyLoader.hpp"

#include <set>

namespace arena {
namespace {

// Checks the channel count before filling the fixed array, so the loop cannot index past the list.
// Both ends of the range pass: 0 and 1 are valid, 1.5 is not.
engine::Color ReadColor(const engine::JsonReader& node) {
    const std::vector<engine::JsonReader> channels = node.AsArray();
    if (channels.size() != 4) node.Fail("an array of four numbers (r, g, b, a)");
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
        v[i] = channels[i].AsFloat();
        if (v[i] < 0.0f || v[i] > 1.0f) channels[i].Fail("a number from 0 to 1");
    }
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace

const CurrencyDefinition* EconomyData::Find(CoinType type) const {
    for (const CurrencyDefinition& c : currencies)
        if (c.type == type) return &c;
    return nullptr;
}

EconomyData ParseEconomyData(const engine::Json& document, const std::string& fileName) {
    const engine::JsonReader root(document, fileName);
    root.RequireObject();
    EconomyData economy;
    std::set<int> types;
    std::set<std::string> prefixes;
    const engine::JsonReader list = root.At("currencies");
    for (const engine::JsonReader& entry : list.AsArray()) {
        entry.RequireObject();
        CurrencyDefinition c;
        // The range check comes before the cast below, so only 1 to 4 can become a CoinType.
        const int type = entry.IntInRange("type", 1, 4);
        if (!types.insert(type).second) entry.At("type").Fail("a currency type not listed before");
        c.type = static_cast<CoinType>(type);
        c.name = entry.String("name");
        if (c.name.empty()) entry.At("name").Fail("a non-empty display name");
        const engine::JsonReader property = entry.At("property");
        property.RequireObject();
        c.property.id = property.Int("id");
        c.property.cryptoKey = property.String("cryptoKey");
        if (c.property.cryptoKey.empty()) property.At("cryptoKey").Fail("a non-empty storage prefix");
        for (char ch : c.property.cryptoKey)
            if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'))
                property.At("cryptoKey").Fail("a storage prefix of letters and '_' only");
        // The comparison is exact and case-sensitive, so "Gold" and "gold" count as two prefixes.
        if (!prefixes.insert(c.property.cryptoKey).second)
            property.At("cryptoKey").Fail("a storage prefix used by no other currency");
        c.property.icon = property.String("icon");
        if (c.property.icon.empty()) property.At("icon").Fail("an icon (art descriptor name)");
        c.property.Color = ReadColor(property.At("Color"));
        c.startingBalance =
            entry.Has("startingBalance") ? entry.IntInRange("startingBalance", 0, 1000000000) : 0;
        economy.currencies.push_back(std::move(c));
    }
    // Types are already unique and within 1 to 4, so a count of four proves that each is present;
    // types 1, 2 and 4 give three and fail.
    if (types.size() != 4) list.Fail("the four currencies Yellow (1), Red (2), Blue (3) and Green (4)");
    return economy;
}

EconomyData LoadEconomyData(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kCurrenciesFile;
    return ParseEconomyData(engine::LoadJsonFile(file), file.string());
}

}  // namespace arena
