// The menu scene "Game": the main menu (play, create a room, practice, rankings, store, nickname,
// chat, server connection, sound, language) and the scene registry that holds it together.
#include <string>

#include "arena/ArenaData.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "network/Chat.hpp"
#include "network/CreateRoomChoice.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkRoomList.hpp"
#include "network/NetworkServerChoice.hpp"
#include "network/NetworkTemplates.hpp"
#include "missions/GlobalMissionMenu.hpp"
#include "rewards/CodeMotor.hpp"
#include "rewards/RewardManager.hpp"
#include "rewards/RouletteMotor.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/RichText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/MenuParts.hpp"
#include "ui/AnimatedWindow.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "scenes/SceneBindings.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneList.hpp"
#include "scenes/StoreParts.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "web/CharacterRanking.hpp"
#include "web/GlobalRanking.hpp"
#include "web/NicknameHandler.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/SocialManager.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

/// Size and spacing of the main menu's buttons.
constexpr Vector2 kMainButton{380.0f, 64.0f};
// With buttons 64 units high, a step of 80 leaves a gap of 16 between neighbours. Changing the
// button height means changing this step too, or the column closes up.
constexpr float kMainStep = 80.0f;
constexpr Vector2 kSideButton{230.0f, 54.0f};

// Wraps a label as a callback that takes its new text. The callback holds a handle rather than the
// pointer and looks the label up on each call, so a text that arrives after the label has gone is
// dropped instead of written through a dangling pointer.
TextTarget LabelTarget(engine::Text* label) {
    return [handle = engine::Handle<engine::Text>(label)](const std::string& text) {
        if (engine::Text* t = handle.get()) t->text = text;
    };
}

/// The sound button: its two pictures, one shown at a time by the scene registry.
void BuildSoundButton(engine::Transform* screen, GameComponents* registry, const ToolkitTheme& theme) {
    // The click goes to the registry, which also receives the button and both pictures below. The
    // registry pointer is captured raw, so the registry has to live as long as the button.
    ThemedButton sound = PlaceIconButton(screen, "Sound", "icon:sound-on", {1.0f, 1.0f}, 56.0f, {-50.0f, -50.0f}, theme,
                                         [registry] { registry->EnableSound(); });
    GameObject* on = nullptr;
    // The "on" picture is found by its object name among the button's children, which ties this
    // loop to the name "Icon" given to it. With no match, the registry's soundEnableIcon is left
    // null.
    for (engine::Transform* child : sound.object->transform().children())
        if (child->gameObject().name() == "Icon") on = &child->gameObject();
    GameObject* off = UiStretched(&sound.object->transform(), "IconOff", 13.0f, 13.0f, 13.0f, 13.0f);
    // The second picture lies over the same button, so it is taken out of raycasts and the click
    // reaches the button underneath.
    off->AddComponent<engine::Image>("icon:sound-off")->raycastTarget = false;
    registry->soundButton = sound.object;
    registry->soundEnableIcon = on;
    registry->soundDisabledIcon = off;
}

}  // namespace

// Builds the whole menu in dependency order. The logic components share the root object "Menu",
// and several builders find one another there with GetComponent, so a component has to be added
// before the builder that looks for it: FrameHook before the settings window, PHPInterpreter
// before the rankings and the nickname change, and the server choice before the nickname change.
// The visible controls come last, because their callbacks capture the pointers that the builders
// return.
void BuildMenuScene(engine::Engine& e, const SceneContext& context) {
    // Both context.data and data.arena are dereferenced without a test and must be set. The
    // localisation part is optional, and each use below checks it.
    const GameData& data = *context.data;
    ApplyWebSettingsToRegistry(context.settings.web);
    // May be null, for which reason each later use tests it first. The scene is still built then,
    // with the fields taken from it left null.
    StaticComponents* statics = StaticComponents::instance;
    MenuCanvases c;
    c.theme = SceneTheme();
    const ToolkitTheme& theme = c.theme;
    engine::Engine::BuildScope scope(e);

    BuildBackgroundCanvas(e, "Menu Background", data.arena->game.gameBackground, {0.05f, 0.07f, 0.14f, 1.0f});
    GameObject* screen = BuildToolkitCanvas(e, "Menu Screen", kScreenCanvasOrder);
    GameObject* menus = BuildToolkitCanvas(e, "Menu Windows", kMenuCanvasOrder);
    GameObject* notices = BuildToolkitCanvas(e, "Menu Notices", kNoticeCanvasOrder);
    c.screen = &screen->transform();
    c.menus = &menus->transform();
    // Has to be filled in before the builders run: they receive this struct, and the nickname
    // change copies the notice pointer out of it.
    c.notice = BuildNoticeWindow(&notices->transform(), theme);

    GameObject* root = e.CreateObject("Menu");
    auto* registry = root->AddComponent<GameComponents>();
    c.bindings = root->AddComponent<SceneBindings>();
    auto* hooks = root->AddComponent<FrameHook>();
    auto* php = root->AddComponent<PHPInterpreter>();
    // Uploads the ranking scores an earlier match or run left (a lost connection, a crash).
    root->AddComponent<GlobalRankingInsert>()->Configure(php, context.settings.web);
    auto* language = root->AddComponent<IdiomaConfig>();
    // Without localisation data, or without a table for this scene, the component stays
    // unconfigured. It is attached all the same, because the code below binds labels through it
    // without a null test.
    if (const SceneLocalisation* tables = data.localisation ? data.localisation->Scene(scenelist::kGame) : nullptr)
        language->Configure(*tables);
    AttachChatServer(*root);

    // Comes first among the windows: the room list and the room creation take this pointer, and
    // the nickname change fetches the same component from the root for its reconnect.
    NetworkServerChoice* servers = BuildServerChoice(*root, c, context);
    NetworkRoomList* rooms = BuildRoomList(*root, c, servers, language);
    CreateRoomChoice* create = BuildRoomCreation(*root, c, context, servers);
    Chat* chat = BuildLobbyChat(*root, c);
    RankingWindows rankings = BuildRankingWindows(*root, c, context);
    NicknameHandler* nickname = BuildNicknameChange(*root, c, context);
    GlobalMissionMenu* missions = BuildMissionMenu(*root, c, language);
    RewardManager* daily = BuildDailyReward(*root, c, context, language);
    CodeMotor* codes = BuildCodeMotor(*root, c, context, language);
    RoulleteMenu* roulette = BuildRoulette(*root, c, context, language);

    registry->utils = statics ? statics->others : nullptr;
    registry->chat = chat;
    registry->idiomaConfig = language;

    // The title and the player's name.
    engine::Transform* s = c.screen;
    UiPlaced(s, "Logo", {0.0f, 1.0f}, {300.0f, 116.0f}, {180.0f, -76.0f})
        ->AddComponent<engine::Image>(data.arena->game.gameLogo)
        ->raycastTarget = false;
    engine::Text* player = PlaceLabel(s, "Player", "", {1.0f, 1.0f}, {520.0f, 40.0f}, {-360.0f, -50.0f}, 24.0f,
                                      theme.text, TextAnchor::MiddleRight, true);
    // Polls the name every frame, so a login or a nickname change shows up without any event. The
    // statics are looked up anew each time, and while there is no social manager the label keeps
    // its text. The name is the player's own input, so it is escaped and markup typed into it
    // appears as plain characters. An empty name blanks the label, prefix included.
    hooks->Add([player = engine::Handle<engine::Text>(player)] {
        engine::Text* t = player.get();
        StaticComponents* r = StaticComponents::instance;
        if (!t || !r || !r->socialManager) return;
        const std::string name = r->socialManager->Name();
        t->text = name.empty() ? std::string() : engine::Localise(t->engine(), "Player: ") + engine::EscapeRichText(name);
    });
    BuildSoundButton(s, registry, theme);
    PlaceBalanceRow(s, -20.0f, 88.0f, hooks, theme);

    // The main column.
    struct Entry {
        const char* name;
        const char* label;
        // Key of the label's text in the language tables. A null key leaves the label out of the
        // binding, as for Practice and Rankings.
        const char* labelRef;
        engine::Color color;
        std::function<void()> action;
    };
    const Entry main[] = {
        {"Play", "Play", "play", theme.confirm, [rooms] { rooms->Open(); }},
        {"CreateRoom", "Create Room", "createRoom", theme.neutral, [create] { create->Open(); }},
        {"Practice", "Practice", nullptr, theme.neutral,
         [ep = &e] { ep->LoadScene(scenelist::kPractice); }},
        {"Rankings", "Rankings", nullptr, theme.neutral, [g = rankings.global] { g->Open(); }},
        {"Store", "Store", "store", theme.neutral, [ep = &e] { ep->LoadScene(scenelist::kLoja); }},
        {"Customise", "Customise", "customise", theme.neutral, [ep = &e] { ep->LoadScene(scenelist::kCustomizacao); }},
    };
    // Six entries run from 200 through 120, 40, -40 and -120 to -200, which centres the column on
    // the screen's middle. Adding or removing an entry means moving this start to keep it centred.
    float y = 200.0f;
    for (const Entry& entry : main) {
        ThemedButton b = PlaceButton(s, entry.name, entry.label, {0.5f, 0.5f}, kMainButton, {0.0f, y}, entry.color, theme,
                                     entry.action);
        b.label->fontSize = 26.0f;
        // Registers the label with the language component, which can then replace its text through
        // the callback from LabelTarget.
        if (entry.labelRef) language->BindLabel(entry.labelRef, LabelTarget(b.label));
        y -= kMainStep;
    }

    // The side column: server connection, lobby chat, nickname.
    ThemedButton connect = PlaceButton(s, "Connect", "connect", {1.0f, 0.5f}, kSideButton, {-150.0f, 80.0f},
                                       theme.neutral, theme, [servers] { servers->Open(); });
    // Sampled once, while the scene is built. The network client belongs to the statics and not to
    // this scene, so it may already be connected when the menu appears, and the button's caption
    // and the chat button have to start out matching that.
    const bool connected = statics && statics->networkClient && statics->networkClient->IsConnected();
    servers->connectButtonText.Set(connected ? "disconnect" : "connect");
    BindLocalisedText(servers->connectButtonText, connect.label);
    ThemedButton chatButton = PlaceButton(s, "Chat", "Chat", {1.0f, 0.5f}, kSideButton, {-150.0f, 10.0f}, theme.neutral,
                                          theme, [chat] { chat->Open(); });
    // The server choice keeps the address of this flag, so the flag is created through the scene's
    // bindings component. A local FlagBinding would leave a dangling pointer once this function
    // returned.
    FlagBinding& chatOnline = c.bindings->NewFlag(connected);
    BindInteractable(chatOnline, chatButton.button);
    servers->onlinebutton.push_back(&chatOnline);
    PlaceButton(s, "Nickname", "Nickname", {1.0f, 0.5f}, kSideButton, {-150.0f, -60.0f}, theme.neutral, theme,
                [nickname] { nickname->RequestChangeNickname(); });
    // The desktop's settings and a way out of the game.
    const std::vector<std::string> languageNames =
        data.localisation ? data.localisation->languages : std::vector<std::string>{"English"};
    // Uses the FrameHook on the root to refresh its values, so it can't be built before that
    // component has been added.
    AnimatedWindow* settingsWindow = BuildSettingsWindow(*root, c, language, languageNames);
    PlaceButton(s, "Settings", "Settings", {1.0f, 0.5f}, kSideButton, {-150.0f, -130.0f}, theme.neutral, theme,
                [settingsWindow] { settingsWindow->Open({}); });
    PlaceButton(s, "Quit", "Quit", {1.0f, 0.5f}, kSideButton, {-150.0f, -200.0f}, theme.cancel, theme, [ep = &e] {
        engine::Debug::Log("quit from the menu");
        ep->RequestQuit(0);
    });

    // The gifts and goals column.
    const Entry gifts[] = {
        {"Missions", "Missions", "missions", theme.neutral, [missions] { missions->Open(); }},
        {"DailyReward", "Daily Reward", "dailyReward", theme.neutral, [daily] { daily->OpenReward(); }},
        {"Code", "Code", "code", theme.neutral, [codes] { codes->Open(); }},
        {"Roulette", "Roulette", "roulette", theme.neutral, [roulette] { roulette->Open(); }},
    };
    // The four entries sit at 150, 80, 10 and -60. The step of 70 leaves 16 units between buttons
    // 54 high, the same gap as in the main column.
    float giftY = 150.0f;
    for (const Entry& entry : gifts) {
        ThemedButton b = PlaceButton(s, entry.name, entry.label, {0.0f, 0.5f}, kSideButton, {150.0f, giftY}, entry.color,
                                     theme, entry.action);
        if (entry.labelRef) language->BindLabel(entry.labelRef, LabelTarget(b.label));
        giftY -= 70.0f;
    }

    // The language switch.
    const std::vector<std::string> languages =
        data.localisation ? data.localisation->languages : std::vector<std::string>{"English"};
    engine::Text* languageCaption = PlaceLabel(s, "LanguageCaption", "Language", {0.0f, 0.0f}, {240.0f, 30.0f},
                                               {150.0f, 112.0f}, 20.0f, theme.muted);
    language->BindLabel("language", LabelTarget(languageCaption));
    const int stored = IdiomaConfig::StoredLanguage();
    // Created with an empty action, because the real handler needs the button's own label, which
    // exists once this call has returned. The modulo folds a stored index beyond the list back
    // into it: with three languages, a stored 5 shows entry 2.
    ThemedButton languageButton = PlaceButton(
        s, "Language", languages.empty() ? "" : languages[static_cast<size_t>(stored) % languages.size()],
        {0.0f, 0.0f}, {240.0f, 54.0f}, {150.0f, 66.0f}, theme.neutral, theme, {});
    // The list is captured by copy, since the local vector is gone by the time of the first click.
    // The handler moves to the next language and wraps at the end: with three languages, index 2
    // gives (2 + 1) % 3 = 0. The early return for an empty list also prevents a modulo by zero.
    OnClick(languageButton.button, [language, languages, label = engine::Handle<engine::Text>(languageButton.label)] {
        if (languages.empty()) return;
        const int next = (language->GetLanguage() + 1) % static_cast<int>(languages.size());
        language->Traduzir(next);
        language->idioma = next;
        // The button shows the name of a language, which is not bound to the tables as the caption
        // above it is, so it is written by hand.
        if (engine::Text* t = label.get()) t->text = languages[static_cast<size_t>(next)];
    });
}

}  // namespace arena
