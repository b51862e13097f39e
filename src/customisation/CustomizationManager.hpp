#pragma once
// The player's customised fighter: the chosen item and colour of every slot (stored at once under
// "CustomData"), its techniques, and the compiled record sent with an entry in a custom arena.
#include <string>
#include <vector>

#include "customisation/CustomNetworkData.hpp"
#include "customisation/CustomRecord.hpp"
#include "customisation/ItemTypes.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class CustomizationDatabase;
namespace custom {
class ItemProperty;
}

/// One slot of the player's choice (Type, Layer, itemId, itemColor).
using CustomizationData = custom::SlotChoice;
/// One technique of the player's custom fighter (techniqueId, techniqueColor).
using TechniqueData = custom::TechniqueChoice;

/// The customised fighter's choices as a registry service.
class CustomizationManager : public engine::Component {
public:
    /// Preference key (guarded store) of the JSON slot list.
    static constexpr const char* kStorageKey = "CustomData";

    /// One entry per slot: authored with its default item and colour, then the stored choice.
    std::vector<CustomizationData> data;
    /// The custom fighter's techniques (authored; the player does not edit them).
    std::vector<TechniqueData> techniqueData;
    /// The slot changed last (null before the first change).
    CustomizationData* referece = nullptr;
    /// The catalogue stored choices are checked against (may be null: then only their shape is).
    const CustomizationDatabase* database = nullptr;

    /// Slot list.
    const std::vector<CustomizationData>& Data() const { return data; }
    /// Loads the stored choice (call before the editor is built and before a fighter is compiled).
    void Init() { Load(); }
    /// Reads "CustomData". Absent or empty: the authored defaults are stored. Otherwise every authored
    /// slot takes the stored entry of its type and layer; a damaged entry (or a whole damaged text)
    /// leaves the slots it concerns at their defaults, is logged, and the repaired list is stored.
    void Load();
    /// Writes the JSON slot list to "CustomData"; false when the store refused it.
    bool Save();
    /// The slot of that type and layer, or null.
    CustomizationData* GetData(ItemType type, ItemLayer layer);
    /// The item's slot takes its id and, when `colorIndex` >= 0, that colour; stored at once.
    /// A missing slot logs "referece null" and changes nothing.
    void OverrideData(const custom::ItemProperty& item, int colorIndex);
    /// The compiled record of the customised fighter.
    CustomNetworkData Compile() const;
    /// True once Init ran.
    bool Loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

}  // namespace arena
