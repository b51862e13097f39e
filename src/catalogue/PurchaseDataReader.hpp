#pragma once
// Reading purchase settings from authored JSON.
#include "catalogue/PurchaseData.hpp"
#include "platform/json/Json.hpp"

namespace arena {

/// Reads {"defaultUnlocked": bool?, "PurchaseType": 0-2, "IAPKey": string?, "Type": 1-4, "Price": int >= 0}.
/// An `IAP` record needs a non-empty "IAPKey"; an `Advertising` record needs a "Price" of at least 1 video.
/// Throws engine::DataError naming the file, path and expectation.
GlobalPurchaseData ReadGlobalPurchaseData(const engine::JsonReader& node);

}  // namespace arena
