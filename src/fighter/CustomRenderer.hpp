#pragma once
// The item slots of a customised fighter's look.
#include <cstdint>
#include <string>

#include "customisation/ItemTypes.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {
class Animator;
class SpriteRenderer;
}

namespace arena {

/// One item slot of a customised fighter: which items it shows and its animation state machine.
struct CustomRenderer {
    ItemType itemType = ItemType::Hair;
    ItemLayer itemLayer = ItemLayer::Layer1;
    /// The slot's animation state machine (set by the template).
    engine::Animator* animator = nullptr;
    /// The slot's picture, drawn over the body and tinted with the item's colour (set by the template).
    engine::SpriteRenderer* renderer = nullptr;
};

/// What the renderer needs of one chosen item: its kind, layer and animation set.
struct CustomItemLook {
    ItemType type = ItemType::Hair;
    ItemLayer layer = ItemLayer::Layer1;
    /// The item's animation set (art descriptor name).
    std::string animation;
    /// The chosen colour.
    engine::Color color = engine::Color::White();
    /// The item's picture over the body (art descriptor name).
    std::string sprite;
};

}  // namespace arena
