/*
 * Keeps the player's slot choices in memory and in the guarded preferences, and produces the texts
 * sent over the network. `data` must hold the authored choice before Load runs, because Load only
 * overwrites entries already there and leaves the rest as defaults. Changes go through
 * OverrideData, which saves at once. Techniques are part of Compile but are not written by Save.
 */
#include "customisation/CustomizationManager.hpp"

#include <nlohmann/json.hpp>

#include "customisation/CustomizationDatabase.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {

// One stored entry's int member, or none when it is missing or not a 32-bit integer.
std::optional<int> IntMember(const nlohmann::json& e, const char* key) {
    // The caller must have made sure that `e` is an object. The value is read as 64 bits first, so
    // 4294967296 is refused and not cut down to 0.
    auto it = e.find(key);
    if (it == e.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

void CustomizationManager::Load() {
    loaded_ = true;
    const std::string stored = engine::GuardedPrefs::GetString(kStorageKey, "");
    // Nothing stored yet: the authored choice is written out, so the next Load finds a list.
    if (stored.empty()) {
        Save();
        return;
    }
    const nlohmann::json list = nlohmann::json::parse(stored, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        engine::Debug::LogWarning("\"CustomData\" is damaged (not a JSON list); the authored choice is used");
        Save();
        return;
    }
    // Collects damage over the whole loop so that the store is rewritten once, at the end, with
    // the repaired list.
    bool repaired = false;
    for (const nlohmann::json& e : list) {
        if (!e.is_object()) {
            repaired = true;
            continue;
        }
        const auto type = IntMember(e, "Type"), layer = IntMember(e, "Layer");
        const auto item = IntMember(e, "itemId"), colour = IntMember(e, "itemColor");
        // Without both numbers the entry cannot be matched to a slot, so none of it is used.
        if (!type || !layer) {
            repaired = true;
            continue;
        }
        CustomizationData* slot = nullptr;
        for (CustomizationData& d : data)
            if (d.Type == *type && d.Layer == *layer) slot = &d;
        // This alone does not count as damage and triggers no rewrite, but the entry is gone after
        // the next Save, which writes only `data`.
        if (!slot) continue;  // a slot the authored list does not have
        // Without a database any 32-bit item id is accepted. The 0 merely fills the colour field,
        // which this lookup ignores.
        const bool itemKnown =
            item && (!database || database->GetDabaseItem({*type, *layer, *item, 0}) != nullptr);
        // A negative colour is refused even when there is no database to ask.
        const bool colourKnown = colour && *colour >= 0 &&
                                 (!database || database->GetColor(*colour) != nullptr);
        // Item and colour are taken together or not at all: a known item with an unknown colour
        // leaves both at their previous values.
        if (!itemKnown || !colourKnown) {
            engine::Debug::LogWarning("\"CustomData\": slot " + std::to_string(*type) + "/" + std::to_string(*layer) +
                                      " is damaged; its authored default is kept");
            repaired = true;
            continue;
        }
        slot->itemId = *item;
        slot->itemColor = *colour;
    }
    if (repaired) Save();
}

bool CustomizationManager::Save() {
    return engine::GuardedPrefs::SetString(kStorageKey, custom::SlotListJson(data));
}

CustomizationData* CustomizationManager::GetData(ItemType type, ItemLayer layer) {
    for (CustomizationData& d : data)
        if (d.Type == static_cast<int>(type) && d.Layer == static_cast<int>(layer)) return &d;
    return nullptr;
}

// A negative `colorIndex` means keep the slot's current colour. If the list has no slot for the
// item, nothing is changed or saved.
void CustomizationManager::OverrideData(const custom::ItemProperty& item, int colorIndex) {
    CustomizationData* slot = GetData(item.Type(), item.Layer());
    if (!slot) {
        engine::Debug::Log("referece null");
        return;
    }
    slot->itemId = item.Id();
    if (colorIndex >= 0) slot->itemColor = colorIndex;
    // Points at the element inside `data`, so it stays valid only while that list is not resized
    // or replaced.
    referece = slot;
    Save();
}

// Uses the current values in memory and checks nothing. The two texts have the same format that
// ReadSlotList and ReadTechniqueList parse.
CustomNetworkData CustomizationManager::Compile() const {
    return CustomNetworkData(custom::SlotListJson(data), custom::TechniqueListJson(techniqueData));
}

}  // namespace arena
