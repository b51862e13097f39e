/*
 * Reads the item catalogue and checks it entry by entry, so a returned list has at least one item
 * and its indices equal the item ids.
 */
#include "arena/ItemData.hpp"

#include "platform/json/Json.hpp"

namespace arena {

std::vector<ItemProperty> LoadItemCatalogue(const std::filesystem::path& file) {
    const engine::Json doc = engine::LoadJsonFile(file);
    engine::JsonReader root(doc, file.filename().string());
    root.RequireObject();
    std::vector<ItemProperty> items;
    const auto list = root.Array("items");
    if (list.empty()) root.At("items").Fail("at least one item");
    for (size_t i = 0; i < list.size(); ++i) {
        const engine::JsonReader& r = list[i];
        ItemProperty item;
        item.id = r.Int("id");
        // The third entry must have id 2; a gap, a duplicate or a swapped order stops the load.
        if (item.id != static_cast<int>(i)) r.At("id").Fail("the item's position in the list (" + std::to_string(i) + ")");
        item.name = r.String("name");
        if (item.name.empty()) r.At("name").Fail("a non-empty name");
        // Icon and description may be left out and are then empty.
        item.icon = r.String("icon", "");
        item.description = r.String("description", "");
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace arena
