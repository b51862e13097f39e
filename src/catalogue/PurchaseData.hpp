#pragma once
// How a sellable thing is obtained: its currency, price and purchase path.
#include <cstdint>
#include <string>

#include "platform/prefs/Guarded.hpp"

namespace arena {

/// The four in-game currencies (there is no value 0).
enum class CoinType : int32_t {
    Yellow = 1,
    Red = 2,
    Blue = 3,
    Green = 4,
};

/// The currency's name as used in storage keys ("Yellow", "Red", "Blue", "Green"); empty if unknown.
inline const char* CoinTypeName(CoinType type) {
    switch (type) {
        case CoinType::Yellow: return "Yellow";
        case CoinType::Red: return "Red";
        case CoinType::Blue: return "Blue";
        case CoinType::Green: return "Green";
    }
    return "";
}

/// True for the four defined currency values.
inline bool IsValidCoinType(int value) { return value >= 1 && value <= 4; }

/// How a thing is obtained.
enum class GlobalPurchaseType : int32_t {
    /// Paid with `Price` units of currency `Type` through the coin purchase path.
    Default = 0,
    /// Reserved for a store-bought product named by `IAPKey`.
    IAP = 1,
    /// Obtained by watching rewarded videos; `Price` is the number of videos (fragments).
    Advertising = 2,
};

/// True for the three defined purchase types.
inline bool IsValidGlobalPurchaseType(int value) { return value >= 0 && value <= 2; }

/// Purchase settings embedded in every sellable authored record.
struct GlobalPurchaseData {
    /// Owned from the start.
    bool defaultUnlocked = false;
    /// Which path sells the thing.
    GlobalPurchaseType PurchaseType = GlobalPurchaseType::Default;
    /// Product identifier for `IAP`.
    std::string IAPKey;
    /// The currency of the price.
    CoinType Type = CoinType::Yellow;
    /// Cost in units of `Type` (`Default`) or number of videos needed (`Advertising`).
    engine::GuardedInt Price;
};

/// Things that carry purchase settings.
class IGlobalPurchaseData {
public:
    virtual ~IGlobalPurchaseData() = default;
    /// The purchase settings of this thing.
    virtual const GlobalPurchaseData& PurchaseSettings() const = 0;
};

}  // namespace arena
