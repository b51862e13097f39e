/*
 * Turns the store document into a StoreData value and gives up at the first bad entry.
 * ParseStoreData walks the sections in order, while small readers handle a text, a currency, a
 * price and a sold item; errors are raised on the JSON node concerned, so they name the place.
 * Once parsing succeeds, `items` can be indexed directly by arena item id.
 * CheckCharactersObtainable is independent of this path and works on the loaded character
 * catalogue.
 */
#include "economy/StoreData.hpp"

#include "catalogue/CatalogueData.hpp"
#include "catalogue/PurchaseDataReader.hpp"

namespace arena {

// Returns a reference, so the answer for an empty list has to be a static that outlives the call.
// With three texts, language 2 gives the third, while 3 or -1 falls back to the first.
const std::string& AuthoredText::In(int language) const {
    static const std::string kNone;
    if (texts.empty()) return kNone;
    if (language >= 0 && static_cast<size_t>(language) < texts.size()) return texts[static_cast<size_t>(language)];
    return texts.front();
}

namespace {

/// A string, or an array of one string per language (three).
AuthoredText ReadText(const engine::JsonReader& node, const std::string& key, bool required) {
    AuthoredText t;
    if (!node.Has(key)) {
        if (required) node.At(key);  // throws naming the member
        // An absent optional text becomes a list holding one empty string, not an empty list. An
        // empty list therefore still means that the text was never read.
        t.texts.push_back("");
        return t;
    }
    const engine::JsonReader v = node.At(key);
    if (v.node().is_array()) {
        for (const engine::JsonReader& e : v.AsArray()) t.texts.push_back(e.AsString());
        // A shorter array has to be refused here: with two texts, In(2) would quietly show the
        // first language.
        if (t.texts.size() != 3) v.Fail("one text, or three (English, Portuguese, Spanish)");
    } else {
        t.texts.push_back(v.AsString());
    }
    return t;
}

// The number is checked before the cast, so an unknown currency stops the loading and never
// becomes a CoinType.
CoinType ReadCurrency(const engine::JsonReader& node, const std::string& key) {
    const engine::JsonReader v = node.At(key);
    const int type = v.AsInt();
    if (!IsValidCoinType(type)) v.Fail("a currency from 1 to 4 (1 Gold, 2 Ruby, 3 Sapphire, 4 Jade)");
    return static_cast<CoinType>(type);
}

GlobalPurchaseData ReadPrice(const engine::JsonReader& item) {
    const engine::JsonReader node = item.At("purchaseSettings");
    GlobalPurchaseData p = ReadGlobalPurchaseData(node);
    // GlobalInventoryManager::Purchase acts only on coin and video prices. A store product let
    // through here would get an enabled button that does nothing.
    if (p.PurchaseType == GlobalPurchaseType::IAP)
        node.At("PurchaseType").Fail("0 (coins) or 2 (one rewarded video): store products are not sold here");
    return p;
}

// With `named` the entry must bring its own name, as colours and exchange offers do. Without it,
// absent texts stay empty lists, which is how GlobalInventoryManager::Configure knows to fill them
// from the arena items.
StoreItem ReadItem(const engine::JsonReader& node, bool named) {
    node.RequireObject();
    StoreItem item;
    item.id = node.Int("id");
    if (named) {
        item.nameText = ReadText(node, "name", true);
        item.name = item.nameText.In(0);
        // Each language is checked because In() returns an empty translation as it stands; it
        // falls back only when the index is out of range.
        for (const std::string& t : item.nameText.texts)
            if (t.empty()) node.At("name").Fail("a non-empty name");
        item.descriptionText = ReadText(node, "description", false);
        item.description = item.descriptionText.In(0);
        item.icon = node.String("icon");
    } else {
        // Arena items take their texts from items.json unless these give them in every language.
        if (node.Has("name")) item.nameText = ReadText(node, "name", true);
        if (node.Has("description")) item.descriptionText = ReadText(node, "description", false);
    }
    item.purchaseSettings = ReadPrice(node);
    return item;
}

}  // namespace

StoreData ParseStoreData(const engine::Json& document, const std::string& fileName, const StoreReferences& refs) {
    const engine::JsonReader root(document, fileName);
    root.RequireObject();
    StoreData d;
    d.multiplier = root.Float("multiplier", 1.0f);
    // The negated comparison also refuses NaN, which `multiplier <= 0` would let through. An
    // absent member has already become 1 and passes.
    if (!(d.multiplier > 0.0f)) root.At("multiplier").Fail("a number above 0");

    for (const engine::JsonReader& e : root.Array("coinMenu")) {
        e.RequireObject();
        CoinChoiceObject c;
        c.icon = e.String("icon");
        c.descriptionText = ReadText(e, "description", true);
        c.description = c.descriptionText.In(0);
        c.Type = ReadCurrency(e, "Type");
        c.Value = e.Int("Value");
        if (c.Value < 1) e.At("Value").Fail("at least 1 coin for a video");
        d.coinMenu.push_back(std::move(c));
    }
    if (d.coinMenu.empty()) root.At("coinMenu").Fail("at least one entry");

    // Marks the ids already seen. Entries go to the slot of their id, not in document order: with
    // three arena items, ids 2, 0, 1 fill slots 2, 0 and 1, while id 3 or a second 0 is refused.
    std::vector<bool> priced(refs.itemCount, false);
    d.items.resize(refs.itemCount);
    for (const engine::JsonReader& e : root.Array("items")) {
        StoreItem item = ReadItem(e, false);
        if (item.id < 0 || static_cast<size_t>(item.id) >= refs.itemCount)
            e.At("id").Fail("an arena item id of items.json (0 to " + std::to_string(refs.itemCount) + " - 1)");
        if (priced[static_cast<size_t>(item.id)]) e.At("id").Fail("an item priced only once");
        priced[static_cast<size_t>(item.id)] = true;
        d.items[static_cast<size_t>(item.id)] = std::move(item);
    }
    // resize() made a default item in each slot, so an id that was left out would otherwise go
    // unnoticed.
    for (size_t i = 0; i < priced.size(); ++i)
        if (!priced[i]) root.At("items").Fail("a price for arena item " + std::to_string(i));

    for (const engine::JsonReader& e : root.Array("colors")) {
        StoreItem item = ReadItem(e, true);
        if (item.id < 0 || static_cast<size_t>(item.id) >= refs.colorCount)
            e.At("id").Fail("a colour index of others.json colorProps (0 to " + std::to_string(refs.colorCount) +
                            " - 1)");
        // Colours keep the document's order, so an entry's position in this list may differ from
        // its `id`, the index into the colour table.
        d.colors.push_back(std::move(item));
    }

    for (const engine::JsonReader& e : root.Array("exchange")) {
        StoreItem item = ReadItem(e, true);
        item.rewardType = ReadCurrency(e, "Type");
        item.reward = e.Int("reward");
        if (item.reward < 1) e.At("reward").Fail("at least 1 coin received");
        // Only coin prices are compared, as a video price takes no currency. Paying currency 1 to
        // receive 2 passes; paying 1 to receive 1 is refused.
        if (item.purchaseSettings.PurchaseType == GlobalPurchaseType::Default &&
            item.purchaseSettings.Type == item.rewardType)
            e.At("Type").Fail("a currency other than the one paid");
        d.exchange.push_back(std::move(item));
    }
    return d;
}

StoreData LoadStoreData(const std::filesystem::path& dataDir, const StoreReferences& refs) {
    const std::filesystem::path file = dataDir / kStoreFile;
    return ParseStoreData(engine::LoadJsonFile(file), file.string(), refs);
}

void CheckCharactersObtainable(const CatalogueData& catalogue,
                               const std::function<bool(const std::string& characterId)>& grantedByReward) {
    for (const CharacterSource& source : catalogue.characterSources) {
        const Character& c = *source.character;
        // The test for an empty form list also protects the front() call below, which is undefined
        // on an empty vector.
        if (c.openned || !c.enabled || c.Data.empty()) continue;
        const CharacterInternal& base = c.Data.front();
        const bool buyable = !base.blocked && base.purchaseSettings.PurchaseType != GlobalPurchaseType::IAP;
        // An empty `grantedByReward` counts as no rewards; it is tested first because calling an
        // empty std::function throws. A character with a blocked base form passes only if a reward
        // grants its id.
        if (buyable || (grantedByReward && grantedByReward(c.id))) continue;
        throw engine::DataError(source.file, source.path + ".Data[0]",
                                "a character that can be obtained: owned from the start (openned), a base form "
                                "sold for coins or videos, or a mission reward that grants '" + c.id + "'");
    }
}

}  // namespace arena
