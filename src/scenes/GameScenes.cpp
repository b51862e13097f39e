/*
 * Prepares the scene settings and registers a builder for each scene name and index. All builders
 * share one context, kept alive by the registered callbacks themselves, so it lasts as long as the
 * engine can open a scene. The web login settings are copied separately into the registry's social
 * manager.
 */
#include "scenes/GameScenes.hpp"

#include <memory>

#include "core/GameData.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Engine.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneList.hpp"
#include "web/SocialManager.hpp"

namespace arena {

SceneSettings AuthoredSceneSettings(const GameData& data) {
    SceneSettings s;
    s.web = *data.web;
    s.servers = LoadHostConfig(data.dataDir / "servers.json");
    return s;
}

void ApplyWebSettingsToRegistry(const WebConfig& web) {
    StaticComponents* registry = StaticComponents::instance;
    // Does nothing when the registry or its social manager does not exist yet, so a call made too
    // early has no effect and must be repeated.
    if (!registry || !registry->socialManager) return;
    const WebRequestConfig& login = web.Request("login");
    registry->socialManager->loginUrl = web.Url(login.path);
    registry->socialManager->loginForm = login.form;
    registry->socialManager->loginOperation = login.operation;
}

void RegisterGameScenes(engine::Engine& engine, const GameData& data, SceneSettings settings) {
    auto context = std::make_shared<SceneContext>();
    // Only a plain pointer is kept, which is why the data has to outlive the engine.
    context->data = &data;
    context->settings = std::move(settings);
    // Physics settings are read before the first registration, so a failure here leaves no scene
    // registered.
    context->physics = engine::LoadPhysicsSettings(data.dataDir / "physics_layers.json");
    // Wraps a builder function into the callback form the engine takes, holding a share of the
    // context.
    auto scene = [context](void (*build)(engine::Engine&, const SceneContext&)) {
        return [context, build](engine::Engine& e) { build(e, *context); };
    };
    engine.RegisterScene(scenelist::kLoader, scenelist::kLoaderIndex, scene(BuildLoaderScene));
    engine.RegisterScene(scenelist::kCadastro, scenelist::kCadastroIndex, scene(BuildRegistrationScene));
    engine.RegisterScene(scenelist::kGame, scenelist::kGameIndex, scene(BuildMenuScene));
    engine.RegisterScene(scenelist::kMultiplayer, scenelist::kMultiplayerIndex, scene(BuildArenaScene));
    engine.RegisterScene(scenelist::kLoja, scenelist::kLojaIndex, scene(BuildStoreScene));
    engine.RegisterScene(scenelist::kPractice, scenelist::kPracticeIndex, scene(BuildPracticeScene));
    engine.RegisterScene(scenelist::kCustomizacao, scenelist::kCustomizacaoIndex, scene(BuildCustomizeScene));
}

}  // namespace arena
