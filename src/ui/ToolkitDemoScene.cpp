/*
 * Builds one showcase screen from the toolkit's builders: a backdrop canvas at order 0, a canvas
 * with two choice menus, a settings form and a text log, and a notice canvas above them. The
 * windows come closed from their builders, so each is first given its title, contents and
 * callbacks and then opened. Nearly all callbacks are empty, because the scene only has to show
 * the controls; the number row is the exception and computes its new value.
 */
#include "ui/ToolkitDemoScene.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/CSSInput.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/TextPooledList.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::GameObject;
using engine::Vector2;

namespace {

// Replaces the 1280×720 reference for all three demo canvases. Offsets from the centre are in
// these units, so on a 16:9 screen x runs from -800 to 800 and y from -450 to 450.
constexpr Vector2 kDemoResolution{1600.0f, 900.0f};

GameObject* DemoCanvas(engine::Engine& e, const std::string& name, int order) {
    GameObject* c = BuildToolkitCanvas(e, name, order);
    c->GetComponent<engine::Canvas>()->referenceResolution = kDemoResolution;
    return c;
}

void Background(engine::Engine& e) {
    GameObject* canvas = DemoCanvas(e, "Demo Background", 0);
    GameObject* bg = UiStretched(&canvas->transform(), "Sky");
    bg->AddComponent<engine::Image>(engine::Color::FromBytes(34, 52, 92))->raycastTarget = false;
    // The centre lies 120 below the bottom edge, so of the 700 height only 350 - 120 = 230 units
    // rise into view.
    GameObject* glow = UiPlaced(&canvas->transform(), "Glow", {0.5f, 0.0f}, {2000.0f, 700.0f}, {0.0f, -120.0f});
    auto* g = glow->AddComponent<engine::Image>(engine::Color::FromBytes(80, 120, 190, 90));
    g->cornerRadius = 340.0f;
    g->raycastTarget = false;
}

std::vector<std::shared_ptr<const ISlot>> MapEntries() {
    const char* names[] = {"Plains", "Canyon", "Sky Temple", "Frozen Lake", "Volcano", "Ruins", "Harbor", "Desert"};
    const char* icons[] = {"rank:0", "rank:2", "rank:4", "rank:6", "rank:8", "gadget:0", "gadget:1", "currency:green"};
    std::vector<std::shared_ptr<const ISlot>> out;
    // Names and icons are paired by index, so the count of 8 must match both arrays. SlotReference
    // takes the name first, while SlotObject below takes the icon first; both are strings, so a
    // swap would still compile.
    for (int i = 0; i < 8; ++i) out.push_back(std::make_shared<SlotReference>(names[i], icons[i]));
    return out;
}

}  // namespace

void BuildToolkitDemoScene(engine::Engine& e) {
    // The default theme has no button sound, so AddButtonSound adds no listener to the buttons it
    // is given.
    ToolkitTheme theme;
    Background(e);
    GameObject* menus = DemoCanvas(e, "Demo Menus", kMenuCanvasOrder);
    GameObject* notices = DemoCanvas(e, "Demo Notices", kNoticeCanvasOrder);

    // A paged grid of cards: eight maps in slots of six.
    ChoiceMenuOptions mapOptions;
    // The braces fill position, backdrop and animation in that order. A backdrop would dim the
    // neighbouring windows and keep the pointer from them; the null animation gives this window
    // its own transitions.
    mapOptions.placement = {{-380.0f, 200.0f}, false, nullptr};
    mapOptions.columns = 3;
    mapOptions.rows = 2;
    mapOptions.slotSize = {150.0f, 124.0f};
    ChoiceMenu* maps = BuildChoiceMenu(&menus->transform(), theme, mapOptions);
    maps->ConfigureTittle("Map");
    maps->Configure(MapEntries(), [](int) {});
    maps->Configure(ChoiceMenuData([] {}, [] {}));
    maps->Open({});

    // A list of rows: the server choice.
    ChoiceMenuOptions serverOptions;
    serverOptions.placement = {{530.0f, -262.0f}, false, nullptr};
    serverOptions.columns = 1;
    serverOptions.rows = 3;
    serverOptions.slotSize = {330.0f, 50.0f};
    serverOptions.slotSpacing = 10.0f;
    serverOptions.style = ChoiceSlotStyle::Row;
    ChoiceMenu* servers = BuildChoiceMenu(&menus->transform(), theme, serverOptions);
    servers->ConfigureTittle("Servers");
    // Four entries on 1 × 3 slots need a second page, which holds only Asia.
    std::vector<std::shared_ptr<const ISlot>> hosts = {
        std::make_shared<SlotObject>("currency:yellow", "South America"),
        std::make_shared<SlotObject>("currency:blue", "Europe"),
        std::make_shared<SlotObject>("currency:red", "North America"),
        std::make_shared<SlotObject>("currency:green", "Asia"),
    };
    servers->Configure(hosts, [](int) {});
    servers->ConfigureCloseButton([] {});
    servers->Open({});

    // The room options form.
    SettingsFormOptions formOptions;
    formOptions.placement = {{400.0f, 200.0f}, false, nullptr};
    formOptions.size = {540.0f, 440.0f};
    CSSMotor* form = BuildSettingsForm(&menus->transform(), theme, formOptions);
    // The rows are added only when Configure succeeds; the title and Open follow in either case.
    if (form->Configure(2, [] {}, [] {})) {
        if (CSSInput* name = form->CreateInput([](const std::string&) {}, InputSettings(20, 3, "Room name")))
            name->inputObject->SetText("Friday fights");
        form->CreateToggle([](bool) {}, "Can fly", true);
        form->CreateToggle([](bool) {}, "Gadgets", false);
        // The callback changes the value in place by one step and clamps it to 0..10: at 10 a step
        // up computes 11 and stores 10, at 0 a step down computes -1 and stores 0.
        form->CreateNumerical([](bool up, Ref<int>& v) { v.Value = std::clamp(v.Value + (up ? 1 : -1), 0, 10); },
                              "player count", 8);
    }
    form->ConfigureTittle("Room Options");
    form->Open({});

    // A log of a thousand lines, of which a dozen row objects are alive.
    TextListOptions logOptions;
    logOptions.view.anchor = {0.0f, 0.0f};
    logOptions.view.size = {420.0f, 330.0f};
    logOptions.view.position = {250.0f, 200.0f};
    TextPooledList* log = BuildTextPooledList(&menus->transform(), "Match Log", theme, logOptions);
    std::vector<std::string> lines;
    for (int i = 1; i <= 1000; ++i)
        lines.push_back("<color=yellow>[#" + std::to_string(i) + "]</color> " +
                        (i % 3 == 0 ? std::string("<color=#8fd0ff>kaya</color> defeated <color=#ff9a9a>zed</color>")
                                    : std::string("<color=#b0ffb0>toto</color> took a gadget")));
    // Hands over all lines in one call instead of a thousand Inserts. The move gives `lines` up,
    // so it must not be read afterwards.
    log->OverrideData(std::move(lines));
    log->UpdateElements(true);

    // The notice as a prompt with a typed name.
    NoticeOptions noticeOptions;
    noticeOptions.placement = {{0.0f, -262.0f}, false, nullptr};
    NoticeMotor* notice = BuildNoticeWindow(&notices->transform(), theme, noticeOptions);
    notice->ConfigureTittle("nickname");
    notice->ConfigureInput("Choose a new nickname", CustomInputSettings(12, 3), [] {}, [](const std::string&) {});
    // Input() can be null; then only the prefilled name is skipped and the notice still opens.
    if (engine::InputField* field = notice->_ui.Input()) field->SetText("Nova");
    notice->Open({});
}

}  // namespace arena
