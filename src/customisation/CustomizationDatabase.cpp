/*
 * Loads the customisation catalogue from its JSON file and answers lookups in it. Loading fills
 * the full item, colour and technique lists along with the compact bounds used by CheckRecord, so
 * the two must be kept in step. The authored defaults are tested last, against those finished
 * bounds. The lookups hand out pointers into the loaded lists, valid only as long as the catalogue
 * lives, and they return null or an empty result while `data` is not set.
 */
#include "customisation/CustomizationDatabase.hpp"

#include <set>

#include "catalogue/PurchaseDataReader.hpp"
#include "platform/json/Json.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {
using custom::ItemProperty;

namespace {

// The messages passed to Fail below spell out 64 as text, so a change to one of these limits needs
// the matching message changed too.
constexpr int kMaxItemsPerSlot = 64;
constexpr int kMaxColours = 64;
constexpr int kMaxTechniques = 64;

// Only Type and Layer are limited here. Whether the item and colour exist is left to CheckRecord
// at the end of loading, when the bounds are complete.
std::vector<custom::SlotChoice> ReadSlotDefaults(const engine::JsonReader& list) {
    std::vector<custom::SlotChoice> out;
    for (const engine::JsonReader& e : list.AsArray()) {
        custom::SlotChoice c;
        c.Type = e.IntInRange("Type", 0, custom::kItemTypes - 1);
        c.Layer = e.IntInRange("Layer", 0, custom::kItemLayers - 1);
        c.itemId = e.Int("itemId");
        c.itemColor = e.Int("itemColor");
        out.push_back(c);
    }
    return out;
}

std::vector<custom::TechniqueChoice> ReadTechniqueDefaults(const engine::JsonReader& list) {
    std::vector<custom::TechniqueChoice> out;
    for (const engine::JsonReader& e : list.AsArray()) out.push_back({e.Int("techniqueId"), e.Int("techniqueColor", 0)});
    return out;
}

}  // namespace

// Linear search, which suits lists of at most 64 items. Loading refuses a repeated id within a
// slot, so a loaded list has at most one match.
const ItemProperty* CustomizationDatabaseProperty::GetData(int id) const {
    for (const ItemProperty& item : Data)
        if (item.id == id) return &item;
    return nullptr;
}

// The result keeps plain pointers to the designs found in `techniques`, so those designs must
// outlive it.
std::shared_ptr<const CustomizationCatalogue> LoadCustomizationCatalogue(const std::filesystem::path& file,
                                                                         const TechniqueCatalogue& techniques) {
    const engine::Json doc = engine::LoadJsonFile(file);
    const engine::JsonReader root(doc, file.string());
    root.RequireObject();
    auto c = std::make_shared<CustomizationCatalogue>();

    const engine::JsonReader body = root.At("body");
    c->bodyCharacter = body.String("character");
    c->bodySprite = body.String("sprite");
    const int most = root.IntInRange("maxTechniques", 0, static_cast<int>(custom::kMaxTechniqueEntries));

    std::set<std::pair<int, int>> slotsSeen;
    for (const engine::JsonReader& s : root.Array("slots")) {
        CustomizationDatabaseProperty slot;
        const int type = s.IntInRange("Type", 0, custom::kItemTypes - 1);
        const int layer = s.IntInRange("Layer", 0, custom::kItemLayers - 1);
        // GetDatabase returns the first match, so the items of a repeated slot could never be
        // looked up, yet their ids would still be added to the bounds and pass CheckRecord.
        if (!slotsSeen.insert({type, layer}).second) s.At("Type").Fail("a slot (Type, Layer) not listed before");
        slot.Type = static_cast<ItemType>(type);
        slot.Layer = static_cast<ItemLayer>(layer);
        const auto items = s.Array("items");
        if (items.empty() || items.size() > kMaxItemsPerSlot) s.At("items").Fail("an array of 1 to 64 items");
        // Declared inside the slot loop, so ids are unique per slot only; two slots may both have
        // an item 1.
        std::set<int> ids;
        for (const engine::JsonReader& i : items) {
            ItemProperty item;
            item.id = i.IntInRange("id", 0, 1'000'000);
            if (!ids.insert(item.id).second) i.At("id").Fail("an item id not used before in this slot");
            // Each item carries a copy of its slot's type and layer, which lets
            // CustomizationManager::OverrideData find the slot from the item alone.
            item.type = slot.Type;
            item.layer = slot.Layer;
            item.icon = i.String("icon");
            item.description = i.String("description");
            item.animation = i.String("animation");
            item.purchaseData = ReadGlobalPurchaseData(i.At("purchaseData"));
            slot.Data.push_back(std::move(item));
            // The id is read back from the stored element because `item` has just been moved from.
            // This is the same index that SlotIndex computes: type 0, layer 1 goes to list 1.
            c->bounds.itemIds[type * custom::kItemLayers + layer].push_back(slot.Data.back().id);
        }
        c->Database.push_back(std::move(slot));
    }

    const auto colours = root.Array("colours");
    if (colours.empty() || colours.size() > kMaxColours) root.At("colours").Fail("an array of 1 to 64 colours");
    for (const engine::JsonReader& e : colours) {
        ColorChoiceObject colour;
        colour.description = e.String("description");
        colour.icon = e.String("icon", "");
        colour.color = ReadColor(e.At("color"));
        c->colorDatabase.push_back(std::move(colour));
    }

    const auto list = root.Array("techniques");
    if (list.size() > kMaxTechniques) root.At("techniques").Fail("an array of at most 64 techniques");
    for (size_t index = 0; index < list.size(); ++index) {
        const engine::JsonReader& t = list[index];
        // GetTechnique uses the id as a position in the list, so the two must agree: the third
        // entry has to carry id 2. Reordering the file therefore means renumbering it, and records
        // that hold the old ids would then name other techniques.
        if (t.Int("id") != static_cast<int>(index)) t.At("id").Fail("the technique's index in the list");
        const std::string name = t.String("techniqueProperty");
        const TechniqueProperty* property = techniques.Find(name);
        // The pointer is stored below without another test; Fail leaves the function by throwing,
        // so a null never gets into the list.
        if (!property) t.At("techniqueProperty").Fail("the id of a technique design of techniques.json");
        c->TechniqueDatabase.emplace_back(static_cast<int>(index), property, ReadVector2(t.At("offset")),
                                          t.FloatAtLeast("specialTime", 0.0f), t.FloatAtLeast("mp", 0.0f),
                                          t.String("animation"), t.String("description"));
    }

    // Has to be done before CheckRecord runs below, because with the counts still at 0 it would
    // refuse every colour and technique.
    c->bounds.colourCount = static_cast<int>(c->colorDatabase.size());
    c->bounds.techniqueCount = static_cast<int>(c->TechniqueDatabase.size());
    c->bounds.maxTechniques = most;
    c->bounds.roomGameType = root.String("roomGameType");

    const engine::JsonReader defaults = root.At("defaults");
    c->defaultSlots = ReadSlotDefaults(defaults.At("slots"));
    c->defaultTechniques = ReadTechniqueDefaults(defaults.At("techniques"));
    // Defaults pass the same check as any other record, so a new player's choice is one the
    // catalogue allows. The fault found, such as "slot 0/1: unknown item 9", becomes part of the
    // error.
    const std::string fault = custom::CheckRecord({c->defaultSlots, c->defaultTechniques}, c->bounds);
    if (!fault.empty()) defaults.Fail("a default choice the catalogue allows (" + fault + ")");
    return c;
}

// Returns null both when no catalogue is set and when the slot is not listed, so callers cannot
// tell the two apart.
const CustomizationDatabaseProperty* CustomizationDatabase::GetDatabase(ItemType type, ItemLayer layer) const {
    if (!data) return nullptr;
    for (const CustomizationDatabaseProperty& slot : data->Database)
        if (slot.Type == type && slot.Layer == layer) return &slot;
    return nullptr;
}

const ItemProperty* CustomizationDatabase::GetDabaseItem(ItemType type, ItemLayer layer, int id) const {
    const CustomizationDatabaseProperty* slot = GetDatabase(type, layer);
    return slot ? slot->GetData(id) : nullptr;
}

const ItemProperty* CustomizationDatabase::GetDabaseItem(const custom::SlotChoice& choice) const {
    // A choice holds plain integers that may come from stored data, so they are tested before
    // being cast to the enums. The colour of the choice plays no part in the lookup.
    if (choice.Type < 0 || choice.Type >= custom::kItemTypes || choice.Layer < 0 || choice.Layer >= custom::kItemLayers)
        return nullptr;
    return GetDabaseItem(static_cast<ItemType>(choice.Type), static_cast<ItemLayer>(choice.Layer), choice.itemId);
}

const TechniqueCustomSettings* CustomizationDatabase::GetTechnique(int index) const {
    // The index is compared with the list size, so the valid range is 0 to size - 1: with 4
    // techniques, 4 already gives null.
    if (!data || index < 0 || static_cast<size_t>(index) >= data->TechniqueDatabase.size()) return nullptr;
    return &data->TechniqueDatabase[static_cast<size_t>(index)];
}

const ColorChoiceObject* CustomizationDatabase::GetColor(int index) const {
    if (!data || index < 0 || static_cast<size_t>(index) >= data->colorDatabase.size()) return nullptr;
    return &data->colorDatabase[static_cast<size_t>(index)];
}

const std::vector<ColorChoiceObject>& CustomizationDatabase::ColorDabatase() const {
    // A reference has to refer to something even without a catalogue; this empty list lives until
    // the program ends, so the caller's reference does not dangle.
    static const std::vector<ColorChoiceObject> none;
    return data ? data->colorDatabase : none;
}

int CustomizationDatabase::TechniqueCount() const {
    return data ? static_cast<int>(data->TechniqueDatabase.size()) : 0;
}

}  // namespace arena
