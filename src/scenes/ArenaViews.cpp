// The controls of the arena scene over the match objects: the respawn screen, the game HUD with the
// fighter's bars, buttons, team scores, items and on-screen controls, the kill banner, the arena
// chat with the match log, and the defeat and pause dialogs.
#include <string>
#include <vector>

#include "arena/ArenaConfig.hpp"
#include "arena/ArenaNotice.hpp"
#include "arena/HUD.hpp"
#include "arena/HUDItem.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "economy/PlayerItem.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/ArenaChat.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/RichText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/HoldButton.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectMask.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "platform/ui/UIRect.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "remote/MatchSetup.hpp"
#include "remote/PauseArena.hpp"
#include "scenes/ArenaParts.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/GameSettings.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

/// The session of the registry, or null.
NetworkClient* Session() {
    // The registry is looked up again on each call, so hooks and button handlers that call this
    // follow a session that appears, changes or goes away after the views are built. Callers must
    // handle null.
    StaticComponents* s = StaticComponents::instance;
    return s ? s->networkClient : nullptr;
}

/// A horizontal bar: a dark track and a fill whose amount a frame hook keeps at `fill()`.
void BuildBar(engine::Transform* parent, const char* name, Vector2 position, Color color, FrameHook& hooks,
              std::function<float()> fill) {
    // The bars sit 26 units apart in the fighter panel (-44, -70, -96) and are 18 high, which
    // leaves a gap of 8 between them. A taller track needs a wider step there.
    GameObject* track = UiPlaced(parent, name, {0.0f, 1.0f}, {300.0f, 18.0f}, position, {0.0f, 1.0f});
    AddPanel(*track, {0.0f, 0.0f, 0.0f, 0.55f}, 6.0f, 1.0f, {1.0f, 1.0f, 1.0f, 0.25f})->raycastTarget = false;
    // The inset of 2 on each side keeps the track's outline visible around the fill: a 300 by 18
    // track holds a fill of at most 296 by 14.
    GameObject* bar = UiStretched(&track->transform(), "Fill", 2.0f, 2.0f, 2.0f, 2.0f);
    auto* image = bar->AddComponent<engine::Image>(color);
    image->raycastTarget = false;
    image->fillMethod = engine::FillMethod::Horizontal;
    // The hook stays registered with the scene's frame hooks, so it holds a handle and skips the
    // update once the image is gone. `fill` is still kept by the hook, and whatever it captured
    // must live as long as the image does.
    hooks.Add([image = engine::Handle<engine::Image>(image), fill = std::move(fill)] {
        if (engine::Image* i = image.get()) i->SetFillAmount(fill());
    });
}

/// A held on-screen control: `press` while held, `release` when let go.
engine::HoldButton* PlaceHoldButton(engine::Transform* parent, const char* name, const std::string& icon, Vector2 anchor,
                                    float size, Vector2 position, const ToolkitTheme& theme, std::function<void()> press,
                                    std::function<void()> release) {
    GameObject* g = UiPlaced(parent, name, anchor, {size, size}, position);
    // A corner radius of half the size turns the square into a circle: a 92 unit button gets a
    // radius of 46.
    auto* background = AddPanel(*g, theme.neutral, size * 0.5f, 1.5f, theme.panelOutline);
    background->color.a = 0.8f;
    auto* hold = g->AddComponent<engine::HoldButton>();
    hold->targetGraphic = background;
    // Both listeners are needed for a held command. A press without its matching release would
    // leave the fighter moving, blocking or charging after the finger is lifted.
    hold->onPress.AddListener(std::move(press));
    hold->onRelease.AddListener(std::move(release));
    // The icon is inset by 24% on every side and so fills the middle 52%: about 48 of 92 units.
    GameObject* ic = UiStretched(&g->transform(), "Icon", size * 0.24f, size * 0.24f, size * 0.24f, size * 0.24f);
    // The icon covers the middle of the button, so it is taken out of raycasts to let the press
    // reach the background and its HoldButton.
    ic->AddComponent<engine::Image>(icon)->raycastTarget = false;
    return hold;
}

/// Lets the scene's language settings show `label`'s translatable text on `text`.
void Translate(const ArenaViewContext& c, const std::string& ref, engine::Text* text) {
    IdiomaConfig* language = c.registry->idiomaConfig;
    // An empty `ref` means the label has no translation entry, and it then keeps the text it was
    // created with.
    if (!language || ref.empty() || !text) return;
    // The language settings keep this callback, possibly longer than the label exists, so it goes
    // through a handle instead of the raw pointer.
    language->BindLabel(ref, [label = engine::Handle<engine::Text>(text)](const std::string& t) {
        if (engine::Text* l = label.get()) l->text = t;
    });
}

}  // namespace

// Only the room name is polled here. The respawn button's text and enabled state are bound to
// ArenaConfig, so the arena's rules change them without knowing about the controls. The registry,
// parts and hooks of `c` must be set, since they are used without a check.
void BuildStartScreenView(engine::Transform* screen, const ArenaViewContext& c) {
    const ToolkitTheme& theme = c.theme;
    ArenaConfig* config = c.parts->arenaConfig;
    GameObject* panel = UiPlaced(screen, "Panel", {0.5f, 0.0f}, {640.0f, 250.0f}, {0.0f, 190.0f});
    AddPanel(*panel, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    engine::Transform* p = &panel->transform();
    engine::Text* room = PlaceLabel(p, "Room", "", {0.5f, 1.0f}, {600.0f, 44.0f}, {0.0f, -36.0f}, theme.titleSize,
                                    theme.title, TextAnchor::MiddleCenter, true);
    // The room name is copied every frame because the session or its room data may come after the
    // screen is built. Without a session the label keeps its last text. Escaping makes markup
    // characters in a room's name show as plain characters instead of being read as formatting.
    c.hooks->Add([room = engine::Handle<engine::Text>(room)] {
        engine::Text* t = room.get();
        NetworkClient* session = Session();
        if (t && session) t->text = engine::EscapeRichText(session->roomData.roomName);
    });
    // This is the starting text of the state that the label is bound to below. Later changes
    // belong in `buttonPlayText`, since text written straight to the label can be replaced through
    // the binding.
    config->buttonPlayText.Set("Entering the room..");
    // The button is created without text because the binding supplies it. The handler keeps a raw
    // pointer to the config, which must therefore outlive the button.
    ThemedButton respawn = PlaceButton(p, "Respawn", "", {0.5f, 0.5f}, {420.0f, 84.0f}, {0.0f, -6.0f}, theme.confirm,
                                       theme, [config] { config->RespawPlayer(); });
    respawn.label->fontSize = 30.0f;
    BindLocalisedText(config->buttonPlayText, respawn.label);
    // Whether a respawn is possible is decided through `PlayButton`; this view doesn't work it out
    // itself.
    BindInteractable(config->PlayButton, respawn.button);
    // The session is fetched when the button is pressed, not when it is built. With no session the
    // press does nothing.
    ThemedButton leave = PlaceButton(p, "Leave", "Leave", {0.5f, 0.0f}, {200.0f, 48.0f}, {0.0f, 40.0f}, theme.cancel,
                                     theme, [] {
                                         if (NetworkClient* session = Session()) session->AbandonarPartida();
                                     });
    Translate(c, "leave", leave.label);
}

// Takes plain pointers instead of the arena's registry so that another HUD can reuse the panel.
// The hooks and click handlers keep `hud`, `matchUI` and `input` and use them without a null
// check, so all three must be set and must outlive the controls.
void BuildFighterPanelView(engine::Transform* parent, const FighterHudContext& c) {
    const ToolkitTheme& theme = c.theme;
    HUD* oldHud = c.hud;
    MatchConfigurationUI* matchUI = c.matchUI;
    GlobalInput* input = c.input;
    GameObject* panel = UiPlaced(parent, "Fighter", {0.0f, 1.0f}, {440.0f, 132.0f}, {236.0f, -82.0f});
    AddPanel(*panel, {0.04f, 0.05f, 0.1f, 0.7f}, theme.cornerRadius)->raycastTarget = false;
    engine::Transform* p = &panel->transform();
    engine::Text* name = PlaceLabel(p, "Name", "", {0.0f, 1.0f}, {300.0f, 30.0f}, {166.0f, -22.0f}, 22.0f, theme.text,
                                    TextAnchor::MiddleLeft, true);
    // The binding carries the name's text only. Its colour is a separate field of the HUD, which
    // the hook below copies each frame.
    BindText(oldHud->characterName, name);
    c.hooks->Add([name = engine::Handle<engine::Text>(name), oldHud] {
        if (engine::Text* t = name.get()) t->color = oldHud->characterNameColor;
    });
    // Each bar reads its `fill` from the match UI every frame, so a change of health, energy or
    // soul needs no notification to reach the screen.
    BuildBar(p, "Health", {16.0f, -44.0f}, Color::FromBytes(232, 72, 72), *c.hooks,
             [matchUI] { return matchUI->userHealth.fill; });
    BuildBar(p, "Energy", {16.0f, -70.0f}, Color::FromBytes(80, 150, 255), *c.hooks,
             [matchUI] { return matchUI->userCharge.fill; });
    BuildBar(p, "Soul", {16.0f, -96.0f}, Color::FromBytes(255, 200, 60), *c.hooks,
             [matchUI] { return matchUI->userSoulPoint.fill; });
    // The upward arrow is only the first icon. The last hook of this function replaces it when the
    // match UI names another sprite.
    ThemedButton transform = PlaceIconButton(p, "Transform", "icon:transform-up", {1.0f, 0.5f}, 76.0f, {-56.0f, 0.0f},
                                             theme, [input] { input->OnTransformation(); });
    BindInteractable(matchUI->transformationButton, transform.button);
    // The icon's image is found among the button's children by the object name "Icon", so renaming
    // that child would break the link. If none matches, the pointer stays null and the icon hook
    // returns without doing anything.
    engine::Image* transformIcon = nullptr;
    for (engine::Transform* child : transform.object->transform().children())
        if (child->gameObject().name() == "Icon") transformIcon = child->gameObject().GetComponent<engine::Image>();
    // While no transformation is offered, a line under the panel says why the button is dim.
    engine::Text* hint = PlaceLabel(p, "TransformHint", "", {1.0f, 0.0f}, {300.0f, 24.0f}, {-150.0f, -14.0f}, 16.0f,
                                    theme.muted, TextAnchor::MiddleRight);
    // The hint and the icon's fade both ask `TransformationInteractable()`, so they change
    // together. The hint's text is looked up each frame while it shows, and is emptied as soon as
    // a transformation is offered.
    c.hooks->Add([hint = engine::Handle<engine::Text>(hint), matchUI] {
        engine::Text* t = hint.get();
        if (!t) return;
        t->text = matchUI->TransformationInteractable()
                      ? std::string()
                      : engine::Localise(t->engine(), "No transformation offered now");
    });
    c.hooks->Add([icon = engine::Handle<engine::Image>(transformIcon), matchUI] {
        engine::Image* i = icon.get();
        if (!i) return;
        // An empty sprite name leaves the current icon in place. The comparison keeps the hook
        // from setting the same sprite again on every frame.
        if (!matchUI->image_transformatioButton.empty() && i->sprite() != matchUI->image_transformatioButton)
            i->SetSprite(matchUI->image_transformatioButton);
        // The arrow fades with the button while no transformation is offered.
        i->color.a = matchUI->TransformationInteractable() ? 1.0f : 0.35f;
    });
}

// Commands that last (move, jump, block, charge) get hold buttons with a start and a stop handler.
// Attack and the techniques are ordinary buttons that send one command per click. All of them go
// to the same GlobalInput.
void BuildFighterControlsView(engine::Transform* parent, const FighterHudContext& c) {
    const ToolkitTheme& theme = c.theme;
    GlobalInput* input = c.input;
    // On a desktop without a touch screen the keys (or a gamepad) play; the settings can show them.
    GameObject* controls = UiStretched(parent, "Touch Controls");
    // The setting is read once, while the view is built. The controls are created and bound even
    // when hidden, so activating this one object is enough to show them in a working state.
    controls->SetActive(settings::TouchControls(controls->engine()));
    engine::Transform* hud = &controls->transform();
    PlaceHoldButton(hud, "Left", "icon:arrow-left", {0.0f, 0.0f}, 92.0f, {80.0f, 150.0f}, theme,
                    [input] { input->OnLeft(); }, [input] { input->OnStopLeft(); });
    PlaceHoldButton(hud, "Right", "icon:arrow-right", {0.0f, 0.0f}, 92.0f, {190.0f, 150.0f}, theme,
                    [input] { input->OnRight(); }, [input] { input->OnStopRight(); });
    PlaceHoldButton(hud, "Jump", "icon:jump", {1.0f, 0.0f}, 92.0f, {-80.0f, 150.0f}, theme, [input] { input->OnJump(); },
                    [input] { input->OnStopJump(); });
    PlaceIconButton(hud, "Attack", "icon:attack", {1.0f, 0.0f}, 80.0f, {-190.0f, 110.0f}, theme,
                    [input] { input->OnCombat(); });
    engine::HoldButton* block = PlaceHoldButton(hud, "Block", "icon:block", {1.0f, 0.0f}, 80.0f, {-190.0f, 210.0f}, theme,
                                                [input] { input->OnBlock(); }, [input] { input->OnStopBlock(); });
    // Block can be disabled through the HUD's `botaoDefesa`, independently of the techniques,
    // which follow `botaoKiBlast`.
    BindInteractable(c.hud->botaoDefesa, block);
    PlaceHoldButton(hud, "Charge", "icon:charge", {1.0f, 0.0f}, 80.0f, {-80.0f, 260.0f}, theme,
                    [input] { input->OnCharge(); }, [input] { input->OnStopCharge(); });
    std::vector<engine::Button*> techniques;
    // The object names count from 1 but the command index counts from 0: "Technique 1" calls
    // `OnTechnique(0)`. The buttons stack upwards in steps of 84, at heights 96, 180 and 264.
    for (int t = 0; t < 3; ++t) {
        ThemedButton b = PlaceIconButton(hud, "Technique " + std::to_string(t + 1), "icon:blast", {1.0f, 0.0f}, 68.0f,
                                         {-300.0f, 96.0f + t * 84.0f}, theme,
                                         [input, t] { input->OnTechnique(t); });
        techniques.push_back(b.button);
    }
    // One flag switches all three technique buttons together. The callback owns its own list of
    // handles, because the local vector is gone when this function returns, and it skips any
    // button that has been destroyed.
    c.hud->botaoKiBlast.Bind([buttons = std::vector<engine::Handle<engine::Button>>(techniques.begin(), techniques.end())](bool on) {
        for (const auto& b : buttons)
            if (engine::Button* x = b.get()) x->interactable = on;
    });
}

// `hud` and `teamScores` are separate parents, so the scores can be shown or hidden apart from the
// rest of the HUD. Controls are added in order: fighter panel, pause, scores, items and finally
// the on-screen controls.
void BuildGameHudView(engine::Transform* hud, engine::Transform* teamScores, const ArenaViewContext& c) {
    const ToolkitTheme& theme = c.theme;
    MatchConfigurationUI* matchUI = c.parts->matchUI;
    ArenaConfig* config = c.parts->arenaConfig;
    // The values are given in the field order of FighterHudContext: hud, match UI, input, hooks,
    // theme. Reordering that struct means changing this line too.
    const FighterHudContext fighter{c.parts->hud, matchUI, c.registry->GlobalInput, c.hooks, theme};

    // The fighter's panel: name, bars and the transformation button.
    BuildFighterPanelView(hud, fighter);
    // Pause.
    PauseArena* pause = c.parts->pauseArena;
    PlaceIconButton(hud, "Pause", "icon:pause", {1.0f, 1.0f}, 60.0f, {-50.0f, -50.0f}, theme, [pause] { pause->PauseGame(); });

    // Team scores.
    GameObject* scores = UiPlaced(teamScores, "Scores", {0.5f, 1.0f}, {360.0f, 60.0f}, {0.0f, -44.0f});
    AddPanel(*scores, {0.04f, 0.05f, 0.1f, 0.7f}, theme.cornerRadius)->raycastTarget = false;
    engine::Transform* sc = &scores->transform();
    PlaceLabel(sc, "Team1Name", "Team 1", {0.0f, 0.5f}, {110.0f, 40.0f}, {64.0f, 0.0f}, 20.0f, theme.muted);
    // The "0" is a placeholder. Both scores are bound to the ArenaConfig texts below, which supply
    // the real values.
    engine::Text* team1 = PlaceLabel(sc, "Team1", "0", {0.5f, 0.5f}, {60.0f, 44.0f}, {-40.0f, 0.0f}, 30.0f, theme.title,
                                     TextAnchor::MiddleCenter, true);
    PlaceLabel(sc, "Colon", ":", {0.5f, 0.5f}, {20.0f, 44.0f}, {0.0f, 0.0f}, 30.0f, theme.text);
    engine::Text* team2 = PlaceLabel(sc, "Team2", "0", {0.5f, 0.5f}, {60.0f, 44.0f}, {40.0f, 0.0f}, 30.0f, theme.title,
                                     TextAnchor::MiddleCenter, true);
    PlaceLabel(sc, "Team2Name", "Team 2", {1.0f, 0.5f}, {110.0f, 40.0f}, {-64.0f, 0.0f}, 20.0f, theme.muted);
    BindText(config->placarTeam1Text, team1);
    BindText(config->placarTeam2Text, team2);
    // The side the player's fighter is on: the server forms the teams, and may move a player to
    // the smaller side at a respawn.
    GameObject* side = UiPlaced(sc, "YourTeam", {0.5f, 0.0f}, {240.0f, 30.0f}, {0.0f, -20.0f});
    AddPanel(*side, {0.04f, 0.05f, 0.1f, 0.7f}, theme.smallRadius)->raycastTarget = false;
    engine::Text* mine = AddLabel(*side, "", 18.0f, theme.text, TextAnchor::MiddleCenter, true);
    // `shown` remembers the team last written, so the text is translated and set only when the
    // team changes. It starts empty to match the empty label. The lambda is mutable because it
    // updates this copy.
    c.hooks->Add([mine = engine::Handle<engine::Text>(mine), input = c.registry->GlobalInput, shown = std::string()]() mutable {
        engine::Text* t = mine.get();
        if (!t) return;
        const PlayerInstance* me = input ? input->Instance() : nullptr;
        // A fighter whose object has been destroyed counts as having no team, which clears the
        // label until a living fighter is found.
        const std::string team = me && !me->gameObject().destroyed() ? me->userTeam : std::string();
        if (team == shown) return;
        shown = team;
        // With "T1" the label reads "Your team: Team 1". Any value other than "T1" or "T2",
        // including the empty one, gives null and so an empty label.
        const char* label = team == "T1" ? "Your team: Team 1" : team == "T2" ? "Your team: Team 2" : nullptr;
        t->text = label ? engine::Localise(t->engine(), label) : std::string();
    });

    // The item bar: one button per item.
    HUDItem* items = c.parts->hudItem;
    // The loop indexes both lists, so it stops at the shorter one: 5 buttons and 3 items give 3
    // buttons on the bar. The hooks below keep indexing `itemButton`, so that list must not shrink
    // while they run.
    const size_t itemCount = std::min(items->itemButton.size(), c.data->items.size());
    for (size_t i = 0; i < itemCount; ++i) {
        const int id = static_cast<int>(i);
        // Centres the row on the screen's middle with a step of 76. Four items land at -114, -38,
        // 38 and 114; a single item lands at 0. The casts come before the subtraction because
        // `size_t` would wrap around for a negative offset.
        const float x = (static_cast<float>(i) - (static_cast<float>(itemCount) - 1.0f) * 0.5f) * 76.0f;
        // The position in the list is also the item's id, for `UseItem` here and for the stored
        // quantity below. Reordering the items in the match data therefore changes which stored
        // item a button uses.
        ThemedButton b = PlaceIconButton(hud, "Item " + std::to_string(i), c.data->items[i].icon, {0.5f, 0.0f}, 64.0f,
                                         {x, 48.0f}, theme, [items, id] { items->UseItem(id); });
        BindInteractable(items->itemButton[i].interactable, b.button);
        // How many the player has, on a badge at the button's corner.
        GameObject* badge = UiPlaced(&b.object->transform(), "Count", {1.0f, 1.0f}, {30.0f, 24.0f}, {-4.0f, -4.0f});
        AddPanel(*badge, {0.05f, 0.06f, 0.12f, 0.9f}, 8.0f);
        engine::Text* count = AddLabel(*badge, "0", 16.0f, theme.text, TextAnchor::MiddleCenter, true);
        // `shown` starts at -1, a value no real count should have, so the first frame writes the
        // count even when it is 0. After that the text is rebuilt only when the quantity differs.
        c.hooks->Add([image = engine::Handle<engine::Image>(b.background), count = engine::Handle<engine::Text>(count),
                      items, i, id, shown = -1]() mutable {
            // The background's opacity is copied from the item bar's state each frame. This is
            // separate from the bound `interactable` flag: one changes the look, the other whether
            // the button reacts.
            if (engine::Image* img = image.get()) img->color.a = items->itemButton[i].image.a;
            // The player's item store is looked up every frame and may be missing, in which case
            // the badge shows 0.
            PlayerItem* stored = StaticComponents::instance ? StaticComponents::instance->itemInfo : nullptr;
            const int have = stored ? stored->GetItemQuantity(id) : 0;
            if (engine::Text* t = count.get(); t && have != shown) {
                shown = have;
                t->text = std::to_string(have);
            }
        });
    }

    // The on-screen fighter controls (the keyboard drives the same commands).
    BuildFighterControlsView(hud, fighter);
}

// The controls stay active all the time and are shown through the group's alpha alone. The timing
// of a banner lies with DefeatEnemyController; this view just mirrors its state.
void BuildKillBannerView(engine::Transform* banner, const ArenaViewContext& c) {
    const ToolkitTheme& theme = c.theme;
    DefeatEnemyController* kills = c.parts->defeatEnemyController;
    auto* group = banner->gameObject().AddComponent<engine::CanvasGroup>();
    // The banner starts invisible. Since an object with alpha 0 is still present, blocking
    // raycasts is turned off so that it can't swallow touches meant for the controls beneath it.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    group->interactable = false;
    // Low over the item bar: the top of the screen holds the fighter's panel, its transformation
    // hint and the match log, which a kill banner there would hide.
    GameObject* panel = UiPlaced(banner, "Banner", {0.5f, 0.0f}, {560.0f, 96.0f}, {0.0f, 168.0f});
    AddPanel(*panel, {0.2f, 0.05f, 0.05f, 0.85f}, theme.cornerRadius, 2.0f, {1.0f, 0.8f, 0.4f, 0.8f})->raycastTarget = false;
    engine::Transform* p = &panel->transform();
    engine::Text* message = PlaceLabel(p, "Message", "", {0.5f, 1.0f}, {520.0f, 44.0f}, {0.0f, -28.0f}, 30.0f, theme.title,
                                       TextAnchor::MiddleCenter, true);
    engine::Text* value = PlaceLabel(p, "Value", "", {0.5f, 0.0f}, {200.0f, 36.0f}, {20.0f, 24.0f}, 24.0f, theme.text,
                                     TextAnchor::MiddleLeft, true);
    auto* coin = UiPlaced(p, "Coin", {0.5f, 0.0f}, {32.0f, 32.0f}, {-20.0f, 24.0f})->AddComponent<engine::Image>();
    coin->raycastTarget = false;
    BindText(kills->defeatMessageTxt, message);
    BindText(kills->defeatValueTxt, value);
    // Alpha has to be copied every frame for a fade to be visible, while the coin's sprite is set
    // only when it differs from the current one.
    c.hooks->Add([group = engine::Handle<engine::CanvasGroup>(group), coin = engine::Handle<engine::Image>(coin), kills] {
        if (engine::CanvasGroup* g = group.get()) g->alpha = kills->bannerAlpha;
        if (engine::Image* i = coin.get(); i && i->sprite() != kills->defeatDiamondImg) i->SetSprite(kills->defeatDiamondImg);
    });
}

// Builds two separate text areas, the match log and the chat, and a message entry that starts
// hidden. ArenaChat holds the lines and the draft message; the controls only show them and feed
// the draft back.
void BuildArenaChatView(engine::Transform* parent, const ArenaViewContext& c) {
    const ToolkitTheme& theme = c.theme;
    ArenaChat* chat = c.registry->arenaChat;
    ArenaConfig* config = c.parts->arenaConfig;
    // The match log: short lines under the fighter's panel, wrapped inside it.
    GameObject* log = UiPlaced(parent, "Log", {0.0f, 1.0f}, {520.0f, 3 * 26.0f}, {276.0f, -200.0f});
    log->AddComponent<engine::RectMask>();
    // The list gets its full length before it is bound, so the binding is made over all
    // `kMaxLogLines` entries. The chat lines below follow the same order.
    chat->messageUIList.resize(ArenaChat::kMaxLogLines);
    BindTextLines(chat->messageUIList, AddLabel(*UiStretched(&log->transform(), "Lines"), "", 18.0f, theme.text,
                                                TextAnchor::LowerLeft));

    // The chat: its lines, and a panel with the input that a button opens and closes.
    GameObject* lines = UiPlaced(parent, "Chat", {0.0f, 0.5f}, {520.0f, 6 * 26.0f}, {276.0f, 20.0f});
    lines->AddComponent<engine::RectMask>();
    chat->messageChatUIList.resize(ArenaChat::kMaxChatLines);
    BindTextLines(chat->messageChatUIList, AddLabel(*UiStretched(&lines->transform(), "Lines"), "", 18.0f,
                                                    theme.text, TextAnchor::LowerLeft));
    GameObject* entry = UiPlaced(parent, "ChatEntry", {0.0f, 0.5f}, {520.0f, 56.0f}, {276.0f, -92.0f});
    AddPanel(*entry, {0.04f, 0.05f, 0.1f, 0.8f}, theme.smallRadius);
    ThemedInput input = MakeInputField(&entry->transform(), "Input", "Message...", theme);
    input.object->GetComponent<engine::UIRect>()->Place({0.0f, 0.5f}, {380.0f, 44.0f}, {196.0f, 0.0f});
    input.input->characterLimit = 100;
    // `EnviarMensagem` takes no argument, so every edit is copied into `chat->chat` for it to
    // send.
    input.input->onValueChanged.AddListener([chat](const std::string& text) { chat->chat = text; });
    engine::InputField* field = input.input;
    // Sending must come before clearing: emptying the field may run the value listener above,
    // which would overwrite the draft with an empty text. The Send button and the Return key share
    // this lambda.
    auto send = [chat, field = engine::Handle<engine::InputField>(field)] {
        chat->EnviarMensagem();
        if (engine::InputField* f = field.get()) f->SetText("");
    };
    PlaceButton(&entry->transform(), "Send", "Send", {1.0f, 0.5f}, {110.0f, 44.0f}, {-62.0f, 0.0f}, theme.confirm,
                theme, send);
    // The entry starts closed, so the first press of the toggle reads `activeSelf()` as false and
    // opens it.
    entry->SetActive(false);
    // The toggle button and Escape both go through this lambda. A request for the state the entry
    // already has returns early, so `OpenCloseChat` is told about real changes only. Focus is
    // given after activation, since an input field on an inactive object can't take it.
    auto openChat = [config, entry = engine::Handle<GameObject>(entry),
                     field = engine::Handle<engine::InputField>(field)](bool open) {
        GameObject* g = entry.get();
        if (!g || g->activeSelf() == open) return;
        g->SetActive(open);
        config->OpenCloseChat(open);
        // An opened chat takes the keyboard at once.
        if (engine::InputField* f = field.get(); f && open) f->ActivateInputField();
    };
    // Return sends and keeps the keyboard for the next line; Escape closes the chat.
    field->keepFocusOnSubmit = true;
    field->onSubmit.AddListener([send](const std::string&) { send(); });
    field->onCancel.AddListener([openChat] { openChat(false); });
    // The toggle sits beside the entry, not inside it, so it remains reachable while the entry is
    // hidden.
    ThemedButton toggle = PlaceButton(parent, "ChatToggle", "Chat", {0.0f, 0.5f}, {150.0f, 44.0f}, {91.0f, -150.0f},
                                      theme.neutral, theme, [openChat, entry = engine::Handle<GameObject>(entry)] {
                                          if (GameObject* g = entry.get()) openChat(!g->activeSelf());
                                      });
    Translate(c, "chat", toggle.label);
    // The focus is polled each frame instead of being set by `openChat`, because the field can
    // also gain or lose it by a click. If the field is gone, the flag falls back to false.
    c.hooks->Add([chat, field = engine::Handle<engine::InputField>(field)] {
        engine::InputField* f = field.get();
        chat->chatFocused = f && f->isFocused();
    });
}

// Serves both the defeat and the pause dialog. The notice owns the texts, the visibility and the
// reaction to a press; this view binds to it and forwards the clicks.
void BuildArenaNoticeView(engine::Transform* parent, ArenaNotice& notice, const ViewLabel& closeLabel,
                          const ViewLabel& confirmLabel, const ArenaViewContext& c, SafeButton safe) {
    const ToolkitTheme& theme = c.theme;
    // Everything hangs under this child, so hiding the dialog leaves `parent`, the object that
    // carries the notice, active.
    GameObject* view = UiStretched(parent, "View");
    view->AddComponent<engine::Image>(theme.backdrop);
    GameObject* panel = UiPlaced(&view->transform(), "Window", {0.5f, 0.5f}, {560.0f, 290.0f});
    AddPanel(*panel, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    engine::Transform* p = &panel->transform();
    BindText(notice.tittleText, AddLabel(*UiTopBand(p, "Title", 14.0f, 44.0f, 24.0f), "", theme.titleSize, theme.title,
                                         TextAnchor::MiddleCenter, true));
    BindText(notice.descriptionText, AddLabel(*UiTopBand(p, "Description", 74.0f, 92.0f, 28.0f), "", theme.fontSize,
                                              theme.text));
    GameObject* buttons = UiBottomBand(p, "Buttons", 20.0f, 56.0f, 24.0f);
    // The click handlers keep this pointer, so the notice must live at least as long as the
    // buttons.
    ArenaNotice* n = &notice;
    // `safe` changes the colours only; Close stays on the left and Confirm on the right. The two
    // conditions must remain opposites, so that one button gets the confirming colour and the
    // other the cancelling one. With centres 224 apart and a width of 200, the gap between them is
    // 24.
    ThemedButton close = PlaceButton(&buttons->transform(), "Close", closeLabel.text, {0.5f, 0.5f}, {200.0f, 52.0f},
                                     {-112.0f, 0.0f}, safe == SafeButton::Close ? theme.confirm : theme.cancel, theme,
                                     [n] { n->PressClose(); });
    ThemedButton confirm = PlaceButton(&buttons->transform(), "Confirm", confirmLabel.text, {0.5f, 0.5f},
                                       {200.0f, 52.0f}, {112.0f, 0.0f}, safe == SafeButton::Close ? theme.cancel : theme.confirm,
                                       theme, [n] { n->PressConfirm(); });
    Translate(c, closeLabel.ref, close.label);
    Translate(c, confirmLabel.ref, confirm.label);
    // Each button has its own enabled flag, so a notice can hold back one answer while the other
    // stays available.
    BindInteractable(notice.closeInteractable, close.button);
    BindInteractable(notice.confirmInteractable, confirm.button);
    // The button row has its own flag besides the dialog's, which allows a notice that shows its
    // title and text without any buttons.
    BindActive(notice.buttonsShown, buttons);
    BindActive(notice.shown, view);
}

}  // namespace arena
