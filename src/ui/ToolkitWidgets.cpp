/*
 * Makes themed controls by stacking engine components on new child objects. UiChild is the base:
 * the placement helpers call it and then set the rectangle, and the Make functions add a panel,
 * the control and its label or icon, then wire these together. The results are plain structs of
 * pointers into the object tree. Apart from the fixed size of an icon button, the single controls
 * come back without a placement, so the caller or a layout group has to give them one.
 */
#include "ui/ToolkitWidgets.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/HorizontalLayoutGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UIRect.hpp"

namespace arena {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

GameObject* UiChild(engine::Transform* parent, const std::string& name) {
    // The child is created in its parent's engine; the current engine is used only for a root
    // without a parent.
    engine::Engine& e = parent ? parent->gameObject().engine() : engine::Engine::Current();
    GameObject* g = e.CreateObject(name);
    if (parent) g->transform().SetParent(parent, false);
    // Every object made here gets its rectangle at this point, which is why the helpers below use
    // GetComponent<UIRect>() without a null check.
    g->AddComponent<engine::UIRect>();
    return g;
}

GameObject* UiStretched(engine::Transform* parent, const std::string& name, float left, float bottom, float right,
                        float top) {
    GameObject* g = UiChild(parent, name);
    g->GetComponent<engine::UIRect>()->Stretch(left, bottom, right, top);
    return g;
}

GameObject* UiPlaced(engine::Transform* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
                     Vector2 pivot) {
    GameObject* g = UiChild(parent, name);
    g->GetComponent<engine::UIRect>()->Place(anchor, size, position, pivot);
    return g;
}

GameObject* UiTopBand(engine::Transform* parent, const std::string& name, float top, float height, float inset) {
    GameObject* g = UiChild(parent, name);
    auto* r = g->GetComponent<engine::UIRect>();
    r->anchorMin = {0.0f, 1.0f};
    r->anchorMax = {1.0f, 1.0f};
    r->pivot = {0.5f, 1.0f};
    r->anchoredPosition = {0.0f, -top};
    // The anchors span the parent's width, so the x of sizeDelta is a difference from that width:
    // an inset of 24 in a parent 540 wide gives 540 - 48 = 492. The height is absolute, as both
    // anchors share one y.
    r->sizeDelta = {-2.0f * inset, height};
    return g;
}

GameObject* UiBottomBand(engine::Transform* parent, const std::string& name, float bottom, float height, float inset) {
    GameObject* g = UiChild(parent, name);
    auto* r = g->GetComponent<engine::UIRect>();
    r->anchorMin = {0.0f, 0.0f};
    r->anchorMax = {1.0f, 0.0f};
    // With the pivot on the lower edge, `bottom` is the gap below the band, and a greater height
    // grows upwards.
    r->pivot = {0.5f, 0.0f};
    r->anchoredPosition = {0.0f, bottom};
    r->sizeDelta = {-2.0f * inset, height};
    return g;
}

engine::Image* AddPanel(GameObject& obj, Color color, float radius, float outlineWidth, Color outline) {
    auto* img = obj.AddComponent<engine::Image>(color);
    img->cornerRadius = radius;
    img->outlineWidth = outlineWidth;
    img->outlineColor = outline;
    return img;
}

engine::Text* AddLabel(GameObject& obj, const std::string& text, float size, Color color, engine::TextAnchor alignment,
                       bool bold) {
    auto* t = obj.AddComponent<engine::Text>(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->bold = bold;
    // Every label gets a soft shadow; callers that want plain text clear it afterwards, as
    // MakeInputField does.
    t->shadowColor = {0.0f, 0.0f, 0.0f, 0.45f};
    t->shadowOffset = {1.0f, -1.0f};
    engine::LocaliseLabel(t);  // a fixed text follows the player's language
    return t;
}

void AddButtonSound(engine::Button& button, const ToolkitTheme& theme) {
    // Calling an empty std::function throws, so an unset sound is not added at all. The test runs
    // once, while building: a sound put in the theme later does not reach buttons already made.
    if (theme.buttonSound) button.onClick.AddListener(theme.buttonSound);
}

ThemedButton MakeButton(engine::Transform* parent, const std::string& name, const std::string& label, Color color,
                        const ToolkitTheme& theme) {
    ThemedButton b;
    b.object = UiChild(parent, name);
    b.background = AddPanel(*b.object, color, theme.smallRadius, 1.5f, {1.0f, 1.0f, 1.0f, 0.28f});
    b.button = b.object->AddComponent<engine::Button>();
    // The button shows its states on the panel, so the panel has to exist before this line.
    b.button->targetGraphic = b.background;
    b.button->colors.disabled = {0.55f, 0.55f, 0.6f, 1.0f};  // darker, never see-through
    AddButtonSound(*b.button, theme);
    GameObject* text = UiStretched(&b.object->transform(), "Label", 8, 2, 8, 2);
    b.label = AddLabel(*text, label, theme.buttonFontSize, Color::White(), engine::TextAnchor::MiddleCenter, true);
    return b;
}

ThemedButton MakeIconButton(engine::Transform* parent, const std::string& name, const std::string& icon, float size,
                            const ToolkitTheme& theme) {
    ThemedButton b;
    b.object = UiChild(parent, name);
    // Sets the size only; anchors and position are left to the caller.
    b.object->GetComponent<engine::UIRect>()->sizeDelta = {size, size};
    // A radius of half the size turns the square into a circle.
    b.background = AddPanel(*b.object, theme.neutral, size * 0.5f, 1.5f, theme.panelOutline);
    b.button = b.object->AddComponent<engine::Button>();
    b.button->targetGraphic = b.background;
    b.button->colors.disabled = {0.6f, 0.6f, 0.65f, 1.0f};
    AddButtonSound(*b.button, theme);
    // A margin of 24% on each side leaves 52% for the icon: at size 50 the margins are 12 and the
    // icon is 26 wide.
    GameObject* ic = UiStretched(&b.object->transform(), "Icon", size * 0.24f, size * 0.24f, size * 0.24f, size * 0.24f);
    auto* img = ic->AddComponent<engine::Image>(icon);
    // Keeps the icon from taking the pointer in place of the round panel that belongs to the
    // button.
    img->raycastTarget = false;
    return b;
}

ButtonBar MakeButtonBar(engine::Transform* window, const std::string& dismissLabel, const std::string& acceptLabel,
                        float buttonWidth, const ToolkitTheme& theme) {
    // The band lies from 20 to 72 above the window's lower edge. In a window 540 wide it is 492
    // wide, so with the spacing of 24 each button can be up to (492 - 24) / 2 = 234 wide.
    GameObject* bar = UiBottomBand(window, "Buttons", 20.0f, 52.0f, 24.0f);
    auto* row = bar->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 24.0f;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    // The dismiss button is created first because the row places its children in order, which puts
    // it on the left. Swapping the two blocks would swap the buttons on screen.
    ThemedButton dismiss = MakeButton(&bar->transform(), dismissLabel, dismissLabel, theme.cancel, theme);
    // MakeButton sets no size, so the layout group takes the width from this element.
    dismiss.object->AddComponent<engine::LayoutElement>()->preferredWidth = buttonWidth;
    ThemedButton accept = MakeButton(&bar->transform(), acceptLabel, acceptLabel, theme.confirm, theme);
    accept.object->AddComponent<engine::LayoutElement>()->preferredWidth = buttonWidth;
    return {dismiss.button, accept.button};
}

ThemedInput MakeInputField(engine::Transform* parent, const std::string& name, const std::string& placeholder,
                           const ToolkitTheme& theme) {
    ThemedInput in;
    in.object = UiChild(parent, name);
    auto* bg = AddPanel(*in.object, theme.field, theme.smallRadius, 1.5f, theme.fieldOutline);
    in.input = in.object->AddComponent<engine::InputField>();
    in.input->targetGraphic = bg;
    GameObject* text = UiStretched(&in.object->transform(), "Text", 14, 4, 14, 4);
    in.text = AddLabel(*text, "", theme.fontSize, theme.text, engine::TextAnchor::MiddleLeft);
    in.text->wrap = false;
    in.text->shadowColor = Color::Clear();
    // The same margins as the text above, so the hint stands exactly where typed text will appear.
    GameObject* hint = UiStretched(&in.object->transform(), "Placeholder", 14, 4, 14, 4);
    in.placeholder = AddLabel(*hint, placeholder, theme.fontSize, theme.muted, engine::TextAnchor::MiddleLeft);
    in.placeholder->wrap = false;
    in.placeholder->shadowColor = Color::Clear();
    // Both labels must exist before they are handed to the field, which shows the entered text in
    // one and the hint in the other.
    in.input->textComponent = in.text;
    in.input->placeholder = in.placeholder;
    return in;
}

ThemedToggle MakeSwitch(engine::Transform* parent, const std::string& name, const ToolkitTheme& theme) {
    ThemedToggle t;
    t.object = UiChild(parent, name);
    auto* box = AddPanel(*t.object, theme.field, theme.smallRadius, 2.0f, theme.fieldOutline);
    t.toggle = t.object->AddComponent<engine::Toggle>();
    t.toggle->targetGraphic = box;
    // The mark is inset by 7 on each side, so a switch of 30 × 30 has a mark of 16 × 16.
    GameObject* mark = UiStretched(&t.object->transform(), "Checkmark", 7, 7, 7, 7);
    auto* check = mark->AddComponent<engine::Image>("icon:check");
    check->color = theme.confirm;
    check->raycastTarget = false;
    // The toggle has two graphics with separate roles: the box is its target graphic, and the
    // check mark is the one that shows the on state.
    t.toggle->graphic = check;
    return t;
}

}  // namespace arena
