// The registration scene "Cadastro": the second version check, sign-in and login on the web
// backend, the nickname prompt of a new player, and an offline profile for a player without one.
#include "arena/ArenaData.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "web/LoginGooglePlay.hpp"
#include "web/LoginManager.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/RegisterGooglePlay.hpp"

namespace arena {

namespace {

/// The offline profile's prompt: a name within the nickname limits, then the offline start. The
/// "Play offline" button (`skip`) leaves while the prompt is open and is back once it was closed;
/// a chosen name goes on to the welcome notice and the menu without it.
void AskOfflineName(NoticeMotor* notice, LoginManager* manager, LoginGooglePlay* online, const CustomInputSettings& limits,
                    engine::GameObject* skip) {
    // While the player types an offline name, the online login keeps out of the notice window.
    online->StandDown();
    skip->SetActive(false);
    notice->ConfigureTittle("Play offline");
    notice->ConfigureInput(
        "Choose a name to play with on this device", limits,
        [notice, online, skip = engine::Handle<engine::GameObject>(skip)] {
            notice->Close([online, skip] {
                if (engine::GameObject* button = skip.get()) button->SetActive(true);
                online->Resume();
            });
        },
        [notice, manager](const std::string& name) {
            notice->Close([manager, name] { manager->RegisterOfflineUser(name); });
        });
    // A player who played offline before finds the name they chose then, ready to confirm.
    const std::string saved = engine::Prefs::GetString(LoginManager::kUserNameKey);
    if (engine::InputField* field = notice->_ui.Input(); field && !saved.empty()) field->SetText(saved);
    notice->Open({});
}

}  // namespace

void BuildRegistrationScene(engine::Engine& e, const SceneContext& context) {
    const GameData& data = *context.data;
    const WebConfig& web = context.settings.web;
    const ToolkitTheme theme = SceneTheme();
    engine::Engine::BuildScope scope(e);

    BuildBackgroundCanvas(e, "Registration Background", data.arena->game.gameBackground, {0.05f, 0.07f, 0.14f, 1.0f});
    engine::GameObject* screen = BuildToolkitCanvas(e, "Registration Screen", kScreenCanvasOrder);
    engine::Transform* s = &screen->transform();
    UiPlaced(s, "Logo", {0.5f, 1.0f}, {420.0f, 160.0f}, {0.0f, -140.0f})
        ->AddComponent<engine::Image>(data.arena->game.gameLogo)
        ->raycastTarget = false;
    engine::Text* status = PlaceLabel(s, "Status", "", {0.5f, 0.5f}, {1000.0f, 56.0f}, {0.0f, -20.0f}, 28.0f,
                                      theme.text, engine::TextAnchor::MiddleCenter, true);
    engine::GameObject* notices = BuildToolkitCanvas(e, "Registration Notices", kNoticeCanvasOrder);
    NoticeMotor* notice = BuildNoticeWindow(&notices->transform(), theme);

    engine::GameObject* root = e.CreateObject("Registration");
    auto* php = root->AddComponent<PHPInterpreter>();
    auto* manager = root->AddComponent<LoginManager>();
    auto* google = root->AddComponent<LoginGooglePlay>();
    auto* reg = root->AddComponent<RegisterGooglePlay>();
    auto* language = root->AddComponent<IdiomaConfig>();
    if (const SceneLocalisation* tables = data.localisation ? data.localisation->Scene("Cadastro") : nullptr)
        language->Configure(*tables);

    // "Play offline" stays in reach over the online nickname prompt: registration can always be
    // skipped. Over its own name prompt it has no place, and leaves while that is open.
    engine::GameObject* skip = BuildToolkitCanvas(e, "Registration Skip", kNoticeCanvasOrder + 1);
    ThemedButton offline = PlaceButton(&skip->transform(), "PlayOffline", "Play offline", {0.5f, 0.0f}, {300.0f, 60.0f}, {0.0f, 90.0f},
                                       theme.neutral, theme, [notice, manager, google, limits = web.nicknameLimits, skip] {
                                           AskOfflineName(notice, manager, google, limits, skip);
                                       });
    language->BindLabel("playOffline", [label = engine::Handle<engine::Text>(offline.label)](const std::string& text) {
        if (engine::Text* t = label.get()) t->text = text;
    });

    manager->gameURL = web.Url(web.loginVersionPath);
    manager->_notice = notice;
    manager->_googlePlay = google;
    manager->inputSettings = web.nicknameLimits;
    BindText(manager->feedback_text, status);
    const WebRequestConfig& login = web.Request("login");
    google->_php = php;
    google->_register = reg;
    google->form = login.form;
    google->url = web.Url(login.path);
    google->signOperation = login.operation;
    const WebRequestConfig& registration = web.Request("register");
    reg->_php = php;
    reg->_notice = notice;
    reg->_googlePlay = google;
    reg->inputSettings = web.nicknameLimits;
    reg->form = registration.form;
    reg->url = web.Url(registration.path);
    reg->signOperation = registration.operation;
    ApplyWebSettingsToRegistry(web);
}

}  // namespace arena
