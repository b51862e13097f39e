// The loader scene: the game's logo, the cycling loading texts of the version check, and the window
// that offers the address the backend sends instead of a version number.
#include "platform/ui/TextLocaliser.hpp"
#include "arena/ArenaData.hpp"
#include "core/GameData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/RichText.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "scenes/HookedWindow.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "web/DownloadInfos.hpp"

namespace arena {

using engine::Vector2;

// Builds the loader's screen and its redirect window, then hands both to one DownloadInfos
// component. The visible parts come first because that component needs the status label and the
// window wrapper. Its address, texts, timings and current version are filled in last, from the web
// settings and the game data.
void BuildLoaderScene(engine::Engine& e, const SceneContext& context) {
    const GameData& data = *context.data;
    const WebConfig& web = context.settings.web;
    const ToolkitTheme theme = SceneTheme();
    engine::Engine::BuildScope scope(e);

    BuildBackgroundCanvas(e, "Loader Background", data.arena->game.gameBackground, {0.05f, 0.07f, 0.14f, 1.0f});
    engine::GameObject* screen = BuildToolkitCanvas(e, "Loader Screen", kScreenCanvasOrder);
    engine::Transform* s = &screen->transform();
    auto* logo = UiPlaced(s, "Logo", {0.5f, 0.5f}, {520.0f, 200.0f}, {0.0f, 110.0f})
                     ->AddComponent<engine::Image>(data.arena->game.gameLogo);
    // The logo is decoration, so it is kept out of pointer hits.
    logo->raycastTarget = false;
    // Starts empty; the loader writes its texts here through the binding made at the end.
    engine::Text* status = PlaceLabel(s, "Status", "", {0.5f, 0.5f}, {1000.0f, 56.0f}, {0.0f, -70.0f}, 28.0f,
                                      theme.text, engine::TextAnchor::MiddleCenter, true);
    PlaceLabel(s, "Build", engine::Localise(e, "version") + " " + std::to_string(data.settings.version), {1.0f, 0.0f}, {300.0f, 30.0f},
               {-170.0f, 24.0f}, 18.0f, theme.muted, engine::TextAnchor::MiddleRight);

    // The redirect window: the address the backend sent, and a button that opens it.
    engine::GameObject* menus = BuildToolkitCanvas(e, "Loader Windows", kMenuCanvasOrder);
    SceneWindow redirect = BuildSceneWindow(&menus->transform(), "Redirect", "Update available", {640.0f, 330.0f}, theme);
    engine::Transform* w = &redirect.panel->transform();
    AddLabel(*UiTopBand(w, "Message", 74.0f, 60.0f, 30.0f), "A new version of the game is waiting for you at:",
             theme.fontSize, theme.text);
    // Left blank because the address is not known while the scene is being built.
    engine::Text* address = AddLabel(*UiTopBand(w, "Address", 140.0f, 60.0f, 30.0f), "", theme.fontSize, theme.title);

    engine::GameObject* root = e.CreateObject("Loader");
    auto* loader = root->AddComponent<DownloadInfos>();
    auto* window = root->AddComponent<HookedWindow>();
    window->inner = redirect.window;
    // Runs at each opening, so the label shows the target address the loader holds at that moment.
    // Escaping makes any markup characters in it appear as plain text instead of being read as
    // formatting. The lambda holds plain pointers, so the loader and the label must exist whenever
    // the window opens.
    window->beforeOpen = [loader, address] { address->text = engine::EscapeRichText(loader->targetUrl); };
    ThemedButton open = MakeButton(w, "Open", "Open the page", theme.confirm, theme);
    open.object->GetComponent<engine::UIRect>()->Place({0.5f, 0.0f}, {300.0f, 56.0f}, {0.0f, 52.0f});
    // The button asks the loader to open the page, so the address is read from the loader and not
    // from the escaped label.
    OnClick(open.button, [loader] { loader->OpenGameURL(); });

    loader->URL = web.Url(web.loaderVersionPath);
    loader->texts = web.loadingTexts;
    loader->speed = web.textSpeed;
    loader->retryDelay = web.retryDelay;
    loader->currentVersion = data.settings.version;
    loader->downloadInfoFeedback = web.outdatedFeedback;
    // The loader gets the wrapper, not the inner window; opening the inner one directly would skip
    // filling in the address.
    loader->window = window;
    BindText(loader->downloadInfo, status);
}

}  // namespace arena
