#pragma once
// The editor's preview figure: the customised fighter's body with its item slots drawn over it,
// each tinted with its colour.
#include <string>
#include <vector>

#include "customisation/ItemTypes.hpp"
#include "platform/ui/Graphic.hpp"

namespace arena {

namespace custom {
class ItemProperty;
}

/// One slot of the preview figure: the item's picture and its tint.
class CustomizeCharacterProperty {
public:
    CustomizeCharacterProperty(ItemType type, ItemLayer layer) : type_(type), layer_(layer) {}
    ItemType Type() const { return type_; }
    ItemLayer Layer() const { return layer_; }
    /// Shows that picture (empty: none).
    void Configure(const std::string& sprite) { icon_ = sprite; }
    /// Tints the picture.
    void ConfigureColor(engine::Color color) { color_ = color; }
    const std::string& Icon() const { return icon_; }
    engine::Color Color() const { return color_; }

private:
    ItemType type_;
    ItemLayer layer_;
    std::string icon_;
    engine::Color color_ = engine::Color::White();
};

/// The preview figure. The body is fitted into the control's rectangle and every slot's picture is
/// drawn with the same placement, so the items sit on the body as they do in the arena.
class CustomizeCharacterUI : public engine::Graphic {
public:
    /// The body picture.
    std::string bodySprite;
    /// The slots, drawn in this order (cloth under hair, layer 2 over layer 1).
    std::vector<CustomizeCharacterProperty> data;
    /// The slot touched last (null before the first).
    CustomizeCharacterProperty* referece = nullptr;

    /// The slot of that type and layer, or null.
    CustomizeCharacterProperty* GetData(ItemType type, ItemLayer layer);
    /// Picture and tint of the item's slot ("Reference null" logged without one).
    void ConfigureItem(const custom::ItemProperty& item, engine::Color color);
    /// Picture only.
    void OverrideSprite(const custom::ItemProperty& item);
    /// Tint only.
    void OverrideColor(const custom::ItemProperty& item, engine::Color color);

    void DrawGraphic(engine::UIDrawContext& ctx) override;
};

}  // namespace arena
