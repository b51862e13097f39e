#pragma once
// The store scene's authored content (data/store.json): the video coin menu, the prices of the
// arena items, the nickname colours for sale, the currency exchange offers and the display factor
// of attribute values; and the start-up check that every character can be obtained somehow.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/PurchaseData.hpp"
#include "platform/json/Json.hpp"

namespace arena {

class CatalogueData;

/// A text authored once for every language, or once per language (English, Portuguese, Spanish).
struct AuthoredText {
    std::vector<std::string> texts;
    /// The text in `language` (the first one when it has no text of its own).
    const std::string& In(int language) const;
};

/// One entry of the video coin menu: coins of `Type` for one watched video.
struct CoinChoiceObject {
    std::string icon;
    /// In English; `descriptionText` has every language.
    std::string description;
    AuthoredText descriptionText;
    CoinType Type = CoinType::Yellow;
    int Value = 0;
};

/// Something the shared item window sells (an arena item, a colour, an exchange offer).
struct StoreItem {
    /// Arena item id, colour index, or the offer's number.
    int id = 0;
    /// In English; the texts have every language.
    std::string name;
    std::string description;
    AuthoredText nameText, descriptionText;
    std::string icon;
    GlobalPurchaseData purchaseSettings;
    /// Exchange offers: the currency and amount received.
    CoinType rewardType = CoinType::Yellow;
    int reward = 0;
};

/// Everything data/store.json holds.
struct StoreData {
    float multiplier = 1.0f;
    std::vector<CoinChoiceObject> coinMenu;
    /// Prices of the arena items, in item id order (names and icons come from items.json).
    std::vector<StoreItem> items;
    std::vector<StoreItem> colors;
    std::vector<StoreItem> exchange;
};

inline constexpr const char* kStoreFile = "store.json";

/// What the store content is checked against.
struct StoreReferences {
    /// Number of arena items (items.json): every item needs exactly one price.
    size_t itemCount = 0;
    /// Number of nickname colours (others.json colorProps).
    size_t colorCount = 0;
};

/// Reads and checks a parsed store document. Throws engine::DataError with the file and JSON path
/// for a negative or missing price, an unknown currency or purchase kind, an item without a price
/// or priced twice, a colour outside the colour table, an offer that gives nothing.
StoreData ParseStoreData(const engine::Json& document, const std::string& fileName, const StoreReferences& refs);
/// Loads `dataDir`/store.json.
StoreData LoadStoreData(const std::filesystem::path& dataDir, const StoreReferences& refs);

/// Throws engine::DataError (the character's file and path) for an enabled character that is not
/// owned from the start, cannot be bought in the store (its base form is `blocked`, or sold only as
/// a store product) and that no mission reward grants (`grantedByReward`).
void CheckCharactersObtainable(const CatalogueData& catalogue,
                               const std::function<bool(const std::string& characterId)>& grantedByReward);

}  // namespace arena
