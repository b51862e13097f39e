// The store's windows: the upgrade store, the shared item window, the video coin menu with its
// notices, and the options menu.
#include "arena/ArenaData.hpp"
#include "arena/Others.hpp"
#include "core/GameData.hpp"
#include "core/StaticComponents.hpp"
#include "economy/CharacterStore.hpp"
#include "economy/RewardedVideo.hpp"
#include "economy/StoreData.hpp"
#include "economy/StoreWindows.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "remote/MatchSetup.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/StoreParts.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// Wraps a raw pointer in a Handle with the type deduced, which keeps the hooks' capture lists
// short. The hooks test get() before they write through such a handle, so a widget whose handle
// yields null is skipped.
template <class T>
engine::Handle<T> H(T* p) {
    return engine::Handle<T>(p);
}

/// A price: the currency (or video) icon and the amount, right of a caption.
struct PriceView {
    engine::Image* icon = nullptr;
    engine::Text* value = nullptr;
};

// Builds the box once with an empty amount and hands back the two widgets that change later. The
// icon is set by ShowPrice, so a caller keeps the returned PriceView and passes it on from its
// hook.
PriceView PlacePrice(engine::Transform* parent, Vector2 anchor, Vector2 position, const ToolkitTheme& theme) {
    PriceView v;
    GameObject* box = UiPlaced(parent, "Price", anchor, {160.0f, 40.0f}, position);
    v.icon = UiPlaced(&box->transform(), "Currency", {0.0f, 0.5f}, {32.0f, 32.0f}, {20.0f, 0.0f})
                 ->AddComponent<engine::Image>();
    v.icon->raycastTarget = false;
    v.value = AddLabel(*UiStretched(&box->transform(), "Amount", 44.0f, 0.0f, 0.0f, 0.0f), "", 24.0f, theme.text,
                       TextAnchor::MiddleLeft, true);
    return v;
}

// Writes the current price into a view made by PlacePrice; a default PriceView holds two nulls and
// is left alone. An empty icon name sets the image's alpha to 0 so that no blank picture shows,
// and the next non-empty name brings it back to 1.
void ShowPrice(const PriceView& v, const std::string& icon, const std::string& amount) {
    if (v.icon) {
        v.icon->SetSprite(icon);
        v.icon->color.a = icon.empty() ? 0.0f : 1.0f;
    }
    if (v.value) v.value->text = amount;
}

}  // namespace

// ---------------------------------------------------------------- upgrades

UpgradeStore* BuildUpgradeWindow(GameObject& root, const StoreCanvases& c, CharacterStore* store,
                                 AnimatedWindow*& window) {
    // The buttons built here only call into the UpgradeStore component; none of them touches a
    // label. What the player sees is copied from the component's fields by the hook at the end, so
    // a new display element needs a line there as well.
    const ToolkitTheme& theme = c.theme;
    const StoreTexts& T = c.texts;
    SceneWindow w = BuildSceneWindow(c.windows, "Upgrade Window", T("upgrades"), {760.0f, 470.0f}, theme);
    window = w.window;
    auto* upgrades = root.AddComponent<UpgradeStore>();
    upgrades->_purchaseHandler = c.purchase;
    upgrades->_characterStore = store;
    engine::Transform* p = &w.panel->transform();
    const std::vector<const Upgrade*> all = upgrades->Database();
    // Button i reports its position in this list to OnChoice, not the upgrade itself, so the order
    // used here and the order OnChoice counts in have to agree.
    for (size_t i = 0; i < all.size(); ++i) {
        // Fills two columns row by row. For i = 3 this gives col 1 and row 1, so the button lands
        // at x = 105 + 170 = 275 and y = -96 - 54 = -150.
        const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        ThemedButton b = PlaceButton(p, "Upgrade " + all[i]->Name, T("attr" + std::to_string(static_cast<int>(all[i]->Type))),
                                     {0.0f, 1.0f}, {160.0f, 46.0f},
                                     {105.0f + 170.0f * static_cast<float>(col), -96.0f - 54.0f * static_cast<float>(row)},
                                     theme.neutral, theme, [upgrades, i] { upgrades->OnChoice(static_cast<int>(i)); });
        b.label->fontSize = 18.0f;
    }
    engine::Text* name = PlaceLabel(p, "UpgradeName", T("chooseUpgrade"), {1.0f, 1.0f}, {330.0f, 36.0f},
                                    {-195.0f, -96.0f}, 24.0f, theme.title, TextAnchor::MiddleCenter, true);
    // The level bar: one segment per step.
    constexpr int kMaxSegments = 10;
    std::vector<engine::Image*> segments;
    // Creates the full set of segments up front, at a pitch of 31 for a width of 26, which leaves
    // gaps of 5. The hook later picks how many are visible, so changing the selection creates no
    // objects. An upgrade with more than ten steps fills the ten segments, while the level text
    // still gives its real count.
    for (int k = 0; k < kMaxSegments; ++k) {
        auto* seg = UiPlaced(p, "Level " + std::to_string(k), {1.0f, 1.0f}, {26.0f, 22.0f},
                             {-338.0f + 31.0f * static_cast<float>(k), -150.0f})
                        ->AddComponent<engine::Image>(engine::Color{1, 1, 1, 0.1f});
        seg->raycastTarget = false;
        segments.push_back(seg);
    }
    engine::Text* level = PlaceLabel(p, "LevelText", "", {1.0f, 1.0f}, {330.0f, 30.0f}, {-195.0f, -190.0f}, 20.0f,
                                     theme.text);
    PriceView price = PlacePrice(p, {1.0f, 1.0f}, {-250.0f, -245.0f}, theme);
    ThemedButton buy = PlaceButton(p, "BuyUpgrade", T("buy"), {1.0f, 1.0f}, {150.0f, 50.0f}, {-100.0f, -245.0f},
                                   theme.confirm, theme, [upgrades] { upgrades->Purchase(); });
    // Reset is handed to Close as its callback instead of being called here, so the selection is
    // cleared when the window runs that callback and not at the press itself.
    PlaceButton(p, "Close", T("close"), {0.5f, 0.0f}, {200.0f, 50.0f}, {0.0f, 44.0f}, theme.cancel, theme,
                [window = w.window, upgrades] { window->Close([upgrades] { upgrades->Reset(); }); });
    // Captures copies, because the theme, texts and canvases are references that belong to the
    // caller and this closure is kept after the function returns. The texts object T is copied
    // whole for that reason.
    c.hooks->Add([upgrades, T, name = H(name), level = H(level), price, buy = H(buy.button), segments] {
        if (engine::Text* t = name.get())
            t->text = upgrades->selectedUpgrade ? T("attr" + std::to_string(static_cast<int>(upgrades->selectedUpgrade->Type)))
                                                : T("chooseUpgrade");
        if (engine::Text* t = level.get()) {
            // Three cases, tested in this order: nothing selected clears the text, a complete
            // upgrade shows the word for it, and otherwise barLevel 3 of 5 steps reads as the
            // level caption followed by "3/5".
            if (!upgrades->selectedUpgrade)
                t->text.clear();
            else if (upgrades->complete)
                t->text = T("complete");
            else
                t->text = T("level") + " " + std::to_string(upgrades->barLevel) + "/" + std::to_string(upgrades->steps);
        }
        for (size_t k = 0; k < segments.size(); ++k) {
            engine::Image* seg = segments[k];
            // With steps = 5 and barLevel = 3, segments 0 to 2 are filled, 3 and 4 are faint, and
            // 5 to 9 get alpha 0. Without a selection each segment is hidden, whatever steps still
            // holds.
            const bool exists = static_cast<int>(k) < upgrades->steps && upgrades->selectedUpgrade;
            const bool filled = exists && static_cast<int>(k) < upgrades->barLevel;
            seg->color = !exists ? engine::Color{1, 1, 1, 0.0f}
                         : filled ? (upgrades->complete ? engine::Color{0.3f, 0.85f, 0.5f, 1.0f}
                                                         : engine::Color{0.98f, 0.75f, 0.3f, 1.0f})
                                  : engine::Color{1, 1, 1, 0.15f};
        }
        ShowPrice(price, upgrades->purchaseIcon, upgrades->purchasePrice);
        if (engine::Button* b = buy.get()) b->interactable = upgrades->purchaseInteractable;
    });
    return upgrades;
}

// ---------------------------------------------------------------- the item window

GlobalInventoryManager* BuildInventoryWindow(GameObject& root, const StoreCanvases& c, CharacterStore* store,
                                             AnimatedWindow*& window) {
    // One window serves several sellers. The seller field of the inventory component decides the
    // title and the quantity caption, so whoever opens the window configures the component first,
    // as the options menu does for colors.
    const ToolkitTheme& theme = c.theme;
    const StoreTexts& T = c.texts;
    SceneWindow w = BuildSceneWindow(c.windows, "Item Window", T("items"), {800.0f, 500.0f}, theme);
    window = w.window;
    auto* inventory = root.AddComponent<GlobalInventoryManager>();
    inventory->_purchaseHandler = c.purchase;
    inventory->_characterStore = store;
    // A borrowed pointer: c.data keeps the ownership, so it has to outlive the inventory's use of
    // it.
    inventory->store = c.data->store.get();
    inventory->language = c.texts.idioma;
    // Builds a StoreItem from four fields of each match item, in the match data's order.
    for (const ItemProperty& item : c.data->match->items) {
        StoreItem s;
        s.id = item.id;
        s.name = item.name;
        s.description = item.description;
        s.icon = item.icon;
        inventory->arenaItems.push_back(std::move(s));
    }
    for (const ColorProps& color : c.data->arena->others.colorProps) inventory->colorTable.push_back(color.color);
    // Captures the window pointer itself, since w is a local that is gone when the inventory calls
    // this.
    inventory->close = [window = w.window] { window->Close({}); };
    engine::Transform* p = &w.panel->transform();
    constexpr int kSlots = 6;
    std::vector<ThemedButton> slots;
    // Makes a fixed set of six rows with empty captions; the hook names and shows them. Each row
    // passes its number to ConfigurePurchaseItem, and the hook labels row i from data[i], so both
    // must keep counting from the same start. Entries past the sixth get no row.
    for (int i = 0; i < kSlots; ++i) {
        ThemedButton b = PlaceButton(p, "Slot " + std::to_string(i), "", {0.0f, 1.0f}, {260.0f, 50.0f},
                                     {160.0f, -96.0f - 58.0f * static_cast<float>(i)}, theme.neutral, theme,
                                     [inventory, i] { inventory->ConfigurePurchaseItem(i); });
        b.label->fontSize = 19.0f;
        slots.push_back(b);
    }
    auto* icon = UiPlaced(p, "ItemIcon", {1.0f, 1.0f}, {96.0f, 96.0f}, {-250.0f, -130.0f})->AddComponent<engine::Image>();
    icon->raycastTarget = false;
    engine::Text* name = PlaceLabel(p, "ItemName", "", {1.0f, 1.0f}, {440.0f, 34.0f}, {-250.0f, -200.0f}, 24.0f,
                                    theme.title, TextAnchor::MiddleCenter, true);
    engine::Text* description = PlaceLabel(p, "ItemDescription", "", {1.0f, 1.0f}, {440.0f, 60.0f},
                                           {-250.0f, -248.0f}, 19.0f, theme.text);
    engine::Text* quantity = PlaceLabel(p, "ItemQuantity", "", {1.0f, 1.0f}, {440.0f, 28.0f}, {-250.0f, -292.0f},
                                        19.0f, theme.muted);
    PriceView price = PlacePrice(p, {1.0f, 1.0f}, {-330.0f, -345.0f}, theme);
    ThemedButton buy = PlaceButton(p, "BuyItem", T("buy"), {1.0f, 1.0f}, {150.0f, 50.0f}, {-160.0f, -345.0f},
                                   theme.confirm, theme, [inventory] { inventory->Purchase(); });
    PlaceButton(p, "Close", T("close"), {0.5f, 0.0f}, {200.0f, 50.0f}, {0.0f, 44.0f}, theme.cancel, theme,
                [window = w.window] { window->Close({}); });
    c.hooks->Add([inventory, T, slots, title = H(w.title), icon = H(icon), name = H(name),
                  description = H(description), quantity = H(quantity), price, buy = H(buy.button)] {
        // Colors and Exchange have titles of their own; any other seller falls through to the
        // general items title.
        if (engine::Text* t = title.get())
            t->text = inventory->seller == InventorySeller::Colors     ? T("colors")
                      : inventory->seller == InventorySeller::Exchange ? T("exchange")
                                                                       : T("items");
        // With four entries, rows 0 to 3 are active and rows 4 and 5 are switched off. SetActive
        // is called just when the state differs, and data[i] is read only when has is true, which
        // keeps the index in range.
        for (size_t i = 0; i < slots.size(); ++i) {
            const bool has = i < inventory->data.size();
            if (slots[i].object->activeSelf() != has) slots[i].object->SetActive(has);
            if (has) slots[i].label->text = inventory->data[i].name;
        }
        // Runs before the detail fields below are read, so that whatever it changes in them is
        // displayed in the same pass. Moved further down, it would leave the old values on screen
        // until the next pass.
        inventory->Refresh();
        // A negative index means that no item is chosen: the image is made transparent, the name
        // becomes a prompt and the quantity is cleared.
        const bool chosen = inventory->selectedItemIndex >= 0;
        if (engine::Image* i = icon.get()) {
            i->SetSprite(inventory->icon);
            i->color.a = chosen ? 1.0f : 0.0f;
        }
        if (engine::Text* t = name.get()) t->text = chosen ? inventory->name : T("chooseItem");
        if (engine::Text* t = description.get()) {
            t->text = inventory->description;
            // Falls back to white explicitly, because the label would otherwise keep the color of
            // the last entry that set overrideColor.
            t->color = inventory->overrideColor ? inventory->descriptionColor : engine::Color::White();
        }
        if (engine::Text* t = quantity.get()) {
            // An empty quantity removes the caption too, so no lone word is left behind. For an
            // exchange with quantity "50" the line is the "receive" text, a space and 50.
            if (!chosen || inventory->quantity.empty())
                t->text.clear();
            else
                t->text = (inventory->seller == InventorySeller::Exchange ? T("receive") : T("quantity")) + " " +
                          inventory->quantity;
        }
        ShowPrice(price, inventory->currencyIcon, inventory->currencyValue);
        if (engine::Button* b = buy.get()) b->interactable = inventory->purchaseInteractable;
    });
    return inventory;
}

// ---------------------------------------------------------------- the video coin menu

AdvertisingMenu* BuildCoinMenu(GameObject& root, const StoreCanvases& c) {
    const ToolkitTheme& theme = c.theme;
    const StoreTexts& T = c.texts;
    SceneWindow w = BuildSceneWindow(c.windows, "Coin Menu", T("rewardVideo"), {620.0f, 420.0f}, theme);
    auto* menu = root.AddComponent<AdvertisingMenu>();
    // Without store data the menu keeps the list it was created with. The button loop below runs
    // over menu->data, so it follows either case, and this assignment has to come before it.
    if (c.data->store) menu->data = c.data->store->coinMenu;
    engine::Transform* p = &w.panel->transform();
    for (size_t i = 0; i < menu->data.size(); ++i) {
        const CoinChoiceObject& entry = menu->data[i];
        // Two columns placed around the panel's centre: i = 3 gives col 1 and row 1, hence x =
        // -135 + 270 = 135 and y = -120 - 90 = -210.
        const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        ThemedButton b = PlaceButton(p, "Coins " + std::to_string(i), entry.descriptionText.In(T.idioma), {0.5f, 1.0f},
                                     {250.0f, 76.0f},
                                     {-135.0f + 270.0f * static_cast<float>(col), -120.0f - 90.0f * static_cast<float>(row)},
                                     theme.neutral, theme, [menu, i] { menu->OnSelect(static_cast<int>(i)); });
        // The icon and the caption below are taken out of raycasts, so that a press on them is
        // left to the button they lie on.
        UiPlaced(&b.object->transform(), "Icon", {0.0f, 0.5f}, {40.0f, 40.0f}, {32.0f, 0.0f})
            ->AddComponent<engine::Image>(entry.icon)
            ->raycastTarget = false;
        b.label->fontSize = 21.0f;
        PlaceLabel(&b.object->transform(), "PerVideo", T("perVideo"), {0.5f, 0.0f}, {200.0f, 22.0f}, {20.0f, 14.0f},
                   15.0f, theme.muted)
            ->raycastTarget = false;
    }
    PlaceButton(p, "Close", T("close"), {0.5f, 0.0f}, {200.0f, 50.0f}, {0.0f, 44.0f}, theme.cancel, theme,
                [window = w.window] { window->Close({}); });
    AnimatedWindow* window = w.window;
    NoticeMotor* notice = c.notice;
    menu->openMenu = [window] { window->Open({}); };
    // Tells whether the shared notice currently shows the video confirmation. It lives on the heap
    // because the two menu callbacks, the cancel action and the hook all use the same flag after
    // this function has returned.
    auto confirmOpen = std::make_shared<bool>(false);
    menu->openConfirmation = [window, notice, menu, T, confirmOpen](const CoinChoiceObject& entry) {
        // The notice is filled and opened from the menu's close callback, so the two follow each
        // other. The entry is captured by copy, since the reference passed in need not last until
        // that callback runs.
        window->Close([notice, menu, window, T, entry, confirmOpen] {
            notice->ConfigureTittle(T("rewardVideo"));
            notice->Configure(T("watchCoins") + "\n+" + entry.descriptionText.In(T.idioma),
                              [notice, window, confirmOpen] {
                                  *confirmOpen = false;
                                  // Backing out closes the notice and reopens the coin menu. The
                                  // flag is cleared before that, so the hook no longer steers the
                                  // button.
                                  notice->Close([window] { window->Open({}); });
                              },
                              [menu, notice] {
                                  // When Confirm() returns false the notice stays open with its
                                  // button disabled. When it returns true nothing is closed here;
                                  // the notice is closed by openPrize.
                                  if (!menu->Confirm()) notice->EnableConfirmButton(false);
                              });
            *confirmOpen = true;
            // Sets the button before the notice opens, as the notice is reused and may carry the
            // state of an earlier showing. The hook keeps it current from then on.
            notice->EnableConfirmButton(RewardedVideo::IsRewardLoaded());
            notice->Open({});
        });
    };
    menu->openPrize = [notice, window, T, confirmOpen](const CoinChoiceObject& entry) {
        *confirmOpen = false;
        // The flag is already false at this point, which matters: otherwise the hook would disable
        // the prize's button whenever no further video is loaded. The same notice is then closed,
        // refilled and opened again.
        notice->Close([notice, window, T, entry] {
            notice->ConfigureTittle(T("prize"));
            // The first action is left empty, since a prize has nothing to cancel; the second
            // closes the notice and returns to the coin menu.
            notice->Configure(T("congrats") + "\n+" + entry.descriptionText.In(T.idioma), {}, [notice, window] {
                notice->Close([window] { window->Open({}); });
            });
            // Needed because the confirmation may have left the button disabled, and it is the one
            // that leads back to the menu.
            notice->EnableConfirmButton(true);
            notice->Open({});
        });
    };
    // The confirmation's button follows the video's readiness.
    c.hooks->Add([notice, confirmOpen] {
        // Both tests are needed: the flag keeps the hook away from other uses of the notice, and
        // IsOpen() limits it to the time the notice is up.
        if (*confirmOpen && notice->IsOpen()) notice->EnableConfirmButton(RewardedVideo::IsRewardLoaded());
    });
    return menu;
}

// ---------------------------------------------------------------- options

AnimatedWindow* BuildOptionsMenu(GameObject&, const StoreCanvases& c, GlobalInventoryManager* inventory,
                                 AnimatedWindow* inventoryWindow, std::function<void()> changeName) {
    const ToolkitTheme& theme = c.theme;
    const StoreTexts& T = c.texts;
    SceneWindow w = BuildSceneWindow(c.windows, "Options Menu", T("options"), {420.0f, 320.0f}, theme);
    engine::Transform* p = &w.panel->transform();
    AnimatedWindow* window = w.window;
    PlaceButton(p, "Color", T("color"), {0.5f, 1.0f}, {300.0f, 54.0f}, {0.0f, -105.0f}, theme.neutral, theme,
                [window, inventory, inventoryWindow] {
                    // The options window closes first, and its callback sets the seller before
                    // opening the shared item window, so that window does not open on the seller
                    // used last.
                    window->Close([inventory, inventoryWindow] {
                        inventory->Configure(InventorySeller::Colors);
                        inventoryWindow->Open({});
                    });
                });
    PlaceButton(p, "ChangeName", T("changeName"), {0.5f, 1.0f}, {300.0f, 54.0f}, {0.0f, -170.0f}, theme.neutral, theme,
                [window, changeName] {
                    window->Close([changeName] {
                        // An empty std::function throws when called, so a caller that passes no
                        // action gets a button that just closes the window.
                        if (changeName) changeName();
                    });
                });
    PlaceButton(p, "Close", T("close"), {0.5f, 0.0f}, {200.0f, 50.0f}, {0.0f, 44.0f}, theme.cancel, theme,
                [window] { window->Close({}); });
    return window;
}

}  // namespace arena
