// The menu's online dialogs: server choice, room list (with the password window on the notice) and
// the three-step room creation.
#include "platform/ui/TextLocaliser.hpp"
#include <memory>
#include <string>
#include <vector>

#include "arena/ArenaData.hpp"
#include "arena/Map.hpp"
#include "arena/RuleAssets.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/GameData.hpp"
#include "network/CreateRoomChoice.hpp"
#include "network/NetworkRoomList.hpp"
#include "network/NetworkRoomSlot.hpp"
#include "network/NetworkServerChoice.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/RichText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/HookedWindow.hpp"
#include "scenes/MenuParts.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/CSSInput.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/CSSNumerical.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/ToolkitBuilders.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

/// Slots of one room list page.
constexpr int kRoomSlots = 4;
/// Ids of the creation form's two contents (the dialog's steps).
constexpr int kRoomInfoForm = 0;
// Passed to form->Configure as the content's id. The rows are created only when that call returns
// true, so every set of rows needs an id of its own.
constexpr int kRoomOptionsForm = 2;
constexpr int kRoomOptionsTeamForm = 3;  // the same rows and a note on how teams are formed

// Turns a colour code into the colour of the room's name. Only "red" and "green" have a colour
// here; any other code, an empty one included, falls back to the theme's text colour.
engine::Color NameColour(const std::string& code, const ToolkitTheme& theme) {
    if (code == "red") return engine::Color::FromBytes(255, 110, 110);
    if (code == "green") return engine::Color::FromBytes(120, 230, 140);
    return theme.text;
}

engine::Image* SlotPicture(engine::Transform* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 position,
                           const std::string& sprite) {
    // The anchor is a fraction of the parent's rectangle and the position an offset from it, so
    // pictures anchored at x = 1 take negative offsets to stay inside the row.
    auto* image = UiPlaced(parent, name, anchor, size, position)->AddComponent<engine::Image>(sprite);
    // The picture lies on top of the row's button. Without this it could catch the pointer and the
    // click would not reach the button.
    image->raycastTarget = false;
    return image;
}

/// One row of the room list: a button with the map picture, name, kind, players and the gadget
/// and flight pictures.
NetworkRoomSlot* BuildRoomSlot(engine::Transform* parent, int index, const ToolkitTheme& theme, NetworkRoomList* list) {
    // Rows hang from the top of the panel, 92 units apart and 82 tall, which leaves a gap of 10.
    // Index 0 sits at -140 and index 3 at -416; a change to kRoomSlots has to keep the last row
    // clear of the arrows at the bottom.
    GameObject* row = UiPlaced(parent, "Room " + std::to_string(index), {0.5f, 1.0f}, {780.0f, 82.0f},
                               {0.0f, -(140.0f + index * 92.0f)}, {0.5f, 1.0f});
    auto* background = AddPanel(*row, theme.field, theme.smallRadius, 1.5f, theme.fieldOutline);
    auto* button = row->AddComponent<engine::Button>();
    button->targetGraphic = background;
    // A disabled row is greyed and made partly transparent, so a row that cannot be chosen still
    // shows its place on the page.
    button->colors.disabled = {0.7f, 0.7f, 0.75f, 0.55f};
    AddButtonSound(*button, theme);
    // The index is the row's place on the page, not in the whole list, so it must match the row's
    // position in list->slotData.
    OnClick(button, [list, index] { list->SelectSlot(index); });
    auto* slot = row->AddComponent<NetworkRoomSlot>();
    engine::Transform* r = &row->transform();
    // Created without a sprite. The map picture arrives later through onImagesChanged, unlike the
    // gadget and flight pictures, which have theirs from the start.
    engine::Image* icon = SlotPicture(r, "Map", {0.0f, 0.5f}, {104.0f, 66.0f}, {64.0f, 0.0f}, "");
    engine::Image* gadget = SlotPicture(r, "Gadgets", {1.0f, 0.5f}, {40.0f, 40.0f}, {-200.0f, 0.0f}, "gadget:0");
    engine::Image* fly = SlotPicture(r, "Flight", {1.0f, 0.5f}, {40.0f, 40.0f}, {-150.0f, 0.0f}, "icon:fly");
    engine::Text* name = PlaceLabel(r, "Name", "", {0.0f, 0.5f}, {400.0f, 36.0f}, {330.0f, 14.0f}, 25.0f, theme.text,
                                    TextAnchor::MiddleLeft, true);
    engine::Text* kind = PlaceLabel(r, "Kind", "", {0.0f, 0.5f}, {400.0f, 28.0f}, {330.0f, -18.0f}, 19.0f, theme.muted,
                                    TextAnchor::MiddleLeft);
    engine::Text* count = PlaceLabel(r, "Players", "", {1.0f, 0.5f}, {100.0f, 40.0f}, {-64.0f, 0.0f}, 24.0f,
                                     theme.title, TextAnchor::MiddleRight, true);
    BindInteractable(slot->button, button);
    BindText(slot->name_text, name);
    // The colour is worked out again whenever the code changes. The lambda keeps its own copy of
    // the theme, because the reference passed in need not last as long as the row, and a handle to
    // the label, which yields null once the label is gone.
    slot->nameColor.Bind([label = engine::Handle<engine::Text>(name), theme](const std::string& code) {
        if (engine::Text* t = label.get()) t->color = NameColour(code, theme);
    });
    BindText(slot->roomType_text, kind);
    BindText(slot->count_text, count);
    // Copies the two fixed sprites into the slot's own data, so that it agrees with the pictures
    // on screen. The callback below does not take these sprites back from the slot.
    slot->gadget_image.sprite = gadget->sprite();
    slot->fly_image.sprite = fly->sprite();
    // Applies one slot picture to its image. Only the map picture changes its sprite from room to
    // room; for gadgets and flight takeSprite is false, and only the alpha tells whether the
    // feature stands out.
    auto show = [](engine::Image* image, const SlotImage& picture, bool takeSprite) {
        if (takeSprite) image->SetSprite(picture.sprite);
        image->color.a = picture.alpha;
    };
    slot->onImagesChanged = [icon = engine::Handle<engine::Image>(icon), gadget = engine::Handle<engine::Image>(gadget),
                             fly = engine::Handle<engine::Image>(fly), show](const NetworkRoomSlot& s) {
        if (engine::Image* i = icon.get()) show(i, s.icon_image, true);
        if (engine::Image* g = gadget.get()) show(g, s.gadget_image, false);
        if (engine::Image* f = fly.get()) show(f, s.fly_image, false);
    };
    // Comes last on purpose: the text bindings and onImagesChanged are in place by now, so what
    // the slot sets here can reach the controls. Called earlier, it would find no picture
    // callback.
    slot->Empty();
    return slot;
}

/// The three "Room Config" entries from the dialog's current choices; choosing one moves it on.
// The entries' pictures follow the option chosen.
std::string MatchIcon(const CreateRoomChoice* c) {
    // An index below zero or past the end counts as no choice and gives a null pointer. The sign
    // is tested before the cast, since -1 as size_t would be a huge number. With no match chosen
    // the result is the attack picture; only "TM" gives the block picture.
    const MatchProperty* m = c->matchIndex >= 0 && static_cast<size_t>(c->matchIndex) < c->matchData.size() ? c->matchData[static_cast<size_t>(c->matchIndex)] : nullptr;
    return m && m->properly == "TM" ? "icon:block" : "icon:attack";
}

// Picks the picture by the character type's code. No valid choice is treated like "A"; "V" gives
// the blast picture, and any other code ends up with the flight picture, so a new type needs a
// branch here to look different.
std::string CharacterTypeIcon(const CreateRoomChoice* c) {
    const CharacterType* t = c->characterIndex >= 0 && static_cast<size_t>(c->characterIndex) < c->characterData.size()
                                    ? c->characterData[static_cast<size_t>(c->characterIndex)]
                                    : nullptr;
    if (!t || t->properly == "A") return "icon:transform-up";
    return t->properly == "V" ? "icon:blast" : "icon:fly";
}

// Works like CharacterTypeIcon: an index out of range shares the picture of "O", "G" has its own,
// and the remaining codes share the upward arrow.
std::string GameModeIcon(const CreateRoomChoice* c) {
    const GameMode* g = c->gameModeIndex >= 0 && static_cast<size_t>(c->gameModeIndex) < c->gameData.size() ? c->gameData[static_cast<size_t>(c->gameModeIndex)] : nullptr;
    if (!g || g->properly == "O") return "icon:jump";
    return g->properly == "G" ? "icon:beast" : "icon:arrow-up";
}

// Labels and pictures are fixed when the entries are made, so showing a new choice means building
// all three again. The function therefore runs once when the step opens and again after each
// choice.
void ShowRoomConfigEntries(ChoiceMenu* menu, CreateRoomChoice* create) {
    engine::Engine& e = menu->engine();
    // The position in this list is the number handed to ChooseConfigEntry: 0 for the match, 1 for
    // the fighters, 2 for the mode. Reordering the entries here would change what a click selects.
    std::vector<std::shared_ptr<const ISlot>> entries = {
        std::make_shared<SlotReference>(engine::Localise(e, "Match: ") + create->matchText.Text(), MatchIcon(create)),
        std::make_shared<SlotReference>(engine::Localise(e, "Fighters: ") + create->characterText.Text(),
                                        CharacterTypeIcon(create)),
        std::make_shared<SlotReference>(engine::Localise(e, "Mode: ") + create->gameModeText.Text(), GameModeIcon(create)),
    };
    // The choice is changed first and the entries rebuilt afterwards; the other way round the menu
    // would lag one click behind.
    menu->Configure(std::move(entries), [menu, create](int entry) {
        create->ChooseConfigEntry(entry);
        ShowRoomConfigEntries(menu, create);
    });
}

}  // namespace

/// A server choice entry's label: its name, the players the directory counted, the round trip
/// (the region tag stays out: with the rest it would not fit one line).
std::string ServerLabel(engine::Engine& e, const ServerEntry& entry) {
    // Builds the label from left to right and leaves out what is not known yet. A server called
    // "Alpha" with 12 players and a round trip of 40 reads "Alpha · 12 players · 40 ms"; before
    // either value arrives it is just "Alpha".
    std::string label = entry.config.Description();
    // A negative count means that no number is known and adds nothing, while zero is a real count
    // and is shown.
    if (entry.players >= 0) {
        std::string players = engine::Localise(e, "{n} players");
        // The number goes in after translation, so a language can put it anywhere in the phrase.
        // The 3 is the length of "{n}"; a translation without that mark is shown as it stands.
        if (auto at = players.find("{n}"); at != std::string::npos) players.replace(at, 3, std::to_string(entry.players));
        label += " · " + players;
    }
    // Two states are kept apart: a server not pinged yet gets no text, and one that was pinged but
    // has a negative time gets "no answer".
    if (entry.pinged) label += " · " + (entry.pingMs >= 0 ? std::to_string(entry.pingMs) + " ms" : engine::Localise(e, "no answer"));
    return label;
}

// Joins the server choice component to a one-column menu. The component holds the data and reports
// changes through its bindings; the menu only displays them and sends clicks back, so the two need
// to live equally long.
NetworkServerChoice* BuildServerChoice(GameObject& root, const MenuCanvases& c, const SceneContext& context) {
    auto* choice = root.AddComponent<NetworkServerChoice>();
    choice->hostConfig = context.settings.servers;
    choice->directoryAddress = context.settings.directory;
    choice->notice = c.notice;

    ChoiceMenuOptions options;
    options.columns = 1;
    options.rows = 4;
    options.slotSize = {470.0f, 58.0f};
    options.slotSpacing = 10.0f;
    options.style = ChoiceSlotStyle::Row;
    options.title = "Servers";
    ChoiceMenu* menu = BuildChoiceMenu(c.menus, c.theme, options);
    std::vector<std::shared_ptr<const ISlot>> entries;
    // A first list from the configured hosts alone, so the menu has entries before entriesChanged
    // runs. Descriptions are escaped, so that markup characters in a name appear as plain text.
    for (const HostConfig& host : choice->hostConfig)
        entries.push_back(std::make_shared<SlotReference>(engine::EscapeRichText(host.Description()), host.Icon()));
    menu->Configure(std::move(entries), [choice](int index) { choice->ChooseServer(index); });
    menu->ConfigureCloseButton([choice] { choice->Close(); });
    // Replaces the whole list with one that carries player counts and ping times. The entries keep
    // the order of choice->entries, because the menu gives ChooseServer only a position.
    choice->entriesChanged = [choice, menu] {
        std::vector<std::shared_ptr<const ISlot>> shown;
        for (const ServerEntry& entry : choice->entries)
            shown.push_back(std::make_shared<SlotReference>(engine::EscapeRichText(ServerLabel(menu->engine(), entry)),
                                                            entry.config.Icon()));
        menu->Configure(std::move(shown), [choice](int index) { choice->ChooseServer(index); });
    };

    // The feedback line takes the place of the page number (the list fits on one page).
    engine::Text* feedback = nullptr;
    if (menu->ui.pageText) {
        feedback = menu->ui.pageText;
        // The menu gives up its pointer so that it cannot write a page number over the feedback
        // through it. The label itself stays in the window.
        menu->ui.pageText = nullptr;
        feedback->color = c.theme.title;
        feedback->text.clear();
    }
    if (feedback) BindText(choice->feedback, feedback);
    // An empty title is ignored and leaves the current one, at first "Servers", in place.
    choice->menuTitle.Bind([menu](const std::string& title) {
        if (!title.empty()) menu->ConfigureTittle(title);
    });
    choice->menuButtons.Bind([menu](bool on) { menu->EnableButtons(on); });
    // The close button has a flag apart from the entries' one, so the player can be allowed to
    // leave while the entries are locked, or held while they are not.
    choice->closeButton.Bind([button = engine::Handle<engine::Button>(menu->_ui.closeButton)](bool on) {
        if (engine::Button* b = button.get()) b->interactable = on;
    });
    choice->window = menu;
    return choice;
}

// Needs a FrameHook on root before it is called, since two updates are added to it: the tab
// colours and the page number. Both are read from the list on every frame instead of being sent by
// it.
NetworkRoomList* BuildRoomList(GameObject& root, const MenuCanvases& c, NetworkServerChoice* servers,
                               IdiomaConfig* language) {
    const ToolkitTheme& theme = c.theme;
    auto* list = root.AddComponent<NetworkRoomList>();
    list->translate = SceneTranslator(language);
    SceneWindow w = BuildSceneWindow(c.menus, "Room List", "Rooms", {880.0f, 600.0f}, theme);
    engine::Transform* panel = &w.panel->transform();

    const char* tabs[] = {"Open", "Private", "Bet"};
    // Runs parallel to tabs, in the same order. The label is what the player reads and the
    // category is what RequestData receives, so "Bet" asks for "Aposta"; translating a label must
    // leave the category alone.
    const char* categories[] = {"Open", "Private", "Aposta"};
    std::vector<engine::Button*> tabButtons;
    std::vector<std::pair<std::string, engine::Handle<engine::Image>>> tabLooks;
    for (int i = 0; i < 3; ++i) {
        // A copy for this tab alone. The click handler and tabLooks keep it after the arrays of
        // this function are gone.
        std::string category = categories[i];
        ThemedButton tab = PlaceButton(panel, std::string("Tab ") + tabs[i], tabs[i], {0.5f, 1.0f}, {200.0f, 46.0f},
                                       {(i - 1) * 220.0f, -100.0f}, theme.neutral, theme,
                                       [list, category] { list->RequestData(category); });
        tabButtons.push_back(tab.button);
        tabLooks.push_back({category, engine::Handle<engine::Image>(tab.background)});
    }
    // The tab of the list shown stands out.
    root.GetComponent<FrameHook>()->Add([list, tabLooks, selected = theme.confirm, other = theme.neutral] {
        // Compares with the list's own category rather than remembering the last click, so the
        // highlight is right even when the category is changed from elsewhere.
        for (const auto& [category, look] : tabLooks)
            if (engine::Image* image = look.get()) image->color = category == list->category ? selected : other;
    });
    // One flag switches the three tabs together. The buttons are held as handles, so a destroyed
    // one is skipped.
    list->menuButton.Bind([tabs = std::vector<engine::Handle<engine::Button>>(tabButtons.begin(), tabButtons.end())](bool on) {
        for (const auto& t : tabs)
            if (engine::Button* b = t.get()) b->interactable = on;
    });
    // Rows are added in index order, which keeps slotData[i] and the index sent by row i's click
    // the same.
    for (int i = 0; i < kRoomSlots; ++i) list->slotData.push_back(BuildRoomSlot(panel, i, theme, list));

    ThemedButton back = PlaceIconButton(panel, "Previous", "icon:arrow-left", {0.0f, 0.0f}, 52.0f, {70.0f, 46.0f}, theme,
                                        [list] { list->ChangeSlot(false); });
    ThemedButton next = PlaceIconButton(panel, "Next", "icon:arrow-right", {0.0f, 0.0f}, 52.0f, {250.0f, 46.0f}, theme,
                                        [list] { list->ChangeSlot(true); });
    // Both arrows share one flag, so they are enabled and disabled together and not one by one at
    // the first or last page.
    list->arrowButton.Bind([a = engine::Handle<engine::Button>(back.button), b = engine::Handle<engine::Button>(next.button)](bool on) {
        if (engine::Button* x = a.get()) x->interactable = on;
        if (engine::Button* y = b.get()) y->interactable = on;
    });
    engine::Text* page = PlaceLabel(panel, "Page", "1/1", {0.0f, 0.0f}, {100.0f, 40.0f}, {160.0f, 46.0f}, 22.0f, theme.muted);
    PlaceButton(panel, "Close", "Close", {1.0f, 0.0f}, {180.0f, 52.0f}, {-120.0f, 46.0f}, theme.cancel, theme,
                [list] { list->Close(); });
    root.GetComponent<FrameHook>()->Add([list, page = engine::Handle<engine::Text>(page)] {
        // dataIndex is printed as it is, without adding one, so it has to be a page number that
        // counts from 1 for the text to read like "1/3".
        if (engine::Text* t = page.get()) t->text = std::to_string(list->dataIndex) + "/" + std::to_string(list->LastPage());
    });

    list->window = w.window;
    list->notice = c.notice;
    list->serverChoice = servers;
    return list;
}

// Requires context.data and its arena to be present, as both are used straight away. The lists
// keep pointers into that data, so it must outlive the dialog and its vectors must not grow or be
// replaced meanwhile.
CreateRoomChoice* BuildRoomCreation(GameObject& root, const MenuCanvases& c, const SceneContext& context,
                                    NetworkServerChoice* servers) {
    const GameData& data = *context.data;
    auto* create = root.AddComponent<CreateRoomChoice>();
    const OthersData& rules = data.arena->others;
    for (const auto& m : rules.matchList) create->matchData.push_back(&m);
    for (const auto& t : rules.characterTypeList) create->characterData.push_back(&t);
    for (const auto& g : rules.gameModeList) create->gameData.push_back(&g);
    // Gives the room a game type before any dialog opens, so a player who leaves the custom toggle
    // alone still has one. With no authored types nothing is set.
    if (!rules.gameTypeList.empty()) create->roomData.gameTypeProperty = &rules.gameTypeList.front();
    // The room's kind: the first authored game type, or the one where players enter as their
    // customised fighters.
    const GameType* standardType = rules.gameTypeList.empty() ? nullptr : &rules.gameTypeList.front();
    const GameType* customType = nullptr;
    // The first custom type in authored order wins; later ones are passed over. If none exists the
    // pointer stays null and the form gets no toggle for it.
    for (const GameType& g : rules.gameTypeList)
        if (g.custom && !customType) customType = &g;
    create->notice = c.notice;
    create->serverChoice = servers;
    create->maps = &data.arena->maps;

    SettingsFormOptions formOptions;
    formOptions.size = {560.0f, 430.0f};
    CSSMotor* form = BuildSettingsForm(c.menus, c.theme, formOptions);
    ChoiceMenuOptions menuOptions;
    menuOptions.columns = 3;
    menuOptions.rows = 1;
    menuOptions.slotSize = {210.0f, 176.0f};
    ChoiceMenu* menu = BuildChoiceMenu(c.menus, c.theme, menuOptions);

    // The form shows "Room Info" (name and password) or "Room Options" (flight, gadgets, players).
    auto count = std::make_shared<engine::Handle<CSSNumerical>>();
    // One form serves two steps. The wrapper's beforeOpen looks at create->screen and fills the
    // form to suit, so the screen has to be set before the window is opened.
    auto* formView = root.AddComponent<HookedWindow>();
    formView->inner = form;
    // The option's label in the player's language.
    auto customLabel = [language = root.GetComponent<IdiomaConfig>()]() -> std::string {
        // Falls back to the English text when root has no language component or the label is
        // missing. The text is fetched when the toggle is created, not when this lambda is.
        const Traducao* label = language ? language->FindLabel("customFighters") : nullptr;
        return label ? TextForIdioma(label->traducoes, language->GetLanguage()) : std::string("Custom fighters");
    };
    formView->beforeOpen = [create, form, count, standardType, customType, customLabel] {
        if (create->screen == CreateRoomChoice::Screen::RoomInfo) {
            // The inputs belong inside this test: creating them when Configure returns false would
            // add them on top of those the form already has.
            if (form->Configure(kRoomInfoForm, [create] { create->CloseRoomInfo(); }, [create] { create->ApplyRoomInfo(); })) {
                if (CSSInput* name = form->CreateInput([create](const std::string& t) { create->SetRoomName(t); },
                                                       InputSettings(create->roomNameSettings, "Room name")))
                    name->reportEveryChange = true;
                if (CSSInput* pass = form->CreateInput([create](const std::string& t) { create->SetRoomPassword(t); },
                                                       InputSettings(create->roomPasswordSettings,
                                                                     "Password (none: open room)"))) {
                    pass->reportEveryChange = true;
                    // Hides the typed characters. The input object may be absent, hence the check.
                    if (pass->inputObject) pass->inputObject->contentType = engine::InputContentType::Password;
                }
            }
            // Takes the value the flag has now. The binding further down passes on changes only,
            // and the form may have shown the other step, which turns the button on, since the
            // last change.
            form->EnableApplyButton(create->applyButton.Get());
        } else if (create->screen == CreateRoomChoice::Screen::RoomOptions) {
            // A team match uses the id with the extra note. Changing the match type between two
            // openings thus asks for other content, 3 instead of 2, and the rows are built to
            // suit.
            const bool teams = create->TeamMatchChosen();
            if (form->Configure(teams ? kRoomOptionsTeamForm : kRoomOptionsForm, [create] { create->CloseRoomOptions(); },
                                [create] { create->ApplyRoomOptions(); })) {
                form->CreateToggle([create](bool on) { create->SetCanFly(on); }, "Can fly", true);
                form->CreateToggle([create](bool on) { create->SetGadgets(on); }, "Gadgets", false);
                if (customType)
                    form->CreateToggle(
                        [create, standardType, customType](bool on) {
                            // The toggle swaps the room's whole game type and is not a separate
                            // flag. That is also why its starting position comes from comparing
                            // roomData with customType.
                            create->roomData.gameTypeProperty = on ? customType : standardType;
                        },
                        customLabel(), create->roomData.gameTypeProperty == customType);
                *count = form->CreateNumerical(
                    [create](bool up, Ref<int>& value) {
                        // The control reports only a direction. CreateRoomChoice decides the new
                        // number, which is then copied into the control's value, so a step it
                        // declines leaves the number shown unchanged.
                        if (up)
                            create->IncreasePlayers();
                        else
                            create->DecreasePlayers();
                        value.Value = create->roomData.playerCount;
                    },
                    "player count", create->roomData.playerCount);
                if (teams) form->CreateNote(CreateRoomChoice::kTeamsNote);
            }
            // Needed when Configure returned false and the control was not created anew: it would
            // still show the number from before. The handle sits behind a shared pointer so that
            // it survives from one opening to the next.
            if (CSSNumerical* n = count->get()) n->SetValue(create->roomData.playerCount);
            // This step has no condition for going on. Without the call, a button turned off by
            // the name and password step would stay off here.
            form->EnableApplyButton(true);
        }
    };
    create->applyButton.Bind([form](bool on) { form->EnableApplyButton(on); });

    // The menu shows "Room Config" (match, character type, game mode) or "Map".
    auto* menuView = root.AddComponent<HookedWindow>();
    // The same arrangement as the form: one menu for two steps, filled by beforeOpen according to
    // the screen.
    menuView->inner = menu;
    menuView->beforeOpen = [create, menu] {
        if (create->screen == CreateRoomChoice::Screen::RoomConfig) {
            ShowRoomConfigEntries(menu, create);
            // The first Configure gives the entries and their click handler, this one the actions
            // for closing and applying. Picking an entry only changes a setting; the step ends
            // through one of these two.
            menu->Configure(ChoiceMenuData([create] { create->CloseRoomConfig(); }, [create] { create->ApplyRoomConfig(); }));
        } else if (create->screen == CreateRoomChoice::Screen::Map) {
            std::vector<std::shared_ptr<const ISlot>> maps;
            // With no map list the menu is configured with no entries and not left with those of
            // the previous step.
            if (const MapList* list = create->maps)
                for (const Map& m : list->mapList)
                    maps.push_back(std::make_shared<SlotReference>(m.mapName.Get(IdiomaConfig::StoredLanguage()), m.roomIcon));
            // ChooseMap receives a position in this list, which follows mapList without skipping a
            // map, so the two must stay in step.
            menu->Configure(std::move(maps), [create](int index) { create->ChooseMap(index); });
            // There is no apply action because choosing a map is itself the decision; only closing
            // is left.
            menu->Configure(ChoiceMenuData([create] { create->CloseMap(); }, nullptr));
        }
    };
    // Both windows get the title, since either may be the next to open. An empty one is dropped so
    // that the heading is not wiped.
    create->title.Bind([form, menu](const std::string& title) {
        if (title.empty()) return;
        form->ConfigureTittle(title);
        menu->ConfigureTittle(title);
    });
    // The wrappers are handed over, not the form and menu themselves. Opening an inner window
    // directly would skip beforeOpen and show the content of the step before.
    create->formWindow = formView;
    create->menuWindow = menuView;
    return create;
}

}  // namespace arena
