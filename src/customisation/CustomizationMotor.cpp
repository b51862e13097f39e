/*
 * Drives the dressing editor as a small state machine over one choice list: picking a type opens
 * its layers, picking a layer opens its catalogue items, and selectType records which level is
 * open. Picking an item shows it on the preview figure. An owned item is also handed to the
 * customisation manager and opens the colour list, while a locked one shows its price and enables
 * the purchase button. Purchases go through the global handler, which receives this object for its
 * success and failure callbacks. Init has to run first, because it loads the manager and fills the
 * lists.
 */
#include "customisation/CustomizationMotor.hpp"

#include <cctype>

#include "core/StaticComponents.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "customisation/CustomizationManager.hpp"
#include "customisation/CustomizeCharacterUI.hpp"
#include "economy/GlobalPurchaseHandler.hpp"
#include "platform/core/Input.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "ui/ChoiceMotor.hpp"
#include "ui/ChoiceSlot.hpp"

namespace arena {
using custom::ItemProperty;

namespace {

// The picture of a currency ("currency:yellow", ...).
std::string CurrencyIcon(CoinType type) {
    std::string name = CoinTypeName(type);
    // The unsigned char cast is needed because tolower is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "currency:" + name;
}

// White is the neutral tint, so a missing catalogue or an unknown index leaves the picture in its
// own colours and callers need no null check.
engine::Color ColourOf(const CustomizationDatabase* database, int index) {
    const ColorChoiceObject* c = database ? database->GetColor(index) : nullptr;
    return c ? c->color : engine::Color::White();
}

}  // namespace

// The parts are joined without separators, layer before type: item 12 of Cloth on Layer2 gives
// "item unlockedLayer2Cloth12". A bought item is found again only by this exact text, so changing
// the order, the names or an item's id would lose purchases already stored.
std::string CustomizationMotor::UnlockKey(const ItemProperty& item) {
    return std::string("item unlocked") + ItemLayerName(item.Layer()) + ItemTypeName(item.Type()) +
           std::to_string(item.Id());
}

// An item free from the start is owned without a look at the store; a missing flag counts as not
// bought.
bool CustomizationMotor::Owned(const ItemProperty& item) {
    return item.purchaseData.defaultUnlocked || engine::GuardedPrefs::GetBool(UnlockKey(item), false);
}

// A manager set on the motor wins over the registry's. The result is null when neither exists, so
// callers test it.
CustomizationManager* CustomizationMotor::Manager() const {
    if (manager) return manager;
    return StaticComponents::instance ? StaticComponents::instance->CustomizationManager : nullptr;
}

std::string CustomizationMotor::Text(const std::string& ref) const { return translate ? translate(ref) : ref; }

void CustomizationMotor::Init() {
    CustomizationManager* m = Manager();
    // The stored choice must be loaded before the preview below reads the manager's slots.
    if (m) m->Init();
    // 1. The preview: every stored slot's item in its colour.
    if (_characterUI && m) {
        // Emptying every slot first means that one whose stored item is not in the catalogue shows
        // nothing, instead of keeping a picture from an earlier Init.
        for (CustomizeCharacterProperty& slot : _characterUI->data) slot.Configure({});
        for (const CustomizationData& slot : m->Data()) {
            const ItemProperty* item = _database ? _database->GetDabaseItem(slot) : nullptr;
            if (item) _characterUI->ConfigureItem(*item, ColourOf(_database, slot.itemColor));
        }
    }
    // 2. The type level and the colour list, whose buttons wait for an owned item.
    selectedItem = nullptr;
    ShowTypes();
    if (_choiceColor && _database) {
        std::vector<std::shared_ptr<const ISlot>> colours;
        for (const ColorChoiceObject& c : _database->ColorDabatase())
            colours.push_back(std::make_shared<SlotReference>(Text(c.description), c.icon));
        _choiceColor->ResetIndex();
        // Entries were added in catalogue order, so the position passed to the callback serves
        // directly as the colour index.
        _choiceColor->Configure(std::move(colours), [this](int index) { OnSelectColor(index); });
        // Each swatch shows its colour (the colours fit one page, so slot i is colour i).
        const auto& list = _database->ColorDabatase();
        // The shorter of the two lists ends the loop, as the page may have more slots than there
        // are colours.
        for (size_t i = 0; i < _choiceColor->ui.slotData.size() && i < list.size(); ++i)
            if (ChoiceSlot* slot = _choiceColor->ui.slotData[i]; slot && slot->icon) slot->icon->color = list[i].color;
    }
    ClearPrice();
    EnableColours(false);
}

// An empty selectType marks the top level, for which Back has no branch.
void CustomizationMotor::ShowTypes() {
    selectType.clear();
    if (_ui.back_Button) _ui.back_Button->SetInteractable(false);
    if (_ui.hint_Text) _ui.hint_Text->text = Text("hint.type");
    if (!_choice) return;
    std::vector<std::shared_ptr<const ISlot>> entries;
    for (const ItemChoiceObject& o : generalChoiceData)
        entries.push_back(std::make_shared<SlotReference>(Text(o.description), o.icon));
    _choice->ResetIndex();
    _choice->Configure(std::move(entries), [this](int index) { ChooseType(index); });
}

// The index is a position in generalChoiceData, but the layers are found by type, so the two
// authored lists may be in different orders. The first match wins; without one, the types stay on
// show.
void CustomizationMotor::ChooseType(int index) {
    if (index < 0 || static_cast<size_t>(index) >= generalChoiceData.size()) return;
    const ItemType type = generalChoiceData[static_cast<size_t>(index)].Type;
    selectedLayerData = nullptr;
    for (const ItemChoiceLayerData& d : layerChoiceData)
        if (d.Type == type) {
            // This points into layerChoiceData, so that list must not be resized while the pointer
            // is in use.
            selectedLayerData = &d;
            break;
        }
    if (!selectedLayerData) {
        engine::Debug::Log("selectedLayerData null");
        return;
    }
    ShowLayers();
}

// Back also comes here from the item level and relies on selectedLayerData still holding the type
// chosen earlier.
void CustomizationMotor::ShowLayers() {
    selectType = "layer";
    if (_ui.back_Button) _ui.back_Button->SetInteractable(true);
    if (_ui.hint_Text) _ui.hint_Text->text = Text("hint.layer");
    if (!_choice || !selectedLayerData) return;
    std::vector<std::shared_ptr<const ISlot>> entries;
    for (const ItemChoiceLayer& l : selectedLayerData->Data)
        entries.push_back(std::make_shared<SlotReference>(Text(l.description), l.icon));
    _choice->ResetIndex();
    _choice->Configure(std::move(entries), [this](int index) { ChooseLayer(index); });
}

void CustomizationMotor::ChooseLayer(int index) {
    if (!selectedLayerData || index < 0 || static_cast<size_t>(index) >= selectedLayerData->Data.size()) return;
    const ItemChoiceLayer& l = selectedLayerData->Data[static_cast<size_t>(index)];
    // The group is looked up by the type and layer authored in the entry itself, not by the type
    // of the list that holds it.
    databaseObject = _database ? _database->GetDatabase(l.Type, l.Layer) : nullptr;
    if (!databaseObject) {
        engine::Debug::Log("databaseObject null");
        return;
    }
    ShowItems();
}

// Labels are built from current ownership on each call, so calling this again is enough to bring
// the list up to date.
void CustomizationMotor::ShowItems() {
    selectType = "database";
    if (_ui.hint_Text) _ui.hint_Text->text = Text("hint.item");
    if (!_choice || !databaseObject) return;
    std::vector<std::shared_ptr<const ISlot>> entries;
    for (const ItemProperty& item : databaseObject->Data) {
        // A locked item shows its price under its name.
        std::string label = Text(item.description);
        if (!Owned(item)) label += " (" + std::to_string(item.purchaseData.Price.Get()) + ")";
        entries.push_back(std::make_shared<SlotReference>(label, item.icon));
    }
    _choice->ResetIndex();
    _choice->Configure(std::move(entries), [this](int index) { ChooseItem(index); });
}

void CustomizationMotor::ChooseItem(int index) {
    const ItemProperty* item = nullptr;
    if (databaseObject && index >= 0 && static_cast<size_t>(index) < databaseObject->Data.size())
        item = &databaseObject->Data[static_cast<size_t>(index)];
    if (!item) {
        engine::Debug::Log("itemObject null");
        return;
    }
    // The pointer refers to an entry of the catalogue group, which must stay in place while the
    // item is selected.
    selectedItem = item;
    ShowItem(*item);
}

// The figure wears a locked item too, so the player can try it on, but only an owned one reaches
// the manager. Ownership is read here each time, so the same method serves a fresh choice and one
// just bought.
void CustomizationMotor::ShowItem(const ItemProperty& item) {
    if (_characterUI) _characterUI->OverrideSprite(item);
    if (Owned(item)) {
        ClearPrice();
        if (_ui.purchase_Button) _ui.purchase_Button->SetInteractable(false);
        EnableColours(true);
        CustomizationManager* m = Manager();
        if (m) {
            // A negative index changes the slot's item and leaves its colour as it was.
            m->OverrideData(item, -1);
            // The figure keeps the slot's colour.
            if (const CustomizationData* slot = m->GetData(item.Type(), item.Layer()); slot && _characterUI)
                _characterUI->OverrideColor(item, ColourOf(_database, slot->itemColor));
        }
        engine::Debug::Log("item unlocked!");
    } else {
        if (_ui.price_Text) _ui.price_Text->text = std::to_string(item.purchaseData.Price.Get());
        if (_ui.coin_image) {
            _ui.coin_image->SetSprite(CurrencyIcon(item.purchaseData.Type));
            _ui.coin_image->color.a = 1.0f;
        }
        if (_ui.purchase_Button) _ui.purchase_Button->SetInteractable(true);
        EnableColours(false);
        engine::Debug::Log("item locked!");
    }
}

void CustomizationMotor::OnSelectColor(int index) {
    // Colours belong to an owned item on show; a press that slips through otherwise changes nothing.
    if (!selectedItem || !coloursEnabled_ || !Owned(*selectedItem) || !ColourOf(_database, index).a) return;
    // ColourOf gives white for an unknown index, which passes the alpha test above, so this
    // separate lookup is what keeps such an index from being stored.
    if (!_database || !_database->GetColor(index)) return;
    if (_characterUI) _characterUI->OverrideColor(*selectedItem, ColourOf(_database, index));
    if (CustomizationManager* m = Manager()) m->OverrideData(*selectedItem, index);
}

void CustomizationMotor::Purchase() {
    // An item already owned stops here, so it is not paid for twice.
    if (!selectedItem || Owned(*selectedItem)) return;
    if (!_purchaseHandler) {
        engine::Debug::LogWarning("no purchase handler: the item cannot be bought here");
        return;
    }
    _purchaseHandler->Purchase(selectedItem->purchaseData, this);
}

std::function<void()> CustomizationMotor::onPurchaseSucess() {
    // The item is captured when the callback is made, so choosing another one before it runs does
    // not move the unlock. The motor is held by plain pointer and must still exist at that time.
    return [this, item = selectedItem] {
        if (!item) return;
        // The flag is written before ShowItem, which reads it back through Owned to decide between
        // the price and the colours.
        if (!engine::GuardedPrefs::SetBool(UnlockKey(*item), true))
            engine::Debug::LogError("the bought item could not be stored as owned");
        selectedItem = item;
        ShowItem(*item);
        // If the player has gone back a level meanwhile, rebuilding the items would pull the list
        // forward again.
        if (selectType == "database") ShowItems();  // its price leaves the list
        engine::Debug::Log("Purchase sucess");
    };
}

std::function<void()> CustomizationMotor::onPurchaseFail() {
    return [this] {
        engine::Debug::Log("Purchase fail");
        if (onShortBalance) onShortBalance();
    };
}

// Colours, price and purchase button belong to the chosen item, so they are switched off whatever
// the level. Items lead back to the layers of the same type, and layers to the types.
void CustomizationMotor::Back() {
    EnableColours(false);
    ClearPrice();
    if (_ui.purchase_Button) _ui.purchase_Button->SetInteractable(false);
    if (selectType == "database") {
        // With no item selected, a late colour press or purchase finds nothing to act on.
        selectedItem = nullptr;
        ShowLayers();
    } else if (selectType == "layer") {
        ShowTypes();
    }
}

// The coin is hidden through its alpha, which ShowItem has to raise again when it shows a price.
void CustomizationMotor::ClearPrice() {
    if (_ui.price_Text) _ui.price_Text->text.clear();
    if (_ui.coin_image) _ui.coin_image->color.a = 0.0f;
}

// The flag is kept beside the buttons because OnSelectColor tests it itself, even when no colour
// list is set.
void CustomizationMotor::EnableColours(bool on) {
    coloursEnabled_ = on;
    if (_choiceColor) _choiceColor->EnableButtons(on);
}

void CustomizationMotor::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::H)) Init();
}

}  // namespace arena
