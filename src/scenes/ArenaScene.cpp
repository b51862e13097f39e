// The arena scene "Multiplayer": the scene registry, the match objects (rules and screens, HUDs,
// item bar, kill banner, defeat screen, pause dialog), the camera with the map's background, the
// technique and effect pools, the arena chat and ranking upload, and the views of all of them. The
// level, the room object and the fighters come when the session configures the match from the
// room record and the server creates its objects.
#include <memory>
#include <vector>

#include "arena/ArenaConfig.hpp"
#include "arena/ArenaNotice.hpp"
#include "arena/Map.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "core/SceneRegistries.hpp"
#include "fighter/CameraEffects.hpp"
#include "fighter/GlobalInput.hpp"
#include "network/ArenaChat.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/UIRect.hpp"
#include "remote/ArenaStage.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "remote/MatchSetup.hpp"
#include "scenes/ArenaParts.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneList.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/EffectData.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/PHPInterpreter.hpp"

namespace arena {

namespace {

engine::UIRect* Stretch(engine::GameObject* g) {
    auto* r = g->GetComponent<engine::UIRect>();
    if (!r) r = g->AddComponent<engine::UIRect>();
    r->Stretch();
    return r;
}

}  // namespace

void BuildArenaScene(engine::Engine& e, const SceneContext& context) {
    const GameData& data = *context.data;
    const WebConfig& web = context.settings.web;
    if (!e.Get<engine::PhysicsWorld>()) e.AddSubsystem(std::make_unique<engine::PhysicsWorld>(context.physics));
    engine::Engine::BuildScope scope(e);

    // The scene registry and the arena-wide services.
    engine::GameObject* root = e.CreateObject("Arena");
    auto* registry = root->AddComponent<ArenaComponents>();
    registry->Update = root->AddComponent<ControllerUpdate>();
    registry->GlobalInput = root->AddComponent<GlobalInput>();
    auto* hooks = root->AddComponent<FrameHook>();
    auto* language = root->AddComponent<IdiomaConfig>();
    if (const SceneLocalisation* tables = data.localisation ? data.localisation->Scene(scenelist::kMultiplayer) : nullptr)
        language->Configure(*tables);
    registry->idiomaConfig = language;
    registry->arenaChat = root->AddComponent<ArenaChat>();
    auto* php = root->AddComponent<PHPInterpreter>();
    auto* upload = root->AddComponent<GlobalRankingInsert>();
    upload->Configure(php, web);
    registry->rankingInsert = upload;

    // The match objects.
    const ArenaMatchParts match = BuildArenaMatch(e, *registry, *data.match);
    const ArenaMatchParts* parts = &match;
    ArenaConfig* config = parts->arenaConfig;

    // The camera, with the map's background behind everything, and the technique and effect pools.
    CameraEffects* zoom = BuildArenaCamera(e, *registry, *config).zoom;
    BuildArenaPools(e, data.effects ? *data.effects : std::vector<EffectData>{});

    // The match objects' canvas and its screens, shown by the arena's rules.
    engine::GameObject* canvasObject = &parts->startScreen->transform().parent()->gameObject();
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kScreenCanvasOrder;
    for (engine::Transform* child : canvasObject->transform().children()) Stretch(&child->gameObject());
    Stretch(parts->teamHUD);
    engine::GameObject* chatPanel = UiStretched(&canvasObject->transform(), "ArenaChat");
    // The chat sits above the screens and below the banner and the dialogs.
    chatPanel->GetComponent<engine::UIRect>()->SetSiblingIndex(2);

    ArenaViewContext view;
    view.registry = registry;
    view.parts = parts;
    view.data = data.match.get();
    view.hooks = hooks;
    view.theme = SceneTheme();
    BuildStartScreenView(&parts->startScreen->transform(), view);
    BuildGameHudView(&parts->gameScreen->transform(), &parts->teamHUD->transform(), view);
    BuildArenaChatView(&chatPanel->transform(), view);
    BuildKillBannerView(&parts->defeatEnemyController->transform(), view);
    BuildArenaNoticeView(&parts->defeatNotice->transform(), *parts->defeatNotice, {"Leave", "leave"}, {"Respawn", "respawn"}, view);
    BuildArenaNoticeView(&parts->pauseNotice->transform(), *parts->pauseNotice, {"Resume", "resume"}, {"Leave", "leave"}, view,
                         SafeButton::Close);

    // Once the session has configured the match for the room's map, the death zoom follows the
    // map's view size.
    e.OnSceneLoaded(root, [config, zoom](const engine::SceneInfo& info) {
        if (info.name != scenelist::kMultiplayer || !config->map) return;
        FitDeathZoom(*zoom, config->map->cameraSize);
    });
}

}  // namespace arena
