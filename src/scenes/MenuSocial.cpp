// The menu's social windows: the lobby chat, the two ranking windows and the nickname change.
#include <algorithm>
#include <string>

#include "catalogue/Character.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "economy/Propaganda.hpp"
#include "network/Chat.hpp"
#include "platform/core/Log.hpp"
#include "network/NetworkServerChoice.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/RectMask.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "scenes/MenuParts.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/NoticeMotor.hpp"
#include "web/CharacterRanking.hpp"
#include "web/GlobalRanking.hpp"
#include "web/GlobalRankingSlot.hpp"
#include "web/NicknameHandler.hpp"
#include "web/PHPInterpreter.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

/// Lines the lobby chat shows.
constexpr int kChatLines = 8;
/// Height of one ranking row.
constexpr float kRankingRow = 36.0f;

/// One ranking window: period tabs, the rows, close and the switch to the other window.
SceneWindow BuildRankingWindow(GameObject& root, const MenuCanvases& c, const SceneContext& context,
                               BaseGlobalRanking& ranking, const std::string& name) {
    const ToolkitTheme& theme = c.theme;
    const WebConfig& web = context.settings.web;
    // Keeps the configured number between 1 and 12, so a 0 still gives one row and a 50 gives
    // twelve. The window height follows from it: 10 rows make 200 + 360 + 80 = 640 units.
    const int rows = std::clamp(web.rankingRows, 1, 12);
    SceneWindow w = BuildSceneWindow(c.menus, name, "", {660.0f, 200.0f + rows * kRankingRow + 80.0f}, theme);
    engine::Transform* panel = &w.panel->transform();
    // The title was created empty; the ranking component supplies it through this binding.
    BindText(ranking._ui.tittleText, w.title);

    const char* periods[] = {"Daily", "Weekly", "Monthly"};
    // Sized before the loop, because each tab is bound to a reference to its element. Growing the
    // vector afterwards could move the elements away from under those bindings.
    ranking._ui.buttonData.resize(3);
    for (int i = 0; i < 3; ++i) {
        // The tabs are centred at -196, 0 and 196, with 16 units between them. The index is what
        // SelectRankType receives, so the order of the names has to agree with its period numbers:
        // 0 daily, 1 weekly, 2 monthly.
        ThemedButton tab = PlaceButton(panel, std::string("Period ") + periods[i], periods[i], {0.5f, 1.0f},
                                       {180.0f, 44.0f}, {(i - 1) * 196.0f, -98.0f}, theme.neutral, theme,
                                       [&ranking, i] { ranking.SelectRankType(i); });
        BindInteractable(ranking._ui.buttonData[static_cast<size_t>(i)], tab.button);
    }
    for (int i = 0; i < rows; ++i) {
        // Anchored by its top edge: row 0 starts 136 units below the panel's top, row 3 at 136 + 3
        // * 36 = 244. Each row is 4 units shorter than the step, which leaves a thin gap.
        GameObject* row = UiPlaced(panel, "Row " + std::to_string(i), {0.5f, 1.0f}, {580.0f, kRankingRow - 4.0f},
                                   {0.0f, -(136.0f + i * kRankingRow)}, {0.5f, 1.0f});
        AddPanel(*row, i % 2 == 0 ? theme.field : theme.panel, theme.smallRadius)->raycastTarget = false;
        auto* slot = row->AddComponent<GlobalRankingSlot>();
        engine::Transform* r = &row->transform();
        BindText(slot->indexText, PlaceLabel(r, "Rank", "", {0.0f, 0.5f}, {60.0f, 30.0f}, {40.0f, 0.0f}, 20.0f,
                                             theme.title, TextAnchor::MiddleCenter, true));
        BindText(slot->userName, PlaceLabel(r, "Name", "", {0.0f, 0.5f}, {360.0f, 30.0f}, {260.0f, 0.0f}, 20.0f,
                                            theme.text, TextAnchor::MiddleLeft));
        BindText(slot->userScore, PlaceLabel(r, "Score", "", {1.0f, 0.5f}, {120.0f, 30.0f}, {-74.0f, 0.0f}, 20.0f,
                                             theme.text, TextAnchor::MiddleRight, true));
        // Appended from top to bottom, so slotData[0] is the uppermost row and the vector's size
        // is the number of rows available.
        ranking._ui.slotData.push_back(slot);
    }
    // Must already be on the root when this runs, otherwise the ranking is left with a null
    // interpreter. Both rankings share this one component and the same "rankingList" request.
    ranking._interpreter = root.GetComponent<PHPInterpreter>();
    const WebRequestConfig& request = web.Request("rankingList");
    ranking.Form = request.form;
    ranking.Url = web.Url(request.path);
    return w;
}

}  // namespace

// Builds the chat component and its window. Typed text travels through chat->inputChat: the
// field's listeners copy it there and call OnFinishInput, messageButton tells whether sending is
// allowed, and SendMessage, which takes no argument, is called after that.
Chat* BuildLobbyChat(GameObject& root, const MenuCanvases& c) {
    const ToolkitTheme& theme = c.theme;
    auto* chat = root.AddComponent<Chat>();
    SceneWindow w = BuildSceneWindow(c.menus, "Lobby Chat", "Chat", {680.0f, 560.0f}, theme);
    engine::Transform* panel = &w.panel->transform();
    // Gets its final size before the lines are bound to the label, so the binding sees all eight
    // entries.
    chat->messageText.resize(kChatLines);
    // Eight lines of 40 units make a band 320 high. The text is anchored at the lower left behind
    // a mask, so when long messages wrap and need more room, the overflow goes off the top and the
    // last lines stay visible.
    GameObject* lines = UiTopBand(panel, "Lines", 74.0f, kChatLines * 40.0f, 30.0f);
    lines->AddComponent<engine::RectMask>();
    BindTextLines(chat->messageText, AddLabel(*UiStretched(&lines->transform(), "Text"), "", theme.fontSize - 2.0f,
                                              theme.text, TextAnchor::LowerLeft));
    ThemedInput input = MakeInputField(panel, "Input", "Say something...", theme);
    input.object->GetComponent<engine::UIRect>()->Place({0.5f, 0.0f}, {600.0f, 50.0f}, {0.0f, 112.0f});
    input.input->characterLimit = 120;
    engine::InputField* field = input.input;
    // The send button follows the length of what is typed (on every change, so that a click on it
    // never lands while it is still disabled), and again when the edit ends.
    field->onValueChanged.AddListener([chat](const std::string& text) {
        chat->inputChat = text;
        chat->OnFinishInput();
    });
    field->onEndEdit.AddListener([chat](const std::string& text) {
        chat->inputChat = text;
        chat->OnFinishInput();
    });
    // The listeners have already put the text into the chat, so the button just sends and then
    // empties the field. Clearing goes through a handle, in case the field no longer exists.
    ThemedButton send = PlaceButton(panel, "Send", "Send", {0.5f, 0.0f}, {200.0f, 52.0f}, {110.0f, 46.0f}, theme.confirm,
                                    theme, [chat, input = engine::Handle<engine::InputField>(field)] {
                                        chat->SendMessage();
                                        if (engine::InputField* f = input.get()) f->SetText("");
                                    });
    BindInteractable(chat->messageButton, send.button);
    // Return sends (when the send button would) and keeps the keyboard for the next line.
    field->keepFocusOnSubmit = true;
    // Copies the text and runs OnFinishInput itself, so the test below judges exactly the
    // submitted line and doesn't depend on which listener ran before.
    field->onSubmit.AddListener([chat, input = engine::Handle<engine::InputField>(field)](const std::string& text) {
        chat->inputChat = text;
        chat->OnFinishInput();
        // Return obeys the same condition as the send button. When sending isn't allowed, the
        // typed text stays in the field.
        if (!chat->messageButton.Get()) return;
        chat->SendMessage();
        if (engine::InputField* f = input.get()) f->SetText("");
    });
    PlaceButton(panel, "Close", "Close", {0.5f, 0.0f}, {200.0f, 52.0f}, {-110.0f, 46.0f}, theme.cancel, theme,
                [chat] { chat->Close(); });
    chat->_animationMotor = w.window;
    return chat;
}

// Creates both ranking components before their windows, because each window's tabs capture a
// reference to its component. These live on the root, so the references stay valid after the local
// struct has been returned by value.
RankingWindows BuildRankingWindows(GameObject& root, const MenuCanvases& c, const SceneContext& context) {
    RankingWindows r;
    r.global = root.AddComponent<GlobalRanking>();
    r.character = root.AddComponent<CharacterRanking>();
    SceneWindow global = BuildRankingWindow(root, c, context, *r.global, "Global Ranking");
    SceneWindow mine = BuildRankingWindow(root, c, context, *r.character, "Character Ranking");
    r.global->window = global.window;
    r.character->window = mine.window;
    // Evaluated when the ranking asks, not now, so it follows whichever fighter is selected at
    // that moment. It yields null while there are no statics or no user data.
    r.character->selectedCharacter = []() -> const Character* {
        StaticComponents* s = StaticComponents::instance;
        return s && s->UserData ? s->UserData->SelectedCharacter() : nullptr;
    };
    // Plain pointers for the callbacks below: capturing r by reference would leave them pointing
    // at a local that is gone after the return.
    GlobalRanking* g = r.global;
    CharacterRanking* ch = r.character;
    const ToolkitTheme& theme = c.theme;
    PlaceButton(&global.panel->transform(), "Close", "Close", {0.5f, 0.0f}, {200.0f, 52.0f}, {-110.0f, 46.0f},
                theme.cancel, theme, [g] { g->Close(); });
    // Closes this window before opening the other, so the two are swapped rather than stacked. The
    // button on the character window does the same in reverse.
    PlaceButton(&global.panel->transform(), "Switch", "My fighter", {0.5f, 0.0f}, {200.0f, 52.0f}, {110.0f, 46.0f},
                theme.neutral, theme, [g, ch] {
                    g->Close();
                    ch->Open();
                });
    PlaceButton(&mine.panel->transform(), "Close", "Close", {0.5f, 0.0f}, {200.0f, 52.0f}, {-110.0f, 46.0f},
                theme.cancel, theme, [ch] { ch->Close(); });
    PlaceButton(&mine.panel->transform(), "Switch", "Everyone", {0.5f, 0.0f}, {200.0f, 52.0f}, {110.0f, 46.0f},
                theme.neutral, theme, [g, ch] {
                    ch->Close();
                    g->Open();
                });
    return r;
}

// Expects c.notice to be filled in and the root to hold the PHPInterpreter and the
// NetworkServerChoice already. Both are looked up once, here, so adding them later would have no
// effect on the handler.
NicknameHandler* BuildNicknameChange(GameObject& root, const MenuCanvases& c, const SceneContext& context) {
    const WebConfig& web = context.settings.web;
    auto* handler = root.AddComponent<NicknameHandler>();
    const WebRequestConfig& request = web.Request("nickname");
    handler->_noticeWindow = c.notice;
    handler->_php = root.GetComponent<PHPInterpreter>();
    handler->form = request.form;
    handler->url = web.Url(request.path);
    handler->signOperation = request.operation;
    handler->inputSettings = web.nicknameLimits;
    StaticComponents* s = StaticComponents::instance;
    handler->interstitial = s ? s->propaganda : nullptr;
    // The success notice reconnects in one press: the game server takes the new name from the
    // fresh login, and the menu shows the connection again.
    handler->reconnect = [servers = engine::Handle<NetworkServerChoice>(root.GetComponent<NetworkServerChoice>())] {
        // Looked up again at the time of the press, because the statics may have changed since the
        // menu was built.
        StaticComponents* r = StaticComponents::instance;
        // Without a network client neither callback runs, and the menu's connection display stays
        // as it was.
        if (!r || !r->networkClient) return;
        // Both outcomes are passed to the server choice, so that the menu reflects a failed
        // reconnect as well as a successful one. The answer can come after the menu has been left,
        // so each callback checks its handle before using it.
        r->networkClient->Reconnect(
            [servers] {
                if (NetworkServerChoice* n = servers.get()) n->OnConnect(true);
            },
            [servers] {
                engine::Debug::LogWarning("reconnect after the nickname change failed");
                if (NetworkServerChoice* n = servers.get()) n->OnConnect(false);
            });
    };
    return handler;
}

}  // namespace arena
