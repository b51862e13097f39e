#pragma once
// The kinds and layers of a customised fighter's item slots.
#include <cstdint>

namespace arena {

/// Kind of a wearable item.
enum class ItemType : int32_t {
    Hair = 0,
    Cloth = 1,
};

/// Drawing layer of a wearable item (layer 2 is drawn over layer 1).
enum class ItemLayer : int32_t {
    Layer1 = 0,
    Layer2 = 1,
};

/// "Hair" or "Cloth" (storage keys use these names).
inline const char* ItemTypeName(ItemType type) { return type == ItemType::Hair ? "Hair" : "Cloth"; }
/// "Layer1" or "Layer2".
inline const char* ItemLayerName(ItemLayer layer) { return layer == ItemLayer::Layer1 ? "Layer1" : "Layer2"; }

}  // namespace arena
