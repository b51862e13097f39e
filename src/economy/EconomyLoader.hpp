#pragma once
// The authored currencies (data/currencies.json).
#include <filesystem>
#include <string>
#include <vector>

#include "economy/CoinData.hpp"
#include "platform/json/Json.hpp"

namespace arena {

/// One authored currency.
struct CurrencyDefinition {
    CoinType type = CoinType::Yellow;
    /// Display name.
    std::string name;
    CoinProperty property;
    /// The balance a new installation starts with.
    int startingBalance = 0;
};

/// Everything data/currencies.json holds: the four currencies, in authored order.
struct EconomyData {
    std::vector<CurrencyDefinition> currencies;

    /// The currency of that type, or null.
    const CurrencyDefinition* Find(CoinType type) const;
};

/// Name of the currencies file inside the data folder.
inline constexpr const char* kCurrenciesFile = "currencies.json";

/// Validates and reads a parsed currencies document: each of the four currencies exactly once, a
/// non-empty display name, a non-empty prefix used by no other currency, an icon name, an RGBA
/// colour of four numbers in [0, 1] and a starting balance of at least 0. Throws engine::DataError.
EconomyData ParseEconomyData(const engine::Json& document, const std::string& fileName);
/// Loads `dataDir`/currencies.json; throws engine::DataError when it is missing or invalid.
EconomyData LoadEconomyData(const std::filesystem::path& dataDir);

}  // namespace arena
