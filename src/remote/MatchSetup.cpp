/*
 * Loads the match data from disk and wires it into components at two levels: services on the
 * long-lived registry object, and the canvas tree of one arena scene. Data is read once into a
 * shared read-only record, which both builders then take by reference. Gadgets are built
 * separately, through a template registered under their name. The structures returned hold plain
 * pointers to the components that the engine objects carry.
 */
#include "remote/MatchSetup.hpp"

#include "arena/ArenaConfig.hpp"
#include "arena/ArenaNotice.hpp"
#include "arena/HUD.hpp"
#include "arena/HUDItem.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "economy/PlayerItem.hpp"
#include "economy/Propaganda.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/json/Json.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "remote/ArenaMatch.hpp"
#include "remote/DefeatController.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "remote/GadgetConfig.hpp"
#include "remote/PauseArena.hpp"

namespace arena {
namespace {

/// Radius of a pick-up's trigger.
constexpr float kGadgetRadius = 0.2f;

// The parent must not be null, since its transform is taken unchecked.
engine::GameObject* Child(engine::Engine& e, engine::GameObject* parent, const char* name) {
    engine::GameObject* go = e.CreateObject(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}

/// The local fighter's "RequestUseItem": only a live local fighter with a connection sends it.
bool SendLocalFighterUseItem(int itemID) {
    // Any missing link (registry, input, fighter, endpoint) or a dead fighter gives false without
    // sending; otherwise the result is that of Send. BuildArenaMatch hands this function to the
    // item bar, which so needs no knowledge of the fighter.
    ArenaComponents* arena = ArenaComponents::instance;
    PlayerInstance* fighter = arena && arena->GlobalInput ? arena->GlobalInput->Instance() : nullptr;
    RPCS* endpoint = fighter && !fighter->Dead ? fighter->NetworkPlayer() : nullptr;
    return endpoint && endpoint->Send("RequestUseItem", itemID);
}
}  // namespace

// An exception from any of the readers leaves the function before the return, so a caller gets
// either the complete record or none.
std::shared_ptr<const ArenaMatchData> LoadArenaMatchData(const std::filesystem::path& dataDir) {
    auto data = std::make_shared<ArenaMatchData>();
    {
        const std::filesystem::path file = dataDir / "gadgets.json";
        const engine::Json doc = engine::LoadJsonFile(file);
        // The reader gets the bare file name, so its messages say "gadgets.json" and not the whole
        // path. The document is a named local because the reader works on it for the rest of the
        // block.
        engine::JsonReader root(doc, file.filename().string());
        root.RequireObject();
        data->killRewards = ReadKillRewards(root.At("killRewards"));
        for (const auto& badge : root.Array("scoreBadges")) data->scoreBadges.push_back(badge.AsString());
        // Failing on the node itself lets the error point at "scoreBadges"; an empty list [] ends
        // up here, since the loop above then adds nothing.
        if (data->scoreBadges.empty()) root.At("scoreBadges").Fail("at least one badge picture");
    }
    data->items = LoadItemCatalogue(dataDir / "items.json");
    {
        const std::filesystem::path file = dataDir / "ads.json";
        // The same file is read twice: the engine's loader takes the network settings, and the
        // game then takes its own "advertisingIcon", which may be absent and becomes an empty
        // text.
        data->ads = engine::LoadAdNetworkSettings(file);
        const engine::Json doc = engine::LoadJsonFile(file);
        data->advertisingIcon = engine::JsonReader(doc, file.filename().string()).String("advertisingIcon", "");
    }
    return data;
}

MatchServices AttachMatchServices(engine::GameObject& registryObject, const ArenaMatchData& data) {
    // Opened before the first component is added and closed on return, so the whole group is built
    // within one scope.
    engine::Engine::BuildScope scope(registryObject.engine());
    MatchServices s;
    s.scores = registryObject.AddComponent<ScoreManager>();
    s.scores->iconData = data.scoreBadges;
    s.ranking = registryObject.AddComponent<RankingCharacter>();
    s.items = registryObject.AddComponent<PlayerItem>();
    // One count per catalogue entry, the same size BuildArenaMatch gives the item buttons: a
    // catalogue of 5 gives 5 counts and 5 buttons. Keep the two in step.
    s.items->SetItemCount(data.items.size());
    s.adNetwork = registryObject.AddComponent<engine::SimulatedAdNetwork>();
    s.adNetwork->settings = data.ads;
    s.propaganda = registryObject.AddComponent<Propaganda>();
    s.propaganda->advertisingIcon = data.advertisingIcon;
    // Without a registry component the services still exist and are returned; they are then
    // reachable through the returned structure and not through the registry.
    if (StaticComponents* registry = registryObject.GetComponent<StaticComponents>()) {
        registry->ScoreManager = s.scores;
        registry->ranking = s.ranking;
        registry->itemInfo = s.items;
        registry->propaganda = s.propaganda;
    }
    return s;
}

engine::GameObject* BuildGadget(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* go = e.CreateObject(kGadgetTemplate);
    go->SetLayer(GadgetConfig::kGadgetLayer);
    go->AddTag(tags::kGadget);
    auto* trigger = go->AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(kGadgetRadius);
    trigger->SetTrigger(true);
    auto* picture = go->AddComponent<engine::SpriteRenderer>();
    go->AddComponent<NetworkView>();
    // The picture must be linked here, because GadgetConfig sets the sprite through this pointer
    // when the network creation data arrives and skips it when the pointer is null.
    go->AddComponent<GadgetConfig>()->gadGetRenderer = picture;
    return go;
}

void RegisterRemoteTemplates(engine::Engine& e) { e.RegisterTemplate(kGadgetTemplate, BuildGadget); }

// Builds from the root downwards, as each Child call needs its parent first, and fills the
// registry last, when the objects it points to exist.
ArenaMatchParts BuildArenaMatch(engine::Engine& e, ArenaComponents& registry, const ArenaMatchData& data) {
    engine::Engine::BuildScope scope(e);
    ArenaMatchParts p;
    engine::GameObject* root = e.CreateObject("Match");
    p.arenaConfig = root->AddComponent<ArenaConfig>();
    p.match = root->AddComponent<ArenaMatch>();

    engine::GameObject* canvas = Child(e, root, "Canvas");
    engine::GameObject* start = Child(e, canvas, "StartScreen");
    p.startScreen = start->AddComponent<engine::CanvasGroup>();
    engine::GameObject* game = Child(e, canvas, "GameHud");
    p.gameScreen = game->AddComponent<engine::CanvasGroup>();
    // The game HUD starts inactive, leaving the start screen as the first one shown.
    game->SetActive(false);
    p.teamHUD = Child(e, game, "TeamScores");
    // The team scores have their own switch below the HUD, so activating the HUD does not by
    // itself turn them on.
    p.teamHUD->SetActive(false);
    // Position in this list is the screen number: 0 is the start screen, 1 the game HUD. Swapping
    // the entries would swap the screens for code that selects them by number.
    p.arenaConfig->telasIngame = {MenuGroupArena{{MenuGroupCanvas{true, p.startScreen}}},
                                  MenuGroupArena{{MenuGroupCanvas{true, p.gameScreen}}}};
    p.arenaConfig->teamHUD = p.teamHUD;

    p.hud = game->AddComponent<HUD>();
    p.matchUI = game->AddComponent<MatchConfigurationUI>();
    p.matchUI->UseAuthoredLook();
    p.hudItem = game->AddComponent<HUDItem>();
    p.hudItem->itemButton.resize(data.items.size());
    p.hudItem->sendUseItem = SendLocalFighterUseItem;

    engine::GameObject* banner = Child(e, canvas, "KillBanner");
    p.defeatEnemyController = banner->AddComponent<DefeatEnemyController>();
    // The sequence is copied, so the controller keeps its own rewards whatever happens to the data
    // record later.
    p.defeatEnemyController->defeatConfig = data.killRewards.defeatConfig;
    p.defeatEnemyController->additionalMoney = data.killRewards.additionalMoney;

    engine::GameObject* defeat = Child(e, canvas, "DefeatScreen");
    p.defeatNotice = defeat->AddComponent<ArenaNotice>();
    p.defeatController = defeat->AddComponent<DefeatController>();
    p.defeatController->_notice = p.defeatNotice;

    engine::GameObject* pause = Child(e, canvas, "PauseDialog");
    p.pauseNotice = pause->AddComponent<ArenaNotice>();
    p.pauseArena = pause->AddComponent<PauseArena>();
    p.pauseArena->_notice = p.pauseNotice;

    // Other components find these through ArenaComponents: PauseArena, for one, reads the config,
    // the defeat screen and the kill banner there. The match component and the two notices are not
    // registered and come back through the returned parts.
    registry.arenaConfig = p.arenaConfig;
    registry.hud = p.hud;
    registry.MatchUI = p.matchUI;
    registry.hudItem = p.hudItem;
    registry.defeatEnemyController = p.defeatEnemyController;
    registry.defeatController = p.defeatController;
    registry.pauseArena = p.pauseArena;
    return p;
}

}  // namespace arena
