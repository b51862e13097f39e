// The settings form's window and its row templates.
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/VerticalLayoutGroup.hpp"
#include "ui/CSSInput.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/CSSNote.hpp"
#include "ui/CSSNumerical.hpp"
#include "ui/CSSToggle.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// Space kept free above and below the rows. Both values serve twice, as insets of the rows area
// and in the form's frameHeight, so changing one here keeps the two in step.
constexpr float kTitleHeight = 78.0f;
constexpr float kButtonBar = 90.0f;

// The root of a row: a faint band of the form's width and `height`, with its label on the left.
GameObject* RowRoot(engine::Engine& e, const std::string& name, float height, const ToolkitTheme& theme,
                    engine::Text*& label) {
    // The root is created without a parent; whoever instantiates the template places it. The label
    // is handed back through `label` so that each builder can store it in its own row component.
    GameObject* root = e.CreateObject(name);
    root->AddComponent<engine::UIRect>()->sizeDelta = {400.0f, height};
    root->AddComponent<engine::LayoutElement>()->preferredHeight = height;
    auto* band = AddPanel(*root, {1.0f, 1.0f, 1.0f, 0.045f}, theme.smallRadius);
    // The band is decoration and must not catch pointer events meant for the controls.
    band->raycastTarget = false;
    GameObject* text = UiStretched(&root->transform(), "Label", 16.0f, 0.0f, 0.0f, 0.0f);
    // The label ends at 42% of the width, which leaves the rest of the row to the control.
    text->GetComponent<engine::UIRect>()->anchorMax = {0.42f, 1.0f};
    label = AddLabel(*text, "", theme.fontSize, theme.text, TextAnchor::MiddleLeft);
    return root;
}

// Adds a text field to the right of the label and gives the row component both.
GameObject* BuildInputRow(engine::Engine& e, const std::string& name, float height, const ToolkitTheme& theme) {
    engine::Text* label = nullptr;
    GameObject* root = RowRoot(e, name, height, theme, label);
    auto* row = root->AddComponent<CSSInput>();
    row->descriptionText = label;
    ThemedInput input = MakeInputField(&root->transform(), "Input", "", theme);
    auto* r = input.object->GetComponent<engine::UIRect>();
    // The field starts at 44%, just past the label's end at 42%, and stretches with the row.
    r->anchorMin = {0.44f, 0.0f};
    r->anchorMax = {1.0f, 1.0f};
    // With a centred pivot, the shift of -6 and the shrink of 12 leave the left edge on its anchor
    // and the right edge 12 inside the row. In a row 400 wide the field runs from 176 to 388.
    // Vertically it keeps 6 free on each side.
    r->anchoredPosition = {-6.0f, 0.0f};
    r->sizeDelta = {-12.0f, -12.0f};
    row->inputObject = input.input;
    return root;
}

GameObject* BuildToggleRow(engine::Engine& e, const std::string& name, float height, const ToolkitTheme& theme) {
    engine::Text* label = nullptr;
    GameObject* root = RowRoot(e, name, height, theme, label);
    auto* row = root->AddComponent<CSSToggle>();
    row->tittle_text = label;
    // A square that leaves 8 free above and below, so a row 56 high gets a switch of 40.
    const float side = height - 16.0f;
    ThemedToggle sw = MakeSwitch(&root->transform(), "Switch", theme);
    // Anchor and pivot are both at the middle of the right edge, so the offset of -14 is the gap
    // between the switch and the row's end.
    sw.object->GetComponent<engine::UIRect>()->Place({1.0f, 0.5f}, {side, side}, {-14.0f, 0.0f}, {1.0f, 0.5f});
    row->toggle = sw.toggle;
    return root;
}

// The controls are laid out from the right edge inwards: increase, number, decrease. With a height
// of 54 the side is 40, and measured from the right the plus covers 14 to 54, the number 60 to 132
// and the minus 138 to 178, with gaps of 6.
GameObject* BuildNumberRow(engine::Engine& e, const std::string& name, float height, const ToolkitTheme& theme) {
    engine::Text* label = nullptr;
    GameObject* root = RowRoot(e, name, height, theme, label);
    auto* row = root->AddComponent<CSSNumerical>();
    row->tittle_text = label;
    const float side = height - 14.0f;
    ThemedButton plus = MakeButton(&root->transform(), "Increase", "+", theme.neutral, theme);
    plus.object->GetComponent<engine::UIRect>()->Place({1.0f, 0.5f}, {side, side}, {-14.0f, 0.0f}, {1.0f, 0.5f});
    // The offset is the plus button's margin of 14 and its side, plus a gap of 6.
    GameObject* number = UiPlaced(&root->transform(), "Number", {1.0f, 0.5f}, {72.0f, side}, {-20.0f - side, 0.0f},
                                  {1.0f, 0.5f});
    AddPanel(*number, theme.field, theme.smallRadius, 1.5f, theme.fieldOutline)->raycastTarget = false;
    row->numerical_text = AddLabel(*number, "0", theme.fontSize, theme.text, TextAnchor::MiddleCenter, true);
    ThemedButton minus = MakeButton(&root->transform(), "Decrease", "-", theme.neutral, theme);
    // 98 is the number's offset of 20, its width of 72 and another gap of 6; changing the number's
    // width means changing this too.
    minus.object->GetComponent<engine::UIRect>()->Place({1.0f, 0.5f}, {side, side}, {-98.0f - side, 0.0f},
                                                        {1.0f, 0.5f});
    row->increaseButton = plus.button;
    row->decreaseButton = minus.button;
    return root;
}

// A note: wrapped text across the whole row, smaller than the labels, in a row tall enough for six lines.
GameObject* BuildNoteRow(engine::Engine& e, const std::string& name, float height, const ToolkitTheme& theme) {
    // Does not use RowRoot, because a note has neither a band nor a label column; its text takes
    // the full width.
    GameObject* root = e.CreateObject(name);
    root->AddComponent<engine::UIRect>()->sizeDelta = {400.0f, height};
    root->AddComponent<engine::LayoutElement>()->preferredHeight = height;
    auto* row = root->AddComponent<CSSNote>();
    GameObject* text = UiStretched(&root->transform(), "Text", 12.0f, 4.0f, 12.0f, 4.0f);
    row->note_text = AddLabel(*text, "", theme.fontSize * 0.85f, theme.muted, TextAnchor::MiddleLeft);
    // Without wrapping, a long note would stay on a single line.
    row->note_text->wrap = true;
    return root;
}

}  // namespace

// Each builder runs later, whenever a row is instantiated, so the lambdas capture copies of the
// theme, height and name; the references passed in may be gone by then.
void RegisterSettingsRowTemplates(engine::Engine& e, const ToolkitTheme& theme, float rowHeight,
                                  const SettingsRowTemplates& names) {
    e.RegisterTemplate(names.input, [theme, rowHeight, name = names.input](engine::Engine& en) {
        return BuildInputRow(en, name, rowHeight, theme);
    });
    e.RegisterTemplate(names.toggle, [theme, rowHeight, name = names.toggle](engine::Engine& en) {
        return BuildToggleRow(en, name, rowHeight, theme);
    });
    e.RegisterTemplate(names.numerical, [theme, rowHeight, name = names.numerical](engine::Engine& en) {
        return BuildNumberRow(en, name, rowHeight, theme);
    });
    // The builder gets 2.4 times the row height, so a row height of 50 makes a note 120 high.
    e.RegisterTemplate(names.note, [theme, rowHeight, name = names.note](engine::Engine& en) {
        return BuildNoteRow(en, name, rowHeight * 2.4f, theme);
    });
}

// Builds the frame, then fills in the form component piece by piece; a null parent means the
// current engine is used.
CSSMotor* BuildSettingsForm(engine::Transform* parent, const ToolkitTheme& theme, const SettingsFormOptions& o) {
    engine::Engine& e = parent ? parent->gameObject().engine() : engine::Engine::Current();
    engine::Engine::BuildScope scope(e);
    // Registered under the same names that are given to the form below, so the form's references
    // match existing templates.
    RegisterSettingsRowTemplates(e, theme, o.rowHeight, o.templates);
    WindowFrame f = BuildWindowFrame(parent, "Settings Form", o.size, o.placement, theme);
    engine::Transform* w = &f.window->transform();
    auto* form = f.root->AddComponent<CSSMotor>();
    form->_animation = f.animation;
    form->animationParam = f.param;
    form->inputReference = o.templates.input;
    form->toggleReference = o.templates.toggle;
    form->numericalReference = o.templates.numerical;
    form->noteReference = o.templates.note;
    form->windowRect = f.window->GetComponent<engine::UIRect>();
    // The requested height serves as the form's minimum height.
    form->minHeight = o.size.y;
    // The height not available to rows: 78 + 90 = 168. A window 500 high therefore leaves 332 for
    // them.
    form->frameHeight = kTitleHeight + kButtonBar;

    form->_ui.tittle_text = AddLabel(*UiTopBand(w, "Title", 14.0f, 44.0f, 24.0f), "", theme.titleSize, theme.title,
                                     TextAnchor::MiddleCenter, true);
    UiTopBand(w, "Divider", 64.0f, 2.0f, 40.0f)->AddComponent<engine::Image>(theme.panelOutline)->raycastTarget = false;
    // Inset by the title height at the top and the button bar at the bottom, so rows do not run
    // under either.
    GameObject* rows = UiStretched(w, "Rows", 28.0f, kButtonBar, 28.0f, kTitleHeight);
    auto* column = rows->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 10.0f;
    // Copied from the layout group so that the form and the layout work with the same gap.
    form->rowSpacing = column->spacing;
    form->parent = &rows->transform();

    const ButtonBar buttons = MakeButtonBar(w, "Close", "Apply", 180.0f, theme);
    form->_ui.close_Button = buttons.dismiss;
    form->_ui.apply_Button = buttons.accept;
    // Comes after both button pointers are set, since it works on the buttons held by the form.
    form->BindButtons();
    return form;
}

}  // namespace arena
