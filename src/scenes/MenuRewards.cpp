// The menu's windows of goals and gifts: the mission window with its type menu, the daily reward,
// the redeem code prompt and the roulette wheel.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "missions/GlobalMissionMenu.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "rewards/CodeMotor.hpp"
#include "rewards/RewardData.hpp"
#include "rewards/RewardManager.hpp"
#include "rewards/RouletteMotor.hpp"
#include "scenes/MenuParts.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceMotor.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "web/PHPInterpreter.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// Serves as the row's background in both states, so an empty row differs from a filled one by the
// button's disabled colour and not by its picture.
constexpr const char* kSlotPicture = "ui:panel";
/// Rows of the mission list.
constexpr int kMissionRows = 4;
// The distance from one row to the next. The other sizes derive from it: the row is 84 - 8 = 76
// tall and its picture 84 - 24 = 60 wide and high.
constexpr float kMissionRow = 84.0f;

/// A row of the mission list: picture left of the text.
ChoiceSlot* BuildMissionSlot(engine::Transform* parent, int index, const ToolkitTheme& theme) {
    // Row 0 starts 96 below the panel's top and row 3 at 96 + 3 * 84 = 348. The pivot is the top
    // left corner, so these are the row's own edges.
    GameObject* obj = UiPlaced(parent, "Mission " + std::to_string(index), {0.0f, 1.0f}, {360.0f, kMissionRow - 8.0f},
                               {40.0f, -(96.0f + index * kMissionRow)}, {0.0f, 1.0f});
    auto* slot = obj->AddComponent<ChoiceSlot>();
    slot->background = obj->AddComponent<engine::Image>(kSlotPicture);
    // The background has to fill the wide row; keeping the picture's proportions would leave parts
    // of it bare.
    slot->background->preserveAspect = false;
    slot->button = obj->AddComponent<engine::Button>();
    slot->button->targetGraphic = slot->background;
    slot->button->colors.disabled = {0.7f, 0.7f, 0.75f, 0.4f};
    AddButtonSound(*slot->button, theme);
    const float side = kMissionRow - 24.0f;
    GameObject* icon = UiPlaced(&obj->transform(), "Icon", {0.0f, 0.5f}, {side, side}, {8.0f, 0.0f}, {0.0f, 0.5f});
    slot->icon = icon->AddComponent<engine::Image>();
    slot->icon->raycastTarget = false;
    // The text begins at 60 + 20 = 80. The picture ends at 8 + 60 = 68, so 12 units separate them
    // whatever kMissionRow is.
    GameObject* text = UiStretched(&obj->transform(), "Description", side + 20.0f, 4.0f, 10.0f, 4.0f);
    slot->description = AddLabel(*text, "", theme.fontSize - 5.0f, theme.text, TextAnchor::MiddleLeft);
    // A new row starts out disabled, since no mission has been assigned to it yet.
    slot->Disable(kSlotPicture);
    return slot;
}

// Wraps a label as a function that sets its text, the form BindLabel takes. Once the label is
// destroyed the handle gives null and the call does nothing, so a language change after that is
// harmless.
TextTarget LabelOf(engine::Text* label) {
    return [handle = engine::Handle<engine::Text>(label)](const std::string& text) {
        if (engine::Text* t = handle.get()) t->text = text;
    };
}

}  // namespace

/// The translator over the scene's messages: the message whose English text matches, in the
/// language the scene uses now.
TranslateText SceneTranslator(IdiomaConfig* language) {
    // The returned function looks the text up on each call, so it follows a change of language
    // without being made again. If the language component is gone or was null from the start, the
    // English text comes back.
    return [handle = engine::Handle<IdiomaConfig>(language)](const std::string& english) -> std::string {
        const IdiomaConfig* config = handle.get();
        if (!config) return english;
        for (const IdiomaConfig::TraducaoFeedback& entry : config->traducaoFeedback) {
            // The first translation of an entry is its English text and serves as the key. The
            // comparison is exact: a different capital or a missing full stop means no match.
            // Entries without translations are skipped before front() is called, which needs at
            // least one.
            if (entry.traducoes.empty() || entry.traducoes.front() != english) continue;
            const int i = config->GetIdioma();
            // Language 2 in an entry with only two translations, or with an empty third one, falls
            // through to the English text, so the player sees a message rather than a blank.
            if (i >= 0 && static_cast<size_t>(i) < entry.traducoes.size() && !entry.traducoes[static_cast<size_t>(i)].empty())
                return entry.traducoes[static_cast<size_t>(i)];
            // The search ends at the first entry that matches; a later duplicate with a better
            // translation is not considered.
            return english;
        }
        return english;
    };
}


// Wires the mission component to two windows: the menu of types, and the list with a step panel
// beside it. A null language is accepted; the labels then keep their English text.
GlobalMissionMenu* BuildMissionMenu(GameObject& root, const MenuCanvases& c, IdiomaConfig* language) {
    const ToolkitTheme& theme = c.theme;
    auto* menu = root.AddComponent<GlobalMissionMenu>();
    menu->translate = SceneTranslator(language);
    menu->_notice = c.notice;
    menu->choiceData = {
        {"icon:mission/grand-tour-1", "Fighters", GlobalMissionType::character},
        {"icon:mission/hollow-rite-1", "Forms", GlobalMissionType::transformation},
        {"icon:mission/pod-harvest", "Items", GlobalMissionType::bean},
        {"icon:mission/daily-purse", "Coins", GlobalMissionType::coin},
    };

    ChoiceMenuOptions types;
    // One column for each of the four types in choiceData. Adding a type there means revisiting
    // this number and the slot width.
    types.columns = 4;
    types.rows = 1;
    types.slotSize = {170.0f, 160.0f};
    types.title = "Mission Type";
    menu->_choiceMenu = BuildChoiceMenu(c.menus, theme, types);
    menu->_choiceMenu->gameObject().SetName("Mission Types");

    SceneWindow w = BuildSceneWindow(c.menus, "Missions", "Missions", {940.0f, 560.0f}, theme);
    if (language) language->BindLabel("missions", LabelOf(w.title));
    engine::Transform* panel = &w.panel->transform();
    menu->_animation = w.window;

    // The mission list with its page arrows.
    auto* list = w.panel->AddComponent<ChoiceMotor>();
    // Filled before BindSlotButtons, which needs the rows to be there, and in order from top to
    // bottom.
    for (int i = 0; i < kMissionRows; ++i) list->ui.slotData.push_back(BuildMissionSlot(panel, i, theme));
    list->ui.enableIcon = kSlotPicture;
    list->ui.disableIcon = kSlotPicture;
    // The arrows are created without an action of their own. BindPageButtons connects them to the
    // list below, so an action given here would run in addition.
    ThemedButton back = PlaceIconButton(panel, "Previous", "icon:arrow-left", {0.0f, 0.0f}, 44.0f, {120.0f, 116.0f}, theme, {});
    ThemedButton next = PlaceIconButton(panel, "Next", "icon:arrow-right", {0.0f, 0.0f}, 44.0f, {320.0f, 116.0f}, theme, {});
    list->ui.pageText = PlaceLabel(panel, "Page", "1/1", {0.0f, 0.0f}, {100.0f, 36.0f}, {220.0f, 116.0f}, 20.0f, theme.muted);
    list->BindSlotButtons();
    list->BindPageButtons(back.button, next.button);
    menu->_choice = list;

    // The step panel: picture, text, objectives, status and the main button.
    GameObject* step = UiPlaced(panel, "Step", {1.0f, 1.0f}, {460.0f, 360.0f}, {-40.0f, -92.0f}, {1.0f, 1.0f});
    AddPanel(*step, theme.field, theme.smallRadius, 1.5f, theme.fieldOutline)->raycastTarget = false;
    engine::Transform* s = &step->transform();
    auto* icon = UiPlaced(s, "Icon", {0.0f, 1.0f}, {88.0f, 88.0f}, {16.0f, -16.0f}, {0.0f, 1.0f})->AddComponent<engine::Image>();
    icon->raycastTarget = false;
    menu->_ui.icon_image.Bind([handle = engine::Handle<engine::Image>(icon)](const std::string& sprite) {
        // An empty name leaves the old picture in place. Whether the picture is visible is decided
        // apart from this, by iconShown.
        if (engine::Image* i = handle.get(); i && !sprite.empty()) i->SetSprite(sprite);
    });
    BindActive(menu->_ui.iconShown, &icon->gameObject());
    engine::Text* text = PlaceLabel(s, "Text", "", {0.0f, 1.0f}, {330.0f, 96.0f}, {285.0f, -62.0f}, 20.0f, theme.text,
                                    TextAnchor::MiddleLeft);
    BindText(menu->_ui.tittle_text, text);
    // Makes as many lines as the component has objective slots, 38 apart: the first at -136, the
    // second at -174. The panel is 360 tall and the status line sits at its foot, so more slots
    // would need more room.
    for (size_t k = 0; k < menu->_ui.slot.size(); ++k) {
        engine::Text* line = PlaceLabel(s, "Objective " + std::to_string(k), "", {0.0f, 1.0f}, {420.0f, 34.0f},
                                        {226.0f, -(136.0f + 38.0f * static_cast<float>(k))}, 21.0f, theme.title,
                                        TextAnchor::MiddleLeft, true);
        BindText(menu->_ui.slot[k], line);
    }
    engine::Text* status = PlaceLabel(s, "Status", "", {0.5f, 0.0f}, {430.0f, 34.0f}, {0.0f, 26.0f}, 18.0f, theme.muted);
    BindText(menu->_ui.status, status);

    ThemedButton main = PlaceButton(panel, "Main", "", {1.0f, 0.0f}, {220.0f, 54.0f}, {-150.0f, 56.0f}, theme.confirm,
                                    theme, [menu] { menu->OnClick(); });
    // The button starts without text because its caption and whether it can be pressed both depend
    // on the mission step; the component supplies them through these two bindings.
    BindText(menu->_ui.buttonText, main.label);
    BindInteractable(menu->_ui.button, main.button);
    ThemedButton close = PlaceButton(panel, "Close", "Close", {1.0f, 0.0f}, {180.0f, 54.0f}, {-400.0f, 56.0f},
                                     theme.cancel, theme, [menu] { menu->Close(); });
    if (language) language->BindLabel("close", LabelOf(close.label));
    return menu;
}

// Opens no window of its own: messages go to the shared notice. The PHPInterpreter is looked up on
// root, so it has to be added there before this is called.
RewardManager* BuildDailyReward(GameObject& root, const MenuCanvases& c, const SceneContext& context, IdiomaConfig* language) {
    const WebConfig& web = context.settings.web;
    auto* manager = root.AddComponent<RewardManager>();
    const WebRequestConfig& request = web.Request("daily");
    manager->_php = root.GetComponent<PHPInterpreter>();
    manager->_notice = c.notice;
    manager->phpForm = request.form;
    manager->url = web.Url(request.path);
    // An empty operation in the settings means "keep the default" of the component, so it is not
    // copied over.
    if (!request.operation.empty()) manager->signOperation = request.operation;
    // The manager gets a plain pointer and does not own the rewards; the game data has to outlive
    // it. Without game data the pointer is null.
    manager->rewardData = context.data ? context.data->rewards.get() : nullptr;
    manager->translate = SceneTranslator(language);
    return manager;
}

// Set up like the daily reward, with the "redeem" request and no reward data. Here too the
// PHPInterpreter must already be on root.
CodeMotor* BuildCodeMotor(GameObject& root, const MenuCanvases& c, const SceneContext& context, IdiomaConfig* language) {
    const WebConfig& web = context.settings.web;
    auto* motor = root.AddComponent<CodeMotor>();
    const WebRequestConfig& request = web.Request("redeem");
    motor->_php = root.GetComponent<PHPInterpreter>();
    motor->_noticeMotor = c.notice;
    motor->form = request.form;
    motor->url = web.Url(request.path);
    motor->translate = SceneTranslator(language);
    return motor;
}

RoulleteMenu* BuildRoulette(GameObject& root, const MenuCanvases& c, const SceneContext& context, IdiomaConfig* language) {
    const ToolkitTheme& theme = c.theme;
    auto* menu = root.AddComponent<RoulleteMenu>();
    SceneWindow w = BuildSceneWindow(c.menus, "Roulette", "Roulette", {1060.0f, 640.0f}, theme);
    if (language) language->BindLabel("roulette", LabelOf(w.title));
    engine::Transform* panel = &w.panel->transform();
    menu->window = w.window;
    // The motor is attached to the window's object and not to root, so it shares the life of the
    // wheel it drives. The menu keeps only a pointer to it.
    auto* motor = w.window->gameObject().AddComponent<RouletteMotor>();
    motor->translate = SceneTranslator(language);
    menu->motor = motor;

    // The roulettes to choose from, in a column on the left.
    if (context.data && context.data->rewards)
        for (const RouletteObject& r : context.data->rewards->roulettes) menu->data.push_back(&r);
    // One button per roulette, 80 apart and 64 tall, so 16 lie between them. No roulettes means no
    // buttons, and the wheel is still built. menu->data holds pointers into the reward data, whose
    // vector must not change while the menu lives.
    for (size_t i = 0; i < menu->data.size(); ++i) {
        // Copied into the click handler as the position in menu->data, so that vector must keep
        // its order after the buttons are made.
        const int index = static_cast<int>(i);
        ThemedButton choice = PlaceButton(panel, "Choice " + std::to_string(i), menu->data[i]->name, {0.0f, 1.0f},
                                          {220.0f, 64.0f}, {150.0f, -(130.0f + 80.0f * static_cast<float>(i))},
                                          theme.neutral, theme, [menu, index] { menu->OnChoice(index); });
        choice.label->fontSize = 21.0f;
    }

    // The wheel: the slots on a ring around the spin button and the feedback line.
    const Vector2 centre{130.0f, -20.0f};
    // Two radii make the ring an ellipse, wider than it is high, to suit the shape of the window
    // and of the slots.
    const float rx = 310.0f, ry = 205.0f;
    for (size_t i = 0; i < kRouletteSlots; ++i) {
        // Starts at a quarter turn, which is the top, and subtracts, so higher indices go
        // clockwise. Slot 0 lands at (130, -20 + 205) = (130, 185); a slot a quarter of the way
        // round has angle 0 and lands at (130 + 310, -20) = (440, -20).
        const float a = 3.14159265f * 0.5f - 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(kRouletteSlots);
        const Vector2 at{centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)};
        GameObject* obj = UiPlaced(panel, "Slot " + std::to_string(i), {0.5f, 0.5f}, {150.0f, 112.0f}, at);
        engine::Image* background = AddPanel(*obj, theme.neutral, theme.smallRadius, 1.5f, theme.fieldOutline);
        background->raycastTarget = false;
        auto* slot = obj->AddComponent<RouletteSlot>();
        engine::Image* icon =
            UiPlaced(&obj->transform(), "Icon", {0.5f, 1.0f}, {56.0f, 56.0f}, {0.0f, -8.0f}, {0.5f, 1.0f})->AddComponent<engine::Image>();
        icon->raycastTarget = false;
        engine::Text* text = PlaceLabel(&obj->transform(), "Description", "", {0.5f, 0.0f}, {140.0f, 44.0f}, {0.0f, 26.0f},
                                        15.0f, theme.text);
        // The alpha serves as both switch and opacity: 1 or more selects the green, and a lower
        // value selects the blue and is used as its opacity.
        slot->onBackground = [handle = engine::Handle<engine::Image>(background)](float alpha) {
            // Highlighted: a bright green, fully opaque; dimmed: the window's blue at half opacity.
            if (engine::Image* b = handle.get())
                b->color = alpha >= 1.0f ? engine::Color{0.18f, 0.66f, 0.42f, 1.0f} : engine::Color{0.26f, 0.36f, 0.7f, alpha};
        };
        slot->onIconAlpha = [handle = engine::Handle<engine::Image>(icon)](float alpha) {
            if (engine::Image* i = handle.get()) i->color.a = alpha;
        };
        // An empty name is ignored, so hiding a picture goes through onIconAlpha and not through
        // clearing the sprite.
        slot->icon.Bind([handle = engine::Handle<engine::Image>(icon)](const std::string& sprite) {
            if (engine::Image* i = handle.get(); i && !sprite.empty()) i->SetSprite(sprite);
        });
        BindText(slot->description, text);
        // The image has no sprite yet and would show as a blank square, so it starts invisible.
        // This and Dim come after the callbacks are assigned, because they work through them.
        slot->onIconAlpha(0.0f);
        slot->Dim();
        // Added in the order of the ring, so neighbours in ui.slot are neighbours on the wheel and
        // stepping through the indices looks like turning.
        motor->ui.slot.push_back(slot);
    }
    // Feedback and spin button share the middle of the ring. Their centres are at 26 and -44 and
    // both are 60 tall, which leaves 10 between them; moving centre moves them along with the
    // slots.
    engine::Text* feedback = PlaceLabel(panel, "Feedback", "", {0.5f, 0.5f}, {300.0f, 60.0f},
                                        {centre.x, centre.y + 46.0f}, 20.0f, theme.title, TextAnchor::MiddleCenter, true);
    BindText(motor->ui.feedbackText, feedback);
    ThemedButton spin = PlaceButton(panel, "Spin", "Spin", {0.5f, 0.5f}, {200.0f, 60.0f}, {centre.x, centre.y - 24.0f},
                                    theme.confirm, theme, [menu] { menu->Spin(); });
    if (language) language->BindLabel("spin", LabelOf(spin.label));
    // The motor controls through this flag whether the spin button can be pressed, while the click
    // itself goes to the menu.
    BindInteractable(motor->ui.rouletteButton, spin.button);
    ThemedButton close = PlaceButton(panel, "Close", "Close", {0.0f, 0.0f}, {180.0f, 54.0f}, {150.0f, 50.0f},
                                     theme.cancel, theme, [menu] { menu->Close(); });
    if (language) language->BindLabel("close", LabelOf(close.label));
    return menu;
}

}  // namespace arena
