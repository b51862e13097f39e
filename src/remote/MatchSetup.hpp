#pragma once
// Setting up the arena's match side: its authored data, the registry services it adds, the gadget
// template, and the arena scene's match objects with their references, as an editor would set them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arena/ItemData.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"
#include "remote/KillProps.hpp"

namespace engine {
class Engine;
class GameObject;
class CanvasGroup;
}  // namespace engine

namespace arena {

class ScoreManager;
class RankingCharacter;
class PlayerItem;
class Propaganda;
class ArenaComponents;
class ArenaConfig;
class ArenaMatch;
class HUD;
class HUDItem;
class MatchConfigurationUI;
class DefeatController;
class DefeatEnemyController;
class PauseArena;
class ArenaNotice;

/// The authored data of the match side: kill rewards and score badges (data/gadgets.json), the
/// item catalogue (data/items.json), the advertising network and its icon (data/ads.json).
struct ArenaMatchData {
    KillRewards killRewards;
    std::vector<std::string> scoreBadges;
    std::vector<ItemProperty> items;
    engine::AdNetworkSettings ads;
    std::string advertisingIcon;
};

/// Loads the three files of `dataDir`; throws engine::DataError for the first fault.
std::shared_ptr<const ArenaMatchData> LoadArenaMatchData(const std::filesystem::path& dataDir);

/// The long-lived services the match side adds to the registry object.
struct MatchServices {
    ScoreManager* scores = nullptr;
    RankingCharacter* ranking = nullptr;
    PlayerItem* items = nullptr;
    engine::SimulatedAdNetwork* adNetwork = nullptr;
    Propaganda* propaganda = nullptr;
};

/// Adds the score service (with the badge pictures), the run's kill and death counters, the item
/// counts (one per catalogue item), the simulated advertising network and the advertising component
/// to the registry object, and sets the registry's `ScoreManager`, `ranking`, `itemInfo` and
/// `propaganda` when the object carries the registry.
MatchServices AttachMatchServices(engine::GameObject& registryObject, const ArenaMatchData& data);

/// Template name of an arena pick-up (the name the game server creates it under).
inline constexpr const char* kGadgetTemplate = "Gadget";

/// Builds a pick-up: root "Gadget" on layer 14 with the multi-tag "Gadget", a trigger circle, its
/// picture, a network view and GadgetConfig.
engine::GameObject* BuildGadget(engine::Engine& engine);
/// Registers the pick-up template.
void RegisterRemoteTemplates(engine::Engine& engine);

/// The arena scene's match objects.
struct ArenaMatchParts {
    ArenaConfig* arenaConfig = nullptr;
    ArenaMatch* match = nullptr;
    HUD* hud = nullptr;
    MatchConfigurationUI* matchUI = nullptr;
    HUDItem* hudItem = nullptr;
    DefeatController* defeatController = nullptr;
    DefeatEnemyController* defeatEnemyController = nullptr;
    PauseArena* pauseArena = nullptr;
    ArenaNotice* defeatNotice = nullptr;
    ArenaNotice* pauseNotice = nullptr;
    /// Screen 0 (start, respawn and death) and screen 1 (game HUD).
    engine::CanvasGroup* startScreen = nullptr;
    engine::CanvasGroup* gameScreen = nullptr;
    engine::GameObject* teamHUD = nullptr;
};

/// Builds the match objects of the arena scene — the rules and screens, the match registration for
/// online play, both HUDs, the item bar (one button per item), the kill banner with the kill
/// rewards, the defeat screen and the pause dialog with their notices — and sets the matching
/// fields of `registry`. The scene still binds the controls to the bindings and handlers.
ArenaMatchParts BuildArenaMatch(engine::Engine& engine, ArenaComponents& registry, const ArenaMatchData& data);

}  // namespace arena
