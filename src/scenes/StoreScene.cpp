// The store scene "Loja". The stores themselves are not part of this build: the screen says so
// plainly and leads back to the menus.
#include "arena/ArenaData.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneList.hpp"
#include "ui/ToolkitBuilders.hpp"

namespace arena {

/// What the store screen says.
inline constexpr const char* kStoreNotBuilt = "The store is not built in this version of the game yet.";

// Builds one panel with a title, a message and a button back to the menus; no store component is
// created.
void BuildStoreScene(engine::Engine& e, const SceneContext& context) {
    const ToolkitTheme theme = SceneTheme();
    engine::Engine::BuildScope scope(e);
    BuildBackgroundCanvas(e, "Store Background", context.data->arena->game.gameBackground, {0.05f, 0.07f, 0.14f, 1.0f});
    engine::GameObject* screen = BuildToolkitCanvas(e, "Store Screen", kScreenCanvasOrder);
    engine::Transform* s = &screen->transform();
    // The labels and the button are children of this panel, so their anchors refer to its edges
    // and not to the screen's. The title is offset 44 units down from the top edge, and the button
    // 56 units up from the bottom.
    engine::GameObject* panel = UiPlaced(s, "Panel", {0.5f, 0.5f}, {760.0f, 320.0f});
    AddPanel(*panel, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    PlaceLabel(&panel->transform(), "Title", "Store", {0.5f, 1.0f}, {700.0f, 50.0f}, {0.0f, -44.0f}, theme.titleSize,
               theme.title, engine::TextAnchor::MiddleCenter, true);
    PlaceLabel(&panel->transform(), "NotBuilt", kStoreNotBuilt, {0.5f, 0.5f}, {680.0f, 90.0f}, {0.0f, 10.0f},
               theme.fontSize, theme.text);
    // The engine is captured by address, since the callback runs long after this function has
    // returned. It loads the menu scene by name, whichever scene the player came from.
    ThemedButton back = PlaceButton(&panel->transform(), "Back", "Back", {0.5f, 0.0f}, {240.0f, 56.0f}, {0.0f, 56.0f},
                                    theme.cancel, theme, [ep = &e] { ep->LoadScene(scenelist::kGame); });
    // The language component gets an object of its own, and is configured only when tables for
    // this scene exist.
    auto* language = e.CreateObject("Store")->AddComponent<IdiomaConfig>();
    if (const SceneLocalisation* tables =
            context.data->localisation ? context.data->localisation->Scene(scenelist::kLoja) : nullptr)
        language->Configure(*tables);
    // The handle makes a late text update harmless once the label has been destroyed.
    language->BindLabel("back", [label = engine::Handle<engine::Text>(back.label)](const std::string& text) {
        if (engine::Text* t = label.get()) t->text = text;
    });
}

}  // namespace arena
