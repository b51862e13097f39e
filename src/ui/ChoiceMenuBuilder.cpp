// The object tree of a choice menu with paging.
#include <algorithm>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayoutGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

constexpr const char* kSlotPicture = "ui:panel";
constexpr float kTitleHeight = 74.0f;
constexpr float kPageLine = 34.0f;
constexpr float kButtonBar = 84.0f;
// Width kept free on each side of the grid, where the page arrows are placed.
constexpr float kSideMargin = 78.0f;
constexpr float kArrowSize = 52.0f;

// Makes one slot, with the picture above the text for a card and beside it otherwise. The index
// only names the object; the id used for selection comes from the slot's position in slotData.
ChoiceSlot* BuildSlot(engine::Transform* grid, int index, const ChoiceMenuOptions& o, const ToolkitTheme& theme) {
    GameObject* obj = UiChild(grid, "Slot " + std::to_string(index));
    auto* slot = obj->AddComponent<ChoiceSlot>();
    slot->background = obj->AddComponent<engine::Image>(kSlotPicture);
    slot->background->preserveAspect = false;
    slot->button = obj->AddComponent<engine::Button>();
    slot->button->targetGraphic = slot->background;
    slot->button->colors.disabled = {0.7f, 0.7f, 0.75f, 0.4f};
    AddButtonSound(*slot->button, theme);
    const float w = o.slotSize.x, h = o.slotSize.y;
    GameObject* icon = nullptr;
    GameObject* text = nullptr;
    if (o.style == ChoiceSlotStyle::Card) {
        // The 58 covers the 10 above the icon and the 6 and 42 of the text band. A slot of 120 by
        // 150 gets min(100, 92) = 92. The lower bound of 16 keeps the icon from vanishing or
        // turning negative in tiny slots.
        const float side = std::max(16.0f, std::min(w - 20.0f, h - 58.0f));
        icon = UiPlaced(&obj->transform(), "Icon", {0.5f, 1.0f}, {side, side}, {0.0f, -10.0f}, {0.5f, 1.0f});
        text = UiBottomBand(&obj->transform(), "Description", 6.0f, 42.0f, 8.0f);
    } else {
        // A height of 60 gives an icon of 44, with 8 free above and below. It ends at 8 + 44 = 52
        // and the text starts at 44 + 20 = 64.
        const float side = std::max(16.0f, h - 16.0f);
        icon = UiPlaced(&obj->transform(), "Icon", {0.0f, 0.5f}, {side, side}, {8.0f, 0.0f}, {0.0f, 0.5f});
        text = UiStretched(&obj->transform(), "Description", side + 20.0f, 4.0f, 12.0f, 4.0f);
    }
    slot->icon = icon->AddComponent<engine::Image>();
    // The icon lies over the button's picture and must not catch the clicks meant for it.
    slot->icon->raycastTarget = false;
    slot->description = AddLabel(*text, "", theme.fontSize - 3.0f, theme.text,
                                 o.style == ChoiceSlotStyle::Card ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft);
    // Starts as a slot without an entry; drawing a page enables the ones it fills.
    slot->Disable(kSlotPicture);
    return slot;
}

}  // namespace

ChoiceMenu* BuildChoiceMenu(engine::Transform* parent, const ToolkitTheme& theme, const ChoiceMenuOptions& o) {
    engine::Engine& e = parent ? parent->gameObject().engine() : engine::Engine::Current();
    engine::Engine::BuildScope scope(e);
    // At least one slot is made; a count of 0 would also give the grid a negative size through the
    // spacing term.
    const int columns = std::max(1, o.columns), rows = std::max(1, o.rows);
    const float gridW = columns * o.slotSize.x + (columns - 1) * o.slotSpacing;
    const float gridH = rows * o.slotSize.y + (rows - 1) * o.slotSpacing;
    // Three columns and two rows of 100 by 120 slots with spacing 10 give a grid of 320 by 250,
    // and so a window of 320 + 156 = 476 by 74 + 250 + 34 + 84 = 442.
    const Vector2 size{gridW + 2.0f * kSideMargin, kTitleHeight + gridH + kPageLine + kButtonBar};
    WindowFrame f = BuildWindowFrame(parent, "Choice Menu", size, o.placement, theme);
    engine::Transform* w = &f.window->transform();
    auto* menu = f.root->AddComponent<ChoiceMenu>();
    menu->_animation = f.animation;
    menu->windowParam = f.param;

    menu->_ui.tittle_text = AddLabel(*UiTopBand(w, "Title", 14.0f, 44.0f, 24.0f), o.title, theme.titleSize, theme.title,
                                     TextAnchor::MiddleCenter, true);
    auto* divider = UiTopBand(w, "Divider", 62.0f, 2.0f, 40.0f)->AddComponent<engine::Image>(theme.panelOutline);
    divider->raycastTarget = false;

    GameObject* grid = UiPlaced(w, "Slots", {0.5f, 1.0f}, {gridW, gridH}, {0.0f, -kTitleHeight}, {0.5f, 1.0f});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = o.slotSize;
    layout->spacing = {o.slotSpacing, o.slotSpacing};
    layout->columns = columns;
    menu->ui.enableIcon = kSlotPicture;
    menu->ui.disableIcon = kSlotPicture;
    for (int i = 0; i < columns * rows; ++i) menu->ui.slotData.push_back(BuildSlot(&grid->transform(), i, o, theme));

    // Halfway down the grid, measured downwards from the window's top edge.
    const float arrowY = -(kTitleHeight + gridH * 0.5f);
    ThemedButton back = MakeIconButton(w, "Previous", "icon:arrow-left", kArrowSize, theme);
    back.object->GetComponent<engine::UIRect>()->Place({0.0f, 1.0f}, {kArrowSize, kArrowSize}, {kSideMargin * 0.5f, arrowY});
    ThemedButton next = MakeIconButton(w, "Next", "icon:arrow-right", kArrowSize, theme);
    next.object->GetComponent<engine::UIRect>()->Place({1.0f, 1.0f}, {kArrowSize, kArrowSize}, {-kSideMargin * 0.5f, arrowY});
    menu->ui.pageText = AddLabel(*UiTopBand(w, "Page", kTitleHeight + gridH + 4.0f, 28.0f, 24.0f), "1/1",
                                 theme.fontSize - 4.0f, theme.muted);

    const ButtonBar buttons = MakeButtonBar(w, "Close", "Apply", 180.0f, theme);
    menu->_ui.closeButton = buttons.dismiss;
    menu->_ui.applyButton = buttons.accept;

    // Binding comes after the slots and buttons are in place: the slot and menu bindings happen
    // only once, so a control added later would stay unconnected.
    menu->BindSlotButtons();
    menu->BindPageButtons(back.button, next.button);
    menu->BindMenuButtons();
    // Without actions both buttons start unusable and, by default, hidden. The actions are copied,
    // so a temporary is enough.
    menu->Configure(ChoiceMenuData(nullptr, nullptr));
    return menu;
}

}  // namespace arena
