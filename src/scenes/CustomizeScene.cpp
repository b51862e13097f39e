// The dressing editor "Customizacao": the preview figure of the customised fighter, the choice list
// (item type, then layer, then item), the colours, the price and purchase of locked items, the
// balances, and the ways back.
#include <string>

#include "arena/ArenaData.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "core/StaticComponents.hpp"
#include "core/Traducao.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "customisation/CustomizationMotor.hpp"
#include "customisation/CustomizeCharacterUI.hpp"
#include "economy/CoinManager.hpp"
#include "economy/GlobalPurchaseHandler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayoutGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneList.hpp"
#include "scenes/StoreParts.hpp"
#include "ui/ChoiceMotor.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// BuildGrid also hands this picture to the motor as both the enabled and the disabled icon, so a
// slot's frame looks the same in either state.
constexpr const char* kSlotPicture = "ui:panel";

// One slot of a choice grid: background, picture, text and the button that selects it.
ChoiceSlot* BuildSlot(engine::Transform* grid, int index, Vector2 size, bool withText, const ToolkitTheme& theme) {
    // The button sits on the slot object itself and uses the background as its target graphic, so
    // the whole slot is the clickable area; the icon and text are children laid over it.
    GameObject* obj = UiChild(grid, "Slot " + std::to_string(index));
    auto* slot = obj->AddComponent<ChoiceSlot>();
    slot->background = obj->AddComponent<engine::Image>(kSlotPicture);
    slot->background->preserveAspect = false;
    slot->button = obj->AddComponent<engine::Button>();
    slot->button->targetGraphic = slot->background;
    slot->button->colors.disabled = {0.7f, 0.7f, 0.75f, 0.35f};
    AddButtonSound(*slot->button, theme);
    GameObject* icon = nullptr;
    if (withText) {
        // The 52 units taken off are the 8 above the icon plus 44 left under it for the text. A
        // slot 126 high gets an icon of 74 by 74. A slot that carries text must therefore be
        // clearly higher than 52.
        const float side = size.y - 52.0f;
        icon = UiPlaced(&obj->transform(), "Icon", {0.5f, 1.0f}, {side, side}, {0.0f, -8.0f}, {0.5f, 1.0f});
        GameObject* text = UiBottomBand(&obj->transform(), "Description", 4.0f, 40.0f, 6.0f);
        slot->description = AddLabel(*text, "", theme.fontSize - 4.0f, theme.text);
    } else {
        // Without text the picture fills the slot less a margin of 8 on each side, so a colour
        // slot of 52 by 52 shows a swatch of 36 by 36.
        icon = UiStretched(&obj->transform(), "Icon", 8.0f, 8.0f, 8.0f, 8.0f);
    }
    slot->icon = icon->AddComponent<engine::Image>();
    // The icon covers most of the button, so it is kept out of pointer hits and leaves them to the
    // background.
    slot->icon->raycastTarget = false;
    // Slots start out disabled, so a grid shows no stale choice before its motor fills it.
    slot->Disable(kSlotPicture);
    return slot;
}

// A grid of `columns` × `rows` slots driven by a choice motor on `owner`.
ChoiceMotor* BuildGrid(GameObject& owner, engine::Transform* parent, const std::string& name, Vector2 anchor,
                       Vector2 position, int columns, int rows, Vector2 slotSize, float spacing, bool withText,
                       const ToolkitTheme& theme) {
    // There is one gap fewer than there are cells. The item grid, 4 by 2 cells of 150 by 126 with
    // gaps of 12, comes to 636 by 264; the colour row, 12 cells of 52 with gaps of 8, comes to 712
    // by 52. Both must fit the side panel, which is 800 wide.
    const Vector2 size{columns * slotSize.x + (columns - 1) * spacing, rows * slotSize.y + (rows - 1) * spacing};
    GameObject* grid = UiPlaced(parent, name, anchor, size, position);
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = slotSize;
    layout->spacing = {spacing, spacing};
    layout->columns = columns;
    // The motor lives on the owner, not on the grid. The scene puts two of them on the same root,
    // so a lookup by type could not tell them apart; callers must keep the returned pointer.
    auto* motor = owner.AddComponent<ChoiceMotor>();
    motor->ui.enableIcon = kSlotPicture;
    motor->ui.disableIcon = kSlotPicture;
    for (int i = 0; i < columns * rows; ++i)
        motor->ui.slotData.push_back(BuildSlot(&grid->transform(), i, slotSize, withText, theme));
    // Runs after the loop because the buttons to bind are those of the slots collected in
    // slotData, in index order.
    motor->BindSlotButtons();
    return motor;
}

}  // namespace

// Builds the widgets first, then hands them to one CustomizationMotor, which drives them from
// there on. The context must carry game data with its arena and customisation parts, as these are
// dereferenced unchecked; the localisation tables and the static components may be missing.
void BuildCustomizeScene(engine::Engine& e, const SceneContext& context) {
    const GameData& data = *context.data;
    const ToolkitTheme theme = SceneTheme();
    // Stays open until the function returns, so the closing motor->Init() still runs inside it.
    engine::Engine::BuildScope scope(e);
    StaticComponents* statics = StaticComponents::instance;

    BuildBackgroundCanvas(e, "Customise Background", data.arena->game.gameBackground, {0.05f, 0.07f, 0.14f, 1.0f});
    GameObject* screen = BuildToolkitCanvas(e, "Customise Screen", kScreenCanvasOrder);
    engine::Transform* s = &screen->transform();

    GameObject* root = e.CreateObject("Customise");
    auto* language = root->AddComponent<IdiomaConfig>();
    if (const SceneLocalisation* tables = data.localisation ? data.localisation->Scene(scenelist::kCustomizacao) : nullptr)
        language->Configure(*tables);
    language->idioma = IdiomaConfig::StoredLanguage();
    // A reference with no label comes back unchanged, so a missing "buy" entry shows the word
    // "buy" instead of an empty button. The lambda holds a plain pointer to the language
    // component; the motor that stores a copy of it sits on the same root object.
    auto translate = [language](const std::string& ref) -> std::string {
        const Traducao* label = language->FindLabel(ref);
        return label ? TextForIdioma(label->traducoes, language->GetLanguage()) : ref;
    };

    PlaceLabel(s, "Title", translate("customiseTitle"), {0.0f, 1.0f}, {520.0f, 50.0f}, {300.0f, -40.0f}, theme.titleSize,
               theme.title, TextAnchor::MiddleCenter, true);

    // The preview figure on the left.
    GameObject* figurePanel = UiPlaced(s, "Figure", {0.0f, 0.5f}, {360.0f, 540.0f}, {220.0f, -10.0f});
    AddPanel(*figurePanel, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    GameObject* figure = UiStretched(&figurePanel->transform(), "Preview", 24.0f, 70.0f, 24.0f, 24.0f);
    auto* preview = figure->AddComponent<CustomizeCharacterUI>();
    preview->raycastTarget = false;
    preview->bodySprite = data.customisation->bodySprite;
    // The figure wears one item for each of these four pairs of type and layer, the same pairs the
    // choice levels at the end of this function offer. A new layer has to be added in both places.
    preview->data = {{ItemType::Cloth, ItemLayer::Layer1},
                     {ItemType::Cloth, ItemLayer::Layer2},
                     {ItemType::Hair, ItemLayer::Layer1},
                     {ItemType::Hair, ItemLayer::Layer2}};

    // The price and the purchase under the figure.
    GameObject* priceRow = UiPlaced(&figurePanel->transform(), "Price", {0.5f, 0.0f}, {320.0f, 52.0f}, {0.0f, 36.0f});
    auto* coin = UiPlaced(&priceRow->transform(), "Coin", {0.0f, 0.5f}, {40.0f, 40.0f}, {24.0f, 0.0f})
                     ->AddComponent<engine::Image>("currency:yellow");
    coin->raycastTarget = false;
    engine::Text* price = PlaceLabel(&priceRow->transform(), "PriceText", "", {0.0f, 0.5f}, {110.0f, 40.0f},
                                     {104.0f, 0.0f}, theme.fontSize, theme.title, TextAnchor::MiddleLeft, true);
    // The click action is left empty here because the motor does not exist yet; OnClick attaches
    // it further down.
    ThemedButton buy = PlaceButton(&priceRow->transform(), "Buy", translate("buy"), {1.0f, 0.5f}, {140.0f, 48.0f},
                                   {-74.0f, 0.0f}, theme.confirm, theme, {});

    // The choice list and the colours on the right.
    GameObject* side = UiPlaced(s, "Choices", {1.0f, 0.5f}, {800.0f, 560.0f}, {-430.0f, -10.0f});
    AddPanel(*side, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    engine::Transform* sideT = &side->transform();
    engine::Text* hint = PlaceLabel(sideT, "Hint", "", {0.5f, 1.0f}, {740.0f, 40.0f}, {0.0f, -30.0f}, theme.fontSize,
                                    theme.text);
    // Created before the buttons so that the Back action can capture it. Its fields are still
    // unset at this point, which does no harm because the action runs on a click, after the wiring
    // below.
    auto* motor = root->AddComponent<CustomizationMotor>();
    ChoiceMotor* choice = BuildGrid(*root, sideT, "Items", {0.5f, 1.0f}, {0.0f, -176.0f}, 4, 2, {150.0f, 126.0f},
                                    12.0f, true, theme);
    ThemedButton previous = PlaceIconButton(sideT, "Previous", "icon:arrow-left", {0.0f, 1.0f}, 48.0f, {40.0f, -176.0f},
                                            theme, {});
    ThemedButton next = PlaceIconButton(sideT, "Next", "icon:arrow-right", {1.0f, 1.0f}, 48.0f, {-40.0f, -176.0f},
                                        theme, {});
    // Only the item grid gets page buttons, as a list of items can outgrow its 8 slots. The colour
    // row has none and shows up to 12 slots at a time.
    choice->BindPageButtons(previous.button, next.button);
    PlaceLabel(sideT, "ColoursCaption", translate("colours"), {0.5f, 0.0f}, {740.0f, 30.0f}, {0.0f, 200.0f},
               theme.fontSize - 2.0f, theme.muted);
    ChoiceMotor* colours =
        BuildGrid(*root, sideT, "Colours", {0.5f, 0.0f}, {0.0f, 130.0f}, 12, 1, {52.0f, 52.0f}, 8.0f, false, theme);
    ThemedButton back = PlaceButton(sideT, "Back", translate("back"), {0.0f, 0.0f}, {180.0f, 54.0f}, {120.0f, 48.0f},
                                    theme.neutral, theme, [motor] { motor->Back(); });
    // The action keeps the engine's address and runs long after this function has returned, so the
    // engine has to outlive the scene's buttons.
    PlaceButton(sideT, "Store", translate("store"), {1.0f, 0.0f}, {160.0f, 54.0f}, {-290.0f, 48.0f}, theme.neutral,
                theme, [ep = &e] { ep->LoadScene(scenelist::kLoja); });
    PlaceButton(sideT, "Menu", translate("menu"), {1.0f, 0.0f}, {160.0f, 54.0f}, {-110.0f, 48.0f}, theme.cancel, theme,
                [ep = &e] { ep->LoadScene(scenelist::kGame); });

    // The balances the prices are paid from.
    auto* hooks = root->AddComponent<FrameHook>();
    PlaceBalanceRow(s, -20.0f, 14.0f, hooks, theme);

    motor->_choice = choice;
    motor->_choiceColor = colours;
    // Without static components the motor gets a null database, and the scene is still built.
    motor->_database = statics ? statics->CustomDatabase : nullptr;
    motor->_characterUI = preview;
    motor->_purchaseHandler = root->AddComponent<GlobalPurchaseHandler>();
    // The values are matched to the fields by position, so this order must follow the declaration
    // of the motor's UI struct.
    motor->_ui = {back.button, buy.button, price, coin, hint};
    motor->translate = translate;
    // A purchase can fail after the scene has been left. The handle then yields null and the
    // message is dropped, where a raw pointer would dangle.
    motor->onShortBalance = [hint = engine::Handle<engine::Text>(hint), translate] {
        if (engine::Text* t = hint.get()) t->text = translate("purchaseFail");
    };
    OnClick(buy.button, [motor] { motor->Purchase(); });
    // Nothing is selected yet, so there is nothing to buy; the motor holds this button through _ui
    // and can switch it on later.
    buy.button->SetInteractable(false);

    // The authored levels: the two types, then each type's two layers.
    for (ItemType type : {ItemType::Hair, ItemType::Cloth}) {
        ItemChoiceObject entry;
        entry.Type = type;
        // The key is built from the enum's number, in the form "type.N", and the layer keys below
        // in the form "layer.N.M". Renumbering ItemType or ItemLayer would therefore detach these
        // labels from their translations.
        entry.description = "type." + std::to_string(static_cast<int>(type));
        entry.icon = type == ItemType::Hair ? "wear:hair1/1" : "wear:cloth1/1";
        motor->generalChoiceData.push_back(entry);
        ItemChoiceLayerData layers;
        layers.Type = type;
        for (ItemLayer layer : {ItemLayer::Layer1, ItemLayer::Layer2}) {
            ItemChoiceLayer l;
            l.Type = type;
            l.Layer = layer;
            l.description = "layer." + std::to_string(static_cast<int>(type)) + "." + std::to_string(static_cast<int>(layer));
            const char* kind = type == ItemType::Hair ? "hair" : "cloth";
            // Hair on Layer2 gives "wear:hair2/2" and cloth on Layer1 gives "wear:cloth1/2". The
            // type entries use the pictures ending in "/1", so the two levels do not show the same
            // icon.
            l.icon = std::string("wear:") + kind + (layer == ItemLayer::Layer1 ? "1" : "2") + "/2";
            layers.Data.push_back(l);
        }
        // One entry per type, pushed in the same order as generalChoiceData: hair first, then
        // cloth.
        motor->layerChoiceData.push_back(layers);
    }
    // Has to come last, since the widgets, the database, the translator and both choice levels
    // must be in place when the motor starts.
    motor->Init();
}

}  // namespace arena
