#pragma once
// The builders of the individual scenes (registered by RegisterGameScenes) and what they share.
#include <optional>

#include "platform/physics/PhysicsSettings.hpp"
#include "scenes/GameScenes.hpp"

namespace engine {
class Engine;
}

namespace arena {

/// Everything a scene builder reads: the authored data and the run's settings.
struct SceneContext {
    const GameData* data = nullptr;
    SceneSettings settings;
    /// The arena's physics (read once, at registration).
    engine::PhysicsSettings physics;
};

/// Points the registry's services that talk to the web backend (the social profile's refresh) at
/// the backend in force; nothing without a registry.
void ApplyWebSettingsToRegistry(const WebConfig& web);

/// "Loader": the version check with its loading texts and the redirect window.
void BuildLoaderScene(engine::Engine& e, const SceneContext& context);
/// "Cadastro": sign-in, login, registration of a nickname, or an offline profile.
void BuildRegistrationScene(engine::Engine& e, const SceneContext& context);
/// "Game": the main menu and its dialogs.
void BuildMenuScene(engine::Engine& e, const SceneContext& context);
/// "Multiplayer": the arena of an online match with its screens.
void BuildArenaScene(engine::Engine& e, const SceneContext& context);
/// "Loja": the store's placeholder screen.
void BuildStoreScene(engine::Engine& e, const SceneContext& context);
/// "Customizacao": the dressing editor of the customised fighter.
void BuildCustomizeScene(engine::Engine& e, const SceneContext& context);
/// "Practice": the offline arena against the training dummy, with a way back to the menus.
void BuildPracticeScene(engine::Engine& e, const SceneContext& context);

}  // namespace arena
