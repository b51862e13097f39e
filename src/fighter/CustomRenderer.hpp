#pragma once
// The item slots of a customised fighter's look.
#include <cstdint>
#include <string>

namespace engine {
class Animator;
}

namespace arena {

/// Kind of a clothing item of a customised fighter.
enum class ItemType : int32_t {
    Hair = 0,
    Cloth = 1,
};

/// Drawing layer of a clothing item.
enum class ItemLayer : int32_t {
    Layer1 = 0,
    Layer2 = 1,
};

/// One item slot of a customised fighter: which items it shows and its animation state machine.
struct CustomRenderer {
    ItemType itemType = ItemType::Hair;
    ItemLayer itemLayer = ItemLayer::Layer1;
    /// The slot's animation state machine (set by the template).
    engine::Animator* animator = nullptr;
};

/// What the renderer needs of one chosen item: its kind, layer and animation set.
struct CustomItemLook {
    ItemType type = ItemType::Hair;
    ItemLayer layer = ItemLayer::Layer1;
    /// The item's animation set (art descriptor name).
    std::string animation;
};

}  // namespace arena
