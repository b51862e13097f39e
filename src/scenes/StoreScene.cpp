// The store scene "Loja": the character store (the group list, the browsed character with its
// forms, skins, attributes, stats chart and record, and its purchase button), the balances of every
// currency, and the buttons to the item window, the exchange and the video coin menu.
#include <cmath>
#include <cstdio>

#include "arena/Others.hpp"
#include "arena/ArenaData.hpp"
#include "arena/StoreScoreManager.hpp"
#include "catalogue/CatalogueData.hpp"
#include "catalogue/Stats.hpp"
#include "catalogue/UI_StatsRadarChart.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "missions/GlobalMissionMenu.hpp"
#include "core/LocalisationLoader.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "economy/CharacterStore.hpp"
#include "economy/CoinManager.hpp"
#include "economy/GlobalPurchaseHandler.hpp"
#include "economy/LojaHUD.hpp"
#include "economy/Propaganda.hpp"
#include "economy/RewardedVideo.hpp"
#include "economy/StoreData.hpp"
#include "economy/StoreWindows.hpp"
#include "economy/TemplateCharacter.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/RichText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIMesh.hpp"
#include "platform/ui/UIRect.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/MenuParts.hpp"
#include "scenes/SceneBindings.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneList.hpp"
#include "scenes/StoreParts.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"
#include "web/NicknameHandler.hpp"
#include "web/PHPInterpreter.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

// A null `language` and an unknown label end the same way: the caller gets "?" plus the reference,
// so a missing text shows on screen as, for example, "?back" instead of as a blank button.
std::string StoreTexts::operator()(const std::string& ref) const {
    if (language)
        if (Traducao* label = language->FindLabel(ref)) return TextForIdioma(label->traducoes, idioma);
    return "?" + ref;
}

namespace {

// Shared by RegisterRowTemplate, which registers the row's builder under this name, and by the
// character list's Init, which asks for rows by it. The two must agree.
constexpr const char* kRowTemplate = "Store Character Row";
// Given to the list's Init together with the 4-unit spacing, so consecutive rows start 70 units
// apart.
constexpr float kRowHeight = 66.0f;
// Distance from the chart's centre to a corner of the pentagon. The background pentagon, the axis
// labels, the chart's square and the scaled stats mesh derive from it, so they change size
// together.
constexpr float kChartRadius = 92.0f;

/// Draws the stats chart's mesh on a user-interface mesh, scaled to the chart's place.
class RadarMeshView : public engine::Component, public IRadarMeshRenderer {
public:
    // Set by BuildStoreScene after the component is added; until then SetMesh does nothing.
    engine::UIMesh* mesh = nullptr;
    engine::Color fill{0.98f, 0.75f, 0.3f, 0.85f};
    void SetMesh(const RadarChartMesh& m, const std::string&, const std::string&) override {
        if (!mesh) return;
        // The incoming vertices are laid out for a chart of size kRadarChartSize. This ratio
        // brings a point at that distance from the centre to kChartRadius, so the mesh fits the
        // pentagon drawn behind it.
        const float scale = kChartRadius / kRadarChartSize;
        std::vector<Vector2> v;
        std::vector<engine::Color> colors;
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            v.push_back({m.vertices[i].x * scale, m.vertices[i].y * scale});
            // The first vertex gets a lower alpha (0.55 against 0.85), so the fill is more
            // transparent near that point and denser towards the others.
            colors.push_back(i == 0 ? engine::Color{fill.r, fill.g, fill.b, 0.55f} : fill);
        }
        // The triangle indices are copied into a vector of int, the type the user-interface mesh
        // takes; positions and colours are moved because they were built for this call.
        mesh->SetMesh(std::move(v), std::move(colors), std::vector<int>(m.triangles.begin(), m.triangles.end()));
    }
};

/// The five chart axes of a form: amounts from 0 to 20 from its shown attribute values.
void FillStats(Stats& s, const CharacterStore& store) {
    // Looks an attribute up in the store's shown list and divides it by the store's multiplier, so
    // the chart does not grow with that multiplier. A multiplier of zero or less counts as 1,
    // which avoids dividing by zero. An attribute that is not listed reads as 0.
    auto value = [&](AttributeType type) {
        for (const auto& [t, v] : store.attributes)
            if (t == type) return v / (store.multiplier > 0 ? store.multiplier : 1.0f);
        return 0.0f;
    };
    // Rounds to the nearest whole number, then clamps, so a strong form stops at the chart's edge
    // instead of leaving it.
    auto amount = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, Stats::STAT_MAX); };
    const Character* c = store.SelectedCharacter();
    // With no selected character the form count falls back to 1, so the code below needs no
    // further null check on the forms.
    const int forms = c ? static_cast<int>(c->Data.size()) : 1;
    // The factors bring attributes with different ranges onto one scale. A shown Power of 20 with
    // a multiplier of 2 gives 10, and 10 * 1.5 gives an amount of 15.
    s.SetStatAmount(Stats::Type::Attack, amount(value(AttributeType::Power) * 1.5f));
    s.SetStatAmount(Stats::Type::Defense, amount(value(AttributeType::Defense) * 0.8f));
    s.SetStatAmount(Stats::Type::Speed, amount(value(AttributeType::Speed) * 5.0f));
    s.SetStatAmount(Stats::Type::Range, amount(value(AttributeType::FlySpeed) * 4.0f));
    // Rarity comes from the catalogue entry, not from the attributes: 4 per form, plus 5 when the
    // character is not marked `openned`. Three forms without the mark give 17. With no character
    // the result is 1 * 4 + 5 = 9.
    s.SetStatAmount(Stats::Type::Rarity, amount(static_cast<float>(forms * 4 + (c && c->openned ? 0 : 5))));
}

std::string FormatValue(float v) {
    char text[32];
    // Values this close to a whole number are printed without decimals, so float noise such as
    // 2.9999 reads "3".
    if (std::fabs(v - std::round(v)) < 0.005f)
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    // Zeros are cut only when there is a decimal point; without this test "100" would shrink to
    // "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        // If both decimals were zeros, the point is left at the end and has to go too.
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Turns the store's name colour index into a colour from the shared table. An index below zero or
// past the end of the table gives white, so callers may pass an unset or outdated index.
engine::Color NicknameColour(const GameData& data, int index) {
    const auto& table = data.arena->others.colorProps;
    if (index >= 0 && index < static_cast<int>(table.size())) return table[static_cast<size_t>(index)].color;
    return engine::Color::White();
}

// Registers the function that builds one row of the character list. The theme is captured by value
// because rows can be built after the caller's own theme object is gone.
void RegisterRowTemplate(engine::Engine& e, const ToolkitTheme& theme) {
    e.RegisterTemplate(kRowTemplate, [theme](engine::Engine& en) {
        GameObject* root = en.CreateObject("Row");
        root->AddComponent<engine::UIRect>();
        root->AddComponent<engine::LayoutElement>();
        auto* row = root->AddComponent<TemplateCharacter>();
        // The background panel is also the button's target graphic, so the button shows its states
        // on the whole row.
        row->background = AddPanel(*root, {0.1f, 0.13f, 0.22f, 0.9f}, theme.smallRadius);
        row->button = root->AddComponent<engine::Button>();
        row->button->targetGraphic = row->background;
        GameObject* icon = UiPlaced(&root->transform(), "Icon", {0.0f, 0.5f}, {54.0f, 54.0f}, {36.0f, 0.0f});
        row->character_icon_image = icon->AddComponent<engine::Image>();
        // The icon takes no part in pointer hits, which leaves them to the row's background
        // underneath.
        row->character_icon_image->raycastTarget = false;
        GameObject* name = UiStretched(&root->transform(), "Name", 74.0f, 0.0f, 10.0f, 0.0f);
        row->character_name_text = AddLabel(*name, "", 22.0f, theme.text, TextAnchor::MiddleLeft, true);
        row->character_name_text->wrap = false;
        return root;
    });
}

/// A currency icon and its balance, bound to the store's balance display.
void PlaceBalance(engine::Transform* parent, const std::string& name, const std::string& icon, Vector2 anchor,
                  Vector2 position, const ToolkitTheme& theme, engine::Text*& label) {
    // Creates one balance box and hands its text back through `label`. The box knows nothing of
    // the currency's amount: the caller decides how the text is updated, through a frame hook in
    // PlaceBalanceRow or through the HUD in the store scene.
    GameObject* box = UiPlaced(parent, name, anchor, {124.0f, 44.0f}, position);
    AddPanel(*box, theme.field, theme.smallRadius, 1.0f, theme.fieldOutline);
    UiPlaced(&box->transform(), "Icon", {0.0f, 0.5f}, {30.0f, 30.0f}, {22.0f, 0.0f})
        ->AddComponent<engine::Image>(icon)
        ->raycastTarget = false;
    label = AddLabel(*UiStretched(&box->transform(), "Value", 42.0f, 0.0f, 8.0f, 0.0f), "0", 21.0f, theme.text,
                     TextAnchor::MiddleLeft, true);
    label->wrap = false;
}

}  // namespace

void PlaceBalanceRow(engine::Transform* parent, float rightEnd, float top, FrameHook* hooks, const ToolkitTheme& theme) {
    CoinManager* coins = CoinManager::Registered();
    // Without a registered coin manager there is nothing to show, so no boxes and no hooks are
    // added.
    if (!coins) return;
    const size_t n = coins->Data().size();
    // Boxes are 124 wide and stand 132 apart, leaving a gap of 8. Half a box (62) is taken off so
    // that the last one ends exactly at `rightEnd`. With three currencies and a `rightEnd` of -20
    // the centres are -346, -214 and -82, and -82 + 62 = -20.
    float x = rightEnd - 62.0f - 132.0f * static_cast<float>(n - 1);
    for (const CoinData& coin : coins->Data()) {
        engine::Text* label = nullptr;
        PlaceBalance(parent, "Balance " + coin.Name(), coin.Property().icon, {1.0f, 1.0f}, {x, -top - 22.0f}, theme,
                     label);
        // The hook keeps a handle and the currency's type, not the loop's reference, and looks the
        // coin manager up again on each run. If the label or the manager is gone, that run changes
        // nothing.
        hooks->Add([label = engine::Handle<engine::Text>(label), type = coin.Type()] {
            engine::Text* t = label.get();
            CoinManager* c = CoinManager::Registered();
            if (t && c) t->text = std::to_string(c->Get(type));
        });
        x += 132.0f;
    }
}

// Builds the scene in dependency order: canvases and shared components first, then the visible
// panels, then the windows and the buttons that open them, then the hook that copies the store's
// state into the views. The store is started last, from the scene-loaded callback, when the
// callbacks it uses are already in place.
void BuildStoreScene(engine::Engine& e, const SceneContext& context) {
    const GameData& data = *context.data;
    // Handed to the window builders below, so its canvases, notice, hooks, purchase handler and
    // texts have to be filled in before the first of them is called.
    StoreCanvases c;
    c.theme = SceneTheme();
    c.data = &data;
    const ToolkitTheme& theme = c.theme;
    engine::Engine::BuildScope scope(e);

    BuildBackgroundCanvas(e, "Store Background", data.arena->game.gameBackground, {0.05f, 0.07f, 0.14f, 1.0f});
    GameObject* screen = BuildToolkitCanvas(e, "Store Screen", kScreenCanvasOrder);
    GameObject* windows = BuildToolkitCanvas(e, "Store Windows", kMenuCanvasOrder);
    GameObject* notices = BuildToolkitCanvas(e, "Store Notices", kNoticeCanvasOrder);
    c.screen = &screen->transform();
    c.windows = &windows->transform();
    c.notice = BuildNoticeWindow(&notices->transform(), theme);

    GameObject* root = e.CreateObject("Store");
    auto* registry = root->AddComponent<LojaComponents>();
    auto* bindings = root->AddComponent<SceneBindings>();
    c.hooks = root->AddComponent<FrameHook>();
    root->AddComponent<PHPInterpreter>();
    root->AddComponent<HideBanner>();
    auto* language = root->AddComponent<IdiomaConfig>();
    // The tables must be in place before the first T(...) below, because button captions are
    // looked up once, while the scene is built. Without localisation data the component stays
    // unconfigured.
    if (const SceneLocalisation* tables = data.localisation ? data.localisation->Scene(scenelist::kLoja) : nullptr)
        language->Configure(*tables);
    language->idioma = IdiomaConfig::StoredLanguage();
    registry->idiomaConfig = language;
    // The language number is copied here, so the scene keeps the language it was built in even if
    // the stored choice changes later.
    c.texts = {language, language->idioma};
    // A reference for use inside this function. Lambdas that list T in their captures copy the
    // StoreTexts object itself, so they stay valid after `c` goes out of scope.
    const StoreTexts& T = c.texts;
    c.purchase = root->AddComponent<GlobalPurchaseHandler>();
    auto* hud = root->AddComponent<LojaHUD>();
    registry->lojaHUD = hud;
    auto* store = root->AddComponent<CharacterStore>();
    registry->characterStore = store;
    store->purchaseHandler = c.purchase;
    // Without store data the multiplier is 1, which leaves values as they are.
    store->multiplier = data.store ? data.store->multiplier : 1.0f;
    // The store points at the first character database of the catalogue and does not copy it, so
    // the catalogue has to outlive the scene. With no databases the pointer keeps its default.
    if (!data.catalogue->characterDatabases.empty()) store->database = &data.catalogue->characterDatabases.front().database;
    auto* scores = root->AddComponent<StoreScoreManager>();

    // ---- top bar: back, the other stores, the balances ----
    engine::Transform* s = c.screen;
    GameObject* top = UiTopBand(s, "Top", 0.0f, 68.0f, 0.0f);
    AddPanel(*top, {0.04f, 0.05f, 0.1f, 0.92f}, 0.0f);
    PlaceButton(&top->transform(), "Back", T("back"), {0.0f, 0.5f}, {150.0f, 48.0f}, {95.0f, 0.0f}, theme.cancel,
                theme, [ep = &e] { ep->LoadScene(scenelist::kGame); });
    // These three buttons get an empty action here because the windows they open do not exist yet;
    // OnClick gives them their actions once the windows are built.
    ThemedButton itemsButton = PlaceButton(&top->transform(), "Items", T("items"), {0.0f, 0.5f}, {150.0f, 48.0f},
                                           {265.0f, 0.0f}, theme.neutral, theme, {});
    ThemedButton exchangeButton = PlaceButton(&top->transform(), "Exchange", T("exchange"), {0.0f, 0.5f},
                                              {150.0f, 48.0f}, {425.0f, 0.0f}, theme.neutral, theme, {});
    ThemedButton coinsButton = PlaceButton(&top->transform(), "FreeCoins", T("freeCoins"), {0.0f, 0.5f},
                                           {200.0f, 48.0f}, {610.0f, 0.0f}, theme.confirm, theme, {});
    // A smaller font without wrapping keeps translated captions on one line.
    for (ThemedButton* b : {&itemsButton, &exchangeButton, &coinsButton}) {
        b->label->fontSize = 19.0f;
        b->label->wrap = false;
    }
    // The dressing editor of the customised fighter, under the character list.
    PlaceButton(s, "Customise", T("customise"), {0.0f, 0.0f}, {300.0f, 52.0f}, {170.0f, 44.0f}, theme.neutral, theme,
                [ep = &e] { ep->LoadScene(scenelist::kCustomizacao); });
    if (CoinManager* coins = CoinManager::Registered()) {
        // Same 132-unit step as PlaceBalanceRow, measured from the right edge of the top bar: the
        // last box is centred at -70, so it ends 8 units from the edge. With four currencies the
        // first is centred at -466.
        float x = -70.0f - 132.0f * static_cast<float>(coins->Data().size() - 1);
        for (const CoinData& coin : coins->Data()) {
            engine::Text* label = nullptr;
            PlaceBalance(&top->transform(), "Balance " + coin.Name(), coin.Property().icon, {1.0f, 0.5f}, {x, 0.0f},
                         theme, label);
            CoinUI ui;
            ui.type = coin.Type();
            // The HUD gets a setter instead of the label itself, so it needs no knowledge of the
            // widgets; the handle makes a late call harmless once the label is destroyed.
            ui.value_text = [h = engine::Handle<engine::Text>(label)](const std::string& text) {
                if (engine::Text* t = h.get()) t->text = text;
            };
            hud->coinUIData.push_back(std::move(ui));
            x += 132.0f;
        }
    }

    // ---- the character list ----
    RegisterRowTemplate(e, theme);
    // The list covers heights 86 to 636 above the bottom edge. That leaves room for the Customise
    // button, which ends at 70, and lines its top up with the two panels beside it.
    ScrollViewOptions listView;
    listView.anchor = {0.0f, 0.0f};
    listView.size = {300.0f, 550.0f};
    listView.position = {170.0f, 361.0f};
    listView.spacing = 4.0f;
    PooledScrollView view = BuildScrollView(s, "Characters", theme, listView);
    auto* characterList = view.root->AddComponent<TemplateCharacterManager>();
    characterList->_scrollRect = view.scroll;
    characterList->store = store;
    // The row template has to be registered under this name before rows are requested, and the
    // height and spacing must match those of the view for scrolling to line up.
    characterList->Init(kRowHeight, listView.spacing, kRowTemplate, {});

    // ---- the browsed character ----
    GameObject* panel = UiPlaced(s, "Character", {0.5f, 0.0f}, {450.0f, 620.0f}, {-5.0f, 326.0f});
    AddPanel(*panel, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    engine::Transform* p = &panel->transform();
    engine::Text* name = PlaceLabel(p, "Name", "", {0.5f, 1.0f}, {420.0f, 44.0f}, {0.0f, -34.0f}, 30.0f, theme.text,
                                    TextAnchor::MiddleCenter, true);
    name->wrap = false;
    // Starts empty, like the other labels of this panel; the refresh hook near the end of the
    // function fills them from the store.
    engine::Text* status = PlaceLabel(p, "Status", "", {0.5f, 1.0f}, {420.0f, 28.0f}, {0.0f, -70.0f}, 20.0f,
                                      theme.muted);
    GameObject* iconObject = UiPlaced(p, "Portrait", {0.5f, 1.0f}, {210.0f, 210.0f}, {0.0f, -195.0f});
    auto* portrait = iconObject->AddComponent<engine::Image>();
    portrait->raycastTarget = false;
    engine::Text* formLine = PlaceLabel(p, "FormLine", "", {0.5f, 1.0f}, {420.0f, 28.0f}, {0.0f, -318.0f}, 20.0f,
                                        theme.title);
    formLine->wrap = false;
    // Two columns centred at -105 and 105 leave a gap of 10 between buttons 200 wide. The rows are
    // 56 apart for a height of 48.
    const Vector2 half{200.0f, 48.0f};
    ThemedButton formButton = PlaceButton(p, "Form", T("form"), {0.5f, 1.0f}, half, {-105.0f, -372.0f}, theme.neutral,
                                          theme, [store] { store->transformationStore.PreviewTransformation(); });
    ThemedButton skinButton = PlaceButton(p, "Skin", T("skin"), {0.5f, 1.0f}, half, {105.0f, -372.0f}, theme.neutral, theme,
                [store] { store->skinStore.Preview(); });
    // The refresh hook hides this button when the selected data has no more than one entry to
    // switch between.
    ThemedButton otherButton = PlaceButton(p, "Alternative", T("other"), {0.5f, 1.0f}, half, {-105.0f, -428.0f},
                                           theme.neutral, theme, [store] { store->ChangeVariation(); });
    // Upgrade, Options and Missions are also wired further down, after their windows have been
    // built.
    ThemedButton upgradeButton =
        PlaceButton(p, "Upgrade", T("upgrade"), {0.5f, 1.0f}, half, {105.0f, -428.0f}, theme.neutral, theme, {});
    ThemedButton optionsButton =
        PlaceButton(p, "Options", T("options"), {0.5f, 1.0f}, half, {-105.0f, -484.0f}, theme.neutral, theme, {});
    ThemedButton missionButton =
        PlaceButton(p, "Missions", T("mission"), {0.5f, 1.0f}, half, {105.0f, -484.0f}, theme.neutral, theme, {});
    for (ThemedButton* b : {&formButton, &skinButton, &otherButton, &upgradeButton, &optionsButton, &missionButton})
        b->label->fontSize = 20.0f;
    // The caption is empty because it depends on the price; the refresh hook writes it and hides
    // the whole button when there is no price.
    ThemedButton buy = PlaceButton(p, "Purchase", "", {0.5f, 0.0f}, {300.0f, 58.0f}, {0.0f, 48.0f}, theme.confirm,
                                   theme, [store] { store->Purchase(); });
    GameObject* buyIcon = UiPlaced(&buy.object->transform(), "Currency", {0.0f, 0.5f}, {34.0f, 34.0f}, {34.0f, 0.0f});
    auto* buyIconImage = buyIcon->AddComponent<engine::Image>();
    buyIconImage->raycastTarget = false;
    // Occupies the same place as the purchase button. The refresh hook clears this text whenever
    // the button is shown, so the two do not overlap.
    engine::Text* soldOut = PlaceLabel(p, "NotForSale", "", {0.5f, 0.0f}, {420.0f, 58.0f}, {0.0f, 48.0f}, 21.0f,
                                       theme.muted);

    // ---- attributes, stats chart, record ----
    GameObject* details = UiPlaced(s, "Details", {1.0f, 0.0f}, {390.0f, 620.0f}, {-215.0f, 326.0f});
    AddPanel(*details, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    engine::Transform* d = &details->transform();
    PlaceLabel(d, "AttributesTitle", T("attributes"), {0.5f, 1.0f}, {360.0f, 30.0f}, {0.0f, -26.0f}, 22.0f,
               theme.title, TextAnchor::MiddleCenter, true);
    // Entry i of both lists belongs to the same row. The refresh hook fills rows by position in
    // the store's attribute list, not by attribute type, and blanks the rows left over.
    std::vector<engine::Text*> attributeNames, attributeValues;
    for (int i = 0; i < kAttributeTypeCount; ++i) {
        // Rows go down in steps of 27 for labels 26 high: the first is at -58, the third at -112.
        const float y = -58.0f - 27.0f * static_cast<float>(i);
        attributeNames.push_back(PlaceLabel(d, "AttributeName" + std::to_string(i), "", {0.5f, 1.0f}, {220.0f, 26.0f},
                                            {-60.0f, y}, 19.0f, theme.muted, TextAnchor::MiddleLeft));
        attributeValues.push_back(PlaceLabel(d, "Attribute" + std::to_string(i), "", {0.5f, 1.0f}, {120.0f, 26.0f},
                                             {110.0f, y}, 19.0f, theme.text, TextAnchor::MiddleRight, true));
    }
    GameObject* chartRoot = UiPlaced(d, "StatsChart", {0.5f, 1.0f}, {2.0f * kChartRadius, 2.0f * kChartRadius},
                                     {0.0f, -400.0f});
    {
        // The full pentagon behind the record's.
        auto* back = UiStretched(&chartRoot->transform(), "Frame")->AddComponent<engine::UIMesh>();
        // Vertex 0 is the centre and is fainter than the rim, so the pentagon brightens slightly
        // towards its edge.
        std::vector<Vector2> v{{0.0f, 0.0f}};
        std::vector<engine::Color> col{{1.0f, 1.0f, 1.0f, 0.06f}};
        for (int k = 0; k < 5; ++k) {
            // Corners are 72 degrees apart. Sine for x and cosine for y put corner 0 at the top
            // and go clockwise: corner 1 lies at about (87.5, 28.4).
            const float a = static_cast<float>(k) * 72.0f * 3.14159265f / 180.0f;
            v.push_back({std::sin(a) * kChartRadius, std::cos(a) * kChartRadius});
            col.push_back({1.0f, 1.0f, 1.0f, 0.16f});
        }
        // Five triangles share the centre; the last one goes from corner 5 back to corner 1 to
        // close the shape.
        back->SetMesh(v, col, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1});
        // Each name is both a label reference for T and part of the object's name. The order
        // follows the corners, clockwise from the top, and is the order in which FillStats sets
        // its amounts.
        const char* axes[] = {"attack", "defense", "speed", "range", "rarity"};
        for (int k = 0; k < 5; ++k) {
            const float a = static_cast<float>(k) * 72.0f * 3.14159265f / 180.0f;
            // Uses the same angles as the corners but lies further out, by 24 sideways and 14
            // vertically, as the labels are wider than they are high. The top label is centred at
            // (0, 106).
            PlaceLabel(&chartRoot->transform(), std::string("Axis ") + axes[k], T(axes[k]), {0.5f, 0.5f},
                       {110.0f, 22.0f}, {std::sin(a) * (kChartRadius + 24.0f), std::cos(a) * (kChartRadius + 14.0f)},
                       16.0f, theme.muted);
        }
    }
    auto* chartMesh = UiStretched(&chartRoot->transform(), "Radar")->AddComponent<engine::UIMesh>();
    auto* meshView = chartRoot->AddComponent<RadarMeshView>();
    meshView->mesh = chartMesh;
    // The chart hands its computed mesh to meshView through IRadarMeshRenderer, and meshView
    // scales it and passes it on to the UIMesh.
    auto* chart = chartRoot->AddComponent<UI_StatsRadarChart>();
    chart->radarMeshCanvasRenderer = meshView;
    // One shared object lives as long as the scene's refresh hook, which refills it in place
    // instead of making new stats for each character.
    auto stats = std::make_shared<Stats>(0, 0, 0, 0, 0);
    PlaceLabel(d, "RecordTitle", T("record"), {0.5f, 0.0f}, {360.0f, 26.0f}, {0.0f, 84.0f}, 20.0f, theme.title,
               TextAnchor::MiddleCenter, true);
    engine::Text* defeats = PlaceLabel(d, "Defeats", "", {0.5f, 0.0f}, {360.0f, 26.0f}, {0.0f, 56.0f}, 19.0f,
                                       theme.text);
    engine::Text* defeated = PlaceLabel(d, "Defeated", "", {0.5f, 0.0f}, {360.0f, 26.0f}, {0.0f, 28.0f}, 19.0f,
                                        theme.text);

    // ---- windows ----
    AnimatedWindow* upgradeWindow = nullptr;
    // The builder returns the window's logic and sets upgradeWindow through its reference
    // parameter; the click below needs both.
    UpgradeStore* upgrades = BuildUpgradeWindow(*root, c, store, upgradeWindow);
    // Reset comes before Open, so the window does not appear with what was left from its previous
    // use.
    OnClick(upgradeButton.button, [upgradeWindow, upgrades] {
        upgrades->Reset();
        upgradeWindow->Open({});
    });
    AnimatedWindow* inventoryWindow = nullptr;
    GlobalInventoryManager* inventory = BuildInventoryWindow(*root, c, store, inventoryWindow);
    // Items and Exchange share a single window, so the seller has to be chosen before opening;
    // otherwise the window would show whichever was used last.
    OnClick(itemsButton.button, [inventory, inventoryWindow] {
        inventory->Configure(InventorySeller::Items);
        inventoryWindow->Open({});
    });
    OnClick(exchangeButton.button, [inventory, inventoryWindow] {
        inventory->Configure(InventorySeller::Exchange);
        inventoryWindow->Open({});
    });
    AdvertisingMenu* coinMenu = BuildCoinMenu(*root, c);
    registry->AdvertisingMenu = coinMenu;
    OnClick(coinsButton.button, [coinMenu] { coinMenu->Open(); });
    // The nickname change from the options menu.
    MenuCanvases menu;
    menu.screen = c.screen;
    menu.menus = c.windows;
    menu.notice = c.notice;
    menu.bindings = bindings;
    menu.theme = theme;
    NicknameHandler* nickname = BuildNicknameChange(*root, menu, context);
    AnimatedWindow* options =
        BuildOptionsMenu(*root, c, inventory, inventoryWindow, [nickname] { nickname->RequestChangeNickname(); });
    OnClick(optionsButton.button, [options] { options->Open({}); });
    // The shown character's missions.
    GlobalMissionMenu* missions = BuildMissionMenu(*root, menu, language);
    // The character is read at the moment of the click, so the missions are those of the one being
    // browsed then. With none selected the click does nothing.
    OnClick(missionButton.button, [store, missions] {
        if (const Character* ch = store->SelectedCharacter()) missions->OpenCharacterMission(*ch);
    });
    // Mission availability is compared on each run of the hook and written only when it differs,
    // independently of the store's change mark.
    c.hooks->Add([store, button = engine::Handle<engine::Button>(missionButton.button)] {
        if (engine::Button* b = button.get(); b && b->interactable != store->missionInteractable)
            b->interactable = store->missionInteractable;
    });

    // A short balance anywhere opens the coin menu (windows close first).
    store->openCoinMenu = [coinMenu] { coinMenu->Open(); };
    // The coin menu is opened from the callback given to Close, not directly after the call, so
    // the two do not overlap.
    upgrades->onShortBalance = [upgradeWindow, coinMenu] { upgradeWindow->Close([coinMenu] { coinMenu->Open(); }); };
    inventory->onShortBalance = [inventoryWindow, coinMenu] {
        inventoryWindow->Close([coinMenu] { coinMenu->Open(); });
    };
    // True while the shared notice is showing the fragment question. The notice also serves other
    // parts of the scene, and this flag keeps the code below from closing it or changing its
    // button while it shows something else.
    auto fragmentAsked = std::make_shared<bool>(false);
    store->askFragment = [notice = c.notice, store, T, fragmentAsked](const std::string& characterName) {
        notice->ConfigureTittle(T("fragment"));
        // The first callback declines: it drops the flag and closes the notice. The second starts
        // the video and leaves the notice open, because it is closed by onFragmentEarned once the
        // fragment has been granted.
        notice->Configure(T("fragmentAsk") + characterName + "?",
                          [notice, fragmentAsked] {
                              *fragmentAsked = false;
                              notice->Close({});
                          },
                          [notice, store] {
                              // If no video could be started, the button is switched off at once;
                              // the hook below switches it on again when a video is loaded.
                              if (!store->WatchFragmentVideo()) notice->EnableConfirmButton(false);
                          });
        *fragmentAsked = true;
        // The button's state is set before opening, so it is right from the first frame.
        notice->EnableConfirmButton(RewardedVideo::IsRewardLoaded());
        notice->Open({});
    };
    store->onFragmentEarned = [notice = c.notice, fragmentAsked] {
        // A fragment earned when this question is not pending must leave the notice alone.
        if (!*fragmentAsked) return;
        *fragmentAsked = false;
        notice->Close({});
    };
    // The question's button follows the video's readiness.
    c.hooks->Add([notice = c.notice, fragmentAsked] {
        // The flag alone is not enough, since the notice can be closed without going through the
        // callbacks above; hence the check that it is open.
        if (*fragmentAsked && notice->IsOpen()) notice->EnableConfirmButton(RewardedVideo::IsRewardLoaded());
    });

    // ---- the views follow the store ----
    struct Shown {
        // Starts true so that the first run of the hook fills the views even if the store has
        // reported no change.
        bool listDirty = true;
        int fragmentsEarned = -1;
    };
    auto shown = std::make_shared<Shown>();
    // Only marks the views as outdated. Several changes between two runs of the hook therefore
    // cost a single refresh.
    store->onChanged = [shown] { shown->listDirty = true; };
    auto text = [](engine::Text* t) { return engine::Handle<engine::Text>(t); };
    // Widgets are mostly held by handles and tested before use. `data` is captured by reference,
    // so the game data must outlive the scene. The lambda is mutable because it remembers in
    // lastId which character's record was loaded last.
    c.hooks->Add([store, characterList, shown, &data, T, stats, chart, scores, name = text(name), status = text(status),
                  portrait = engine::Handle<engine::Image>(portrait), formLine = text(formLine),
                  form = engine::Handle<engine::Button>(formButton.button),
                  formLabel = text(formButton.label), other = engine::Handle<GameObject>(otherButton.object),
                  upgrade = engine::Handle<engine::Button>(upgradeButton.button),
                  buy = engine::Handle<GameObject>(buy.object), buyButton = engine::Handle<engine::Button>(buy.button),
                  buyLabel = text(buy.label), buyIcon = engine::Handle<engine::Image>(buyIconImage),
                  soldOut = text(soldOut), attributeNames, attributeValues, defeats = text(defeats),
                  defeated = text(defeated), lastId = std::string()]() mutable {
        // Every change of the store marks it; the views are refreshed only then.
        if (!shown->listDirty) return;
        // Cleared before the work starts, so a change raised during the refresh marks the views
        // again and is handled on the next run instead of being lost.
        shown->listDirty = false;
        characterList->Refresh();
        // The record is loaded only when another character is browsed; a change of form, skin or
        // price refreshes the views without loading it again.
        if (const Character* browsed = store->SelectedCharacter(); browsed && browsed->id != lastId) {
            lastId = browsed->id;
            scores->LoadScore(browsed->id);
        }
        FillStats(*stats, *store);
        // The chart receives the shared object once. On later runs the pointer is the same and
        // FillStats has already updated its contents.
        if (chart->stats() != stats) chart->SetStats(stats);
        const Character* ch = store->SelectedCharacter();
        const CharacterSkin* skin = store->ShownSkin();
        if (engine::Text* t = name.get()) {
            // The label understands rich text, so the name is escaped to have characters such as
            // "<" shown as they are.
            t->text = ch ? engine::EscapeRichText(ch->name) : std::string();
            t->color = NicknameColour(data, store->nameColor);
        }
        if (engine::Image* i = portrait.get()) i->SetSprite(skin ? skin->Icon : std::string());
        const CharacterInternal* shownForm = store->ShownForm();
        // The preview is tested before ownership: a previewed form reads as not owned even when
        // its character is unlocked. Form numbers start at 1 on screen, so index 1 is shown as 2.
        if (engine::Text* t = status.get()) {
            if (!ch)
                t->text.clear();
            else if (store->transformationStore.Preview())
                t->text = T("formOf") + " " + std::to_string(store->TransformationIndex() + 1) + ": " +
                          T("notOwned");
            else
                t->text = store->CharacterUnlocked() ? T("owned") : T("notOwned");
        }
        // Shows the form's number, the number of forms and the skin's name: index 0 of three forms
        // gives "1/3". With no shown skin the name part is empty.
        if (engine::Text* t = formLine.get())
            t->text = ch ? T("formOf") + " " + std::to_string(store->TransformationIndex() + 1) + "/" +
                               std::to_string(ch->Data.size()) + "  ·  " + (skin ? skin->Name : std::string())
                         : std::string();
        // During a preview the button stays usable whatever the store says, because it is then the
        // way back to the real form, as its caption shows.
        if (engine::Button* b = form.get())
            b->interactable = store->transformationStore.Preview() || store->formInteractable;
        if (engine::Text* t = formLabel.get()) t->text = store->transformationStore.Preview() ? T("formBack") : T("form");
        if (GameObject* o = other.get()) {
            const bool several = store->selectedData && store->selectedData->Data.size() > 1;
            if (o->activeSelf() != several) o->SetActive(several);
        }
        if (engine::Button* b = upgrade.get()) b->interactable = store->upgradeInteractable;
        const PurchaseButtonState& pb = store->purchaseButton;
        // An empty price means there is nothing to buy here; it hides the button and lets the text
        // in its place explain why.
        const bool forSale = !pb.price.empty();
        if (GameObject* o = buy.get(); o && o->activeSelf() != forSale) o->SetActive(forSale);
        if (engine::Button* b = buyButton.get()) b->interactable = pb.interactable;
        if (engine::Text* t = buyLabel.get()) t->text = T("buy") + "  " + pb.price;
        if (engine::Image* i = buyIcon.get()) i->SetSprite(pb.icon);
        // With no price, the text tells that the form comes from missions in two cases: the
        // character is locked and its shown form is blocked or has the IAP purchase type, or a
        // form is being previewed. An owned character outside a preview shows nothing.
        if (engine::Text* t = soldOut.get()) {
            if (forSale || !ch)
                t->text.clear();
            else if (!store->CharacterUnlocked() && shownForm && (shownForm->blocked ||
                     shownForm->purchaseSettings.PurchaseType == GlobalPurchaseType::IAP))
                t->text = T("missionsOnly");
            else if (store->transformationStore.Preview())
                t->text = T("missionsOnly");
            else
                t->text.clear();
        }
        // There is one row per attribute type, but the store may list fewer; the remaining rows
        // are blanked so that values of the previous character do not linger. The label reference
        // is "attr" plus the type's number, for example "attr3".
        for (size_t i = 0; i < attributeNames.size(); ++i) {
            const bool has = i < store->attributes.size();
            if (engine::Text* t = attributeNames[i])
                t->text = has ? T("attr" + std::to_string(static_cast<int>(store->attributes[i].first))) : "";
            if (engine::Text* t = attributeValues[i]) t->text = has ? FormatValue(store->attributes[i].second) : "";
        }
        if (engine::Text* t = defeats.get()) t->text = T("defeats") + ": " + scores->defeat_text.Text();
        if (engine::Text* t = defeated.get()) t->text = T("defeated") + ": " + scores->defeated_text.Text();
    });

    // Start-up, as soon as the scene's objects are awake (before any input reaches them): balances,
    // the store, and the notice's buttons in the scene's language.
    auto* handler = root->AddComponent<StoreHandler>();
    // The handler needs both the store and the HUD before Begin is called from the callback below.
    handler->_characterStore = store;
    handler->lojaHUD = hud;
    e.OnSceneLoaded(handler, [handler, notice = c.notice, T](const engine::SceneInfo&) {
        // The search includes inactive children because the notice is normally closed at this
        // point. A missing button or label is skipped.
        for (engine::Button* b : {notice->_ui.closeButton, notice->_ui.confirmButton})
            if (engine::Text* label = b ? b->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr)
                label->text = T(b == notice->_ui.closeButton ? "close" : "confirm");
        // Comes last: the HUD's setters, the store's callbacks and the refresh hook are in place
        // by now, so changes made during start-up reach the views.
        handler->Begin();
    });

}

}  // namespace arena
