/*
 * Turns one JSON purchase record into GlobalPurchaseData, checking ranges first and then the rules
 * that tie price and product key to the purchase type.
 */
#include "catalogue/PurchaseDataReader.hpp"

namespace arena {

GlobalPurchaseData ReadGlobalPurchaseData(const engine::JsonReader& node) {
    node.RequireObject();
    GlobalPurchaseData p;
    p.defaultUnlocked = node.Bool("defaultUnlocked", false);
    p.PurchaseType = static_cast<GlobalPurchaseType>(node.IntInRange("PurchaseType", 0, 2));
    p.IAPKey = node.String("IAPKey", "");
    p.Type = static_cast<CoinType>(node.IntInRange("Type", 1, 4));
    const int price = node.Int("Price");
    if (price < 0) node.At("Price").Fail("a price of at least 0 (found " + std::to_string(price) + ")");
    // A price of 0 is valid for the other types, but not for a video count.
    if (p.PurchaseType == GlobalPurchaseType::Advertising && price < 1)
        node.At("Price").Fail("at least 1 video for an Advertising purchase");
    // A missing key was read as empty, so both cases fail here.
    if (p.PurchaseType == GlobalPurchaseType::IAP && p.IAPKey.empty())
        throw engine::DataError(node.file(), node.path() + ".IAPKey", "a product identifier for an IAP purchase");
    p.Price = price;
    return p;
}

}  // namespace arena
