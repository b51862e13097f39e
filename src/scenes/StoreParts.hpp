#pragma once
// The parts of the store scene "Loja": its canvases, its texts in the chosen language, and the
// builders of its windows (upgrades, the shared item window, the video coin menu, the options).
#include <functional>
#include <string>

#include "ui/ToolkitTheme.hpp"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace arena {

struct GameData;
class CharacterStore;
class FrameHook;
class GlobalInventoryManager;
class GlobalPurchaseHandler;
class IdiomaConfig;
class NoticeMotor;
class UpgradeStore;
class AdvertisingMenu;
class AnimatedWindow;

/// The scene's texts in the language it was built in.
struct StoreTexts {
    IdiomaConfig* language = nullptr;
    int idioma = 0;
    /// The label `ref` of the store's table in the scene's language ("?" + ref when missing).
    std::string operator()(const std::string& ref) const;
};

/// Where the store's parts go and what they share.
struct StoreCanvases {
    engine::Transform* screen = nullptr;
    engine::Transform* windows = nullptr;
    NoticeMotor* notice = nullptr;
    FrameHook* hooks = nullptr;
    GlobalPurchaseHandler* purchase = nullptr;
    const GameData* data = nullptr;
    StoreTexts texts;
    ToolkitTheme theme;
};

/// The upgrade window over `store`.
UpgradeStore* BuildUpgradeWindow(engine::GameObject& root, const StoreCanvases& c, CharacterStore* store,
                                 AnimatedWindow*& window);
/// The shared item window (arena items, colours, exchange).
GlobalInventoryManager* BuildInventoryWindow(engine::GameObject& root, const StoreCanvases& c, CharacterStore* store,
                                             AnimatedWindow*& window);
/// The video coin menu with its confirmation and prize notices.
AdvertisingMenu* BuildCoinMenu(engine::GameObject& root, const StoreCanvases& c);
/// The options menu ("Color", "Change name").
AnimatedWindow* BuildOptionsMenu(engine::GameObject& root, const StoreCanvases& c, GlobalInventoryManager* inventory,
                                 AnimatedWindow* inventoryWindow, std::function<void()> changeName);

/// The balances of every currency (icon and amount) in a row whose right end is at `rightEnd` from
/// the top-right corner of `parent`, refreshed every frame by `hooks` (the main menu's display).
void PlaceBalanceRow(engine::Transform* parent, float rightEnd, float top, FrameHook* hooks, const ToolkitTheme& theme);

/// The game's own ads on screen: the banner strip, the interstitial and the rewarded video panels
/// (a countdown and a close button; closing a video early grants nothing). Built once, with the
/// registry, on a canvas above everything.
void BuildAdOverlay(engine::GameObject& registryObject, const GameData& data);

}  // namespace arena
