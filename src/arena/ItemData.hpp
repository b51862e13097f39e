#pragma once
// The authored catalogue of consumable arena items (data/items.json).
#include <filesystem>
#include <string>
#include <vector>

namespace arena {

/// One consumable item; its id is its position in the catalogue and the item button it uses.
struct ItemProperty {
    int id = 0;
    std::string name;
    std::string icon;
    std::string description;
};

/// Loads the catalogue; throws engine::DataError naming the file, the JSON path and what was
/// expected (an id that is not the item's position, an empty name, no items).
std::vector<ItemProperty> LoadItemCatalogue(const std::filesystem::path& file);

}  // namespace arena
