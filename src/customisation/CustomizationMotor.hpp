#pragma once
// The engine behind the dressing editor: a three-level choice list (item type, slot layer, item), a
// colour list, the purchase of locked items and the preview figure.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customisation/ItemTypes.hpp"
#include "economy/IGlobalPurchase.hpp"
#include "platform/core/Component.hpp"
#include "ui/ChoiceEntries.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace arena {

class ChoiceMotor;
class CustomizationDatabase;
class CustomizationManager;
class CustomizeCharacterUI;
class GlobalPurchaseHandler;
struct CustomizationDatabaseProperty;
namespace custom {
class ItemProperty;
}

/// First-level entry: an item type.
class ItemChoiceObject : public BaseChoiceObject {
public:
    ItemType Type = ItemType::Hair;
};

/// Second-level entry: one layer of a type.
class ItemChoiceLayer : public BaseChoiceObject {
public:
    ItemType Type = ItemType::Hair;
    ItemLayer Layer = ItemLayer::Layer1;
};

/// The second-level entries of one type.
struct ItemChoiceLayerData {
    ItemType Type = ItemType::Hair;
    std::vector<ItemChoiceLayer> Data;
};

/// The dressing editor. Every choice of an owned item or colour is stored at once.
class CustomizationMotor : public engine::Component, public IGlobalPurchase {
public:
    /// The editor's controls.
    struct UI {
        engine::Button* back_Button = nullptr;
        engine::Button* purchase_Button = nullptr;
        engine::Text* price_Text = nullptr;
        engine::Image* coin_image = nullptr;
        /// What the player is asked to do at the current level (optional).
        engine::Text* hint_Text = nullptr;
    };

    ChoiceMotor* _choice = nullptr;
    ChoiceMotor* _choiceColor = nullptr;
    CustomizationDatabase* _database = nullptr;
    UI _ui;
    GlobalPurchaseHandler* _purchaseHandler = nullptr;
    CustomizeCharacterUI* _characterUI = nullptr;
    /// The player's choice (the registry's when unset).
    CustomizationManager* manager = nullptr;
    /// The first level (authored).
    std::vector<ItemChoiceObject> generalChoiceData;
    /// The second level, per type (authored).
    std::vector<ItemChoiceLayerData> layerChoiceData;
    const ItemChoiceLayerData* selectedLayerData = nullptr;
    const CustomizationDatabaseProperty* databaseObject = nullptr;
    const custom::ItemProperty* selectedItem = nullptr;
    /// The level shown: empty (types), "layer" or "database" (items).
    std::string selectType;
    /// Text of a localisation reference in the player's language (the reference itself when unset).
    std::function<std::string(const std::string& ref)> translate;
    /// Run when the balance is short (for example to tell the player).
    std::function<void()> onShortBalance;

    /// Fills the preview, builds the type level and the colour list, disables the colour buttons.
    void Init();
    /// One level up; nothing at the type level.
    void Back();
    /// Buys the chosen item.
    void Purchase();
    /// Colour `index` for the chosen item (only while an owned item is shown).
    void OnSelectColor(int index);

    /// The stored flag of a bought item: "item unlocked" + layer name + type name + id.
    static std::string UnlockKey(const custom::ItemProperty& item);
    /// True when the item is free from the start or was bought.
    static bool Owned(const custom::ItemProperty& item);
    /// True while the colour buttons can be used.
    bool ColoursEnabled() const { return coloursEnabled_; }

    std::function<void()> onPurchaseSucess() override;
    std::function<void()> onPurchaseFail() override;

    /// Debugging aid: the H key builds the editor again.
    void Update() override;

private:
    void ShowTypes();
    void ChooseType(int index);
    void ShowLayers();
    void ChooseLayer(int index);
    void ShowItems();
    void ChooseItem(int index);
    void ShowItem(const custom::ItemProperty& item);
    void ClearPrice();
    void EnableColours(bool on);
    CustomizationManager* Manager() const;
    std::string Text(const std::string& ref) const;

    bool coloursEnabled_ = false;
};

}  // namespace arena
