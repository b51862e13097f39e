#pragma once
// The customisation catalogue: wearable items per slot, colours and techniques of customised
// fighters, with the body they are worn on and the authored default choice.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ISlot.hpp"
#include "catalogue/PurchaseData.hpp"
#include "customisation/CustomRecord.hpp"
#include "customisation/ItemTypes.hpp"
#include "platform/core/Component.hpp"
#include "platform/prefs/Guarded.hpp"
#include "platform/render/RenderTypes.hpp"
#include "ui/ChoiceEntries.hpp"

namespace arena {

class TechniqueCatalogue;
class TechniqueProperty;

namespace custom {

/// What every wearable item answers.
class IItemProperty {
public:
    virtual ~IItemProperty() = default;
    virtual int Id() const = 0;
    virtual ItemType Type() const = 0;
    virtual ItemLayer Layer() const = 0;
    virtual std::string Icon() const = 0;
};

/// One wearable item (authored).
class ItemProperty : public IItemProperty, public ISlot {
public:
    /// Unique within its slot.
    int id = 0;
    ItemType type = ItemType::Hair;
    ItemLayer layer = ItemLayer::Layer1;
    /// Picture shown in the editor (art descriptor name).
    std::string icon;
    /// Reference of the item's name in the localisation table.
    std::string description;
    /// How it is sold.
    GlobalPurchaseData purchaseData;
    /// The animation set that dresses the fighter's slot with this item (art descriptor name).
    std::string animation;

    int Id() const override { return id; }
    ItemType Type() const override { return type; }
    ItemLayer Layer() const override { return layer; }
    std::string Icon() const override { return icon; }
    std::string Description() const override { return description; }
    const GlobalPurchaseData& PurchaseData() const { return purchaseData; }
};

}  // namespace custom

/// The items of one slot.
struct CustomizationDatabaseProperty {
    ItemType Type = ItemType::Hair;
    ItemLayer Layer = ItemLayer::Layer1;
    std::vector<custom::ItemProperty> Data;
    /// The first item with that id, or null.
    const custom::ItemProperty* GetData(int id) const;
};

/// One colour of the colour list (its description is a localisation reference).
class ColorChoiceObject : public BaseChoiceObject {
public:
    engine::Color color = engine::Color::White();
};

/// One technique a customised fighter can use (authored).
class TechniqueCustomSettings {
public:
    TechniqueCustomSettings() = default;
    TechniqueCustomSettings(int id, const TechniqueProperty* property, engine::Vector2 offset, float time, float mp,
                            std::string animation, std::string description)
        : id_(id), techniqueProperty_(property), offset_(offset), specialTime_(time), mp_(mp),
          animation_(std::move(animation)), description_(std::move(description)) {}
    int Id() const { return id_; }
    const TechniqueProperty* Property() const { return techniqueProperty_; }
    engine::Vector2 Offset() const { return offset_; }
    float Time() const { return specialTime_.Get(); }
    engine::GuardedFloat MP() const { return mp_; }
    const std::string& Animation() const { return animation_; }
    /// Reference of the technique's name in the localisation table.
    const std::string& Description() const { return description_; }

private:
    int id_ = 0;
    const TechniqueProperty* techniqueProperty_ = nullptr;
    engine::Vector2 offset_;
    engine::GuardedFloat specialTime_ = 0.3f;
    engine::GuardedFloat mp_ = 3.0f;
    std::string animation_;
    std::string description_;
};

/// Everything data/customisation.json holds, read and checked.
struct CustomizationCatalogue {
    /// One record per slot.
    std::vector<CustomizationDatabaseProperty> Database;
    /// The colours, addressed by index.
    std::vector<ColorChoiceObject> colorDatabase;
    /// The techniques, addressed by index (each one's id is its index).
    std::vector<TechniqueCustomSettings> TechniqueDatabase;
    /// The catalogue character whose first form gives customised fighters their attributes and shapes.
    std::string bodyCharacter;
    /// The body picture the items are worn over.
    std::string bodySprite;
    /// The authored choice of a new player.
    std::vector<custom::SlotChoice> defaultSlots;
    std::vector<custom::TechniqueChoice> defaultTechniques;
    /// What a compiled record may name.
    custom::CatalogueBounds bounds;
};

/// Loads data/customisation.json; its technique references name designs of `techniques`. Throws
/// engine::DataError naming the file, the JSON path and what was expected.
std::shared_ptr<const CustomizationCatalogue> LoadCustomizationCatalogue(const std::filesystem::path& file,
                                                                         const TechniqueCatalogue& techniques);

/// The customisation catalogue as a registry service.
class CustomizationDatabase : public engine::Component {
public:
    /// The catalogue (owned by the game's data).
    const CustomizationCatalogue* data = nullptr;

    /// The first slot record with that type and layer, or null.
    const CustomizationDatabaseProperty* GetDatabase(ItemType type, ItemLayer layer) const;
    /// Item `id` of that slot, or null (also when there is no such slot).
    const custom::ItemProperty* GetDabaseItem(ItemType type, ItemLayer layer, int id) const;
    /// The item a slot choice names, or null (unknown slot numbers included).
    const custom::ItemProperty* GetDabaseItem(const custom::SlotChoice& choice) const;
    /// Technique `index`, or null outside the list.
    const TechniqueCustomSettings* GetTechnique(int index) const;
    /// Colour `index`, or null outside the list.
    const ColorChoiceObject* GetColor(int index) const;
    /// The colours.
    const std::vector<ColorChoiceObject>& ColorDabatase() const;
    /// Number of techniques.
    int TechniqueCount() const;
};

}  // namespace arena
