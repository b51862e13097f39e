// The notice window's object tree.
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/NoticeMotor.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

// Builds the notice's objects and hands their pointers to a NoticeMotor on the frame's root. Texts
// start empty and the slot, input and hint parts start hidden, which suits a plain message; the
// notice still has to be configured and opened. A null parent falls back to the current engine.
NoticeMotor* BuildNoticeWindow(engine::Transform* parent, const ToolkitTheme& theme, const NoticeOptions& options) {
    engine::Engine& e = parent ? parent->gameObject().engine() : engine::Engine::Current();
    engine::Engine::BuildScope scope(e);
    WindowFrame f = BuildWindowFrame(parent, "Notice", options.messageSize, options.placement, theme);
    engine::Transform* w = &f.window->transform();
    auto* notice = f.root->AddComponent<NoticeMotor>();
    notice->_windowAnimation = f.animation;
    notice->windowParam = f.param;
    NoticeMotor::UI& ui = notice->_ui;

    ui.tittleText = AddLabel(*UiTopBand(w, "Title", 14.0f, 44.0f, 24.0f), "", theme.titleSize, theme.title,
                             TextAnchor::MiddleCenter, true);
    UiTopBand(w, "Divider", 64.0f, 2.0f, 40.0f)->AddComponent<engine::Image>(theme.panelOutline)->raycastTarget = false;
    ui.descriptionText = AddLabel(*UiTopBand(w, "Description", 74.0f, 92.0f, 28.0f), "", theme.fontSize, theme.text);

    GameObject* line = UiTopBand(w, "SlotLine", 172.0f, 36.0f, 64.0f);
    ui.iconText = AddLabel(*line, "", theme.fontSize, theme.title, TextAnchor::MiddleCenter, true);
    // Shown by ConfigureSlot once there is an entry to display.
    line->SetActive(false);
    GameObject* icon = UiPlaced(w, "SlotIcon", {0.0f, 1.0f}, {40.0f, 40.0f}, {28.0f, -170.0f}, {0.0f, 1.0f});
    ui.iconImage = icon->AddComponent<engine::Image>();
    ui.iconImage->raycastTarget = false;
    icon->SetActive(false);

    ThemedInput input = MakeInputField(w, "Input", "Type here...", theme);
    {
        auto* r = input.object->GetComponent<engine::UIRect>();
        // Stretches along the window's bottom edge: the width is the window's less 80, so 600
        // gives 520, and the lower edge sits 88 above the bottom.
        r->anchorMin = {0.0f, 0.0f};
        r->anchorMax = {1.0f, 0.0f};
        r->pivot = {0.5f, 0.0f};
        r->anchoredPosition = {0.0f, 88.0f};
        r->sizeDelta = {-80.0f, 50.0f};
    }
    ui.inputField = input.input;
    input.input->keepFocusOnSubmit = true;  // a refused entry can be corrected at once
    input.object->SetActive(false);
    // Placed almost where SlotLine is, 166 against 172; the two do not meet in a prompt because
    // ConfigureInput hides an earlier slot entry before showing the hint.
    GameObject* hint = UiTopBand(w, "Hint", 166.0f, 24.0f, 40.0f);
    ui.hintText = AddLabel(*hint, "", theme.fontSize - 4.0f, engine::Color{1.0f, 0.6f, 0.5f, 1.0f}, TextAnchor::MiddleCenter);
    hint->SetActive(false);

    const ButtonBar buttons = MakeButtonBar(w, "Close", "Confirm", 190.0f, theme);
    ui.closeButton = buttons.dismiss;
    ui.confirmButton = buttons.accept;

    // UpdateRect works on this rectangle, so changing mode resizes the whole window, not just a
    // picture.
    ui.backgroundImage = f.window->GetComponent<engine::UIRect>();
    // Both placements share the position and differ in size alone; noticeRect repeats the size the
    // frame was built with, so a first plain message needs no resize.
    ui.noticeRect = {options.placement.position, options.messageSize};
    ui.inputRect = {options.placement.position, options.inputSize};
    return notice;
}

}  // namespace arena
