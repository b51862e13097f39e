/*
 * Turns the toolkit's generic widgets into placed, wired pieces for the scene builders. The Place
 * functions create a control and then set its anchor, size and position, while the Bind functions
 * attach a listener to a game component's binding that writes to a control. Those listeners hold
 * the control by handle and do nothing once it is gone, so a binding may outlive the view that
 * shows it. Button sounds are looked up in the static registry at the moment of the click.
 */
#include "scenes/SceneKit.hpp"

#include "platform/ui/TextLocaliser.hpp"
#include <memory>

#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/AnimatedWindow.hpp"
#include "ui/ToolkitBuilders.hpp"

namespace arena {

using engine::GameObject;
using engine::Vector2;

// The registry is looked up on each click and not captured, so a theme made before the registry
// exists, or kept after it has gone, still works and is merely silent in between.
ToolkitTheme SceneTheme() {
    ToolkitTheme theme;
    theme.buttonSound = [] {
        StaticComponents* s = StaticComponents::instance;
        if (s && s->soundManager) s->soundManager->PlayButtonSound();
    };
    return theme;
}

// The colour fill is always created, with the picture added above it, so the colour still shows
// through transparent parts of a sprite.
GameObject* BuildBackgroundCanvas(engine::Engine& e, const std::string& name, const std::string& sprite,
                                  engine::Color color) {
    GameObject* canvas = BuildToolkitCanvas(e, name, kBackgroundCanvasOrder);
    GameObject* fill = UiStretched(&canvas->transform(), "Fill");
    auto* plain = fill->AddComponent<engine::Image>(color);
    // Neither layer takes pointer events, so a background never swallows a click.
    plain->raycastTarget = false;
    if (!sprite.empty()) {
        GameObject* art = UiStretched(&canvas->transform(), "Picture");
        auto* image = art->AddComponent<engine::Image>(sprite);
        // The picture is stretched to the canvas on both axes, even if that distorts it, so no
        // bare edges remain.
        image->preserveAspect = false;
        image->raycastTarget = false;
    }
    return canvas;
}

engine::Text* PlaceLabel(engine::Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
                         Vector2 size, Vector2 position, float fontSize, engine::Color color,
                         engine::TextAnchor alignment, bool bold) {
    GameObject* g = UiPlaced(parent, name, anchor, size, position);
    return AddLabel(*g, text, fontSize, color, alignment, bold);
}

// The button is made first and positioned afterwards through its UIRect, which the toolkit's
// button object must therefore have.
ThemedButton PlaceButton(engine::Transform* parent, const std::string& name, const std::string& label, Vector2 anchor,
                         Vector2 size, Vector2 position, engine::Color color, const ToolkitTheme& theme,
                         std::function<void()> onClick) {
    ThemedButton b = MakeButton(parent, name, label, color, theme);
    b.object->GetComponent<engine::UIRect>()->Place(anchor, size, position);
    OnClick(b.button, std::move(onClick));
    return b;
}

ThemedButton PlaceIconButton(engine::Transform* parent, const std::string& name, const std::string& icon,
                             Vector2 anchor, float size, Vector2 position, const ToolkitTheme& theme,
                             std::function<void()> onClick) {
    ThemedButton b = MakeIconButton(parent, name, icon, size, theme);
    // The one size serves as width and height, so 48 gives a 48 by 48 button.
    b.object->GetComponent<engine::UIRect>()->Place(anchor, {size, size}, position);
    OnClick(b.button, std::move(onClick));
    return b;
}

// An empty function is not registered, because calling an empty std::function on a click would
// throw. A null button is ignored too.
void OnClick(engine::Button* button, std::function<void()> fn) {
    if (button && fn) button->onClick.AddListener(std::move(fn));
}

void BindText(TextBinding& binding, engine::Text* label) {
    binding.Bind([handle = engine::Handle<engine::Text>(label)](const std::string& text) {
        if (engine::Text* t = handle.get()) t->text = text;
    });
}

// Translation happens on every change, with the engine of the label, so the binding itself keeps
// carrying the untranslated text.
void BindLocalisedText(TextBinding& binding, engine::Text* label) {
    binding.Bind([handle = engine::Handle<engine::Text>(label)](const std::string& text) {
        if (engine::Text* t = handle.get()) t->text = engine::Localise(t->engine(), text);
    });
}

// Each binding reports only its own line, so the latest text of every line is kept in a shared
// list and the whole label is joined again on each change. Texts "a", "" and "c" give "a" above
// "c" with no gap between them. The list is sized here, so bindings added to the vector later are
// not shown. The label must not be null, as its layout is set directly.
void BindTextLines(std::vector<TextBinding>& lines, engine::Text* label) {
    auto texts = std::make_shared<std::vector<std::string>>(lines.size());
    label->wrap = true;
    label->alignment = engine::TextAnchor::LowerLeft;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].Bind([texts, i, handle = engine::Handle<engine::Text>(label)](const std::string& text) {
            (*texts)[i] = text;
            // The text is stored before this check, so the list stays current whether or not the
            // label still exists.
            engine::Text* t = handle.get();
            if (!t) return;
            std::string joined;
            for (const std::string& line : *texts) {
                if (line.empty()) continue;
                // The break goes before every line but the first one shown, which leaves no blank
                // row at either end.
                if (!joined.empty()) joined += '\n';
                joined += line;
            }
            t->text = std::move(joined);
        });
}

void BindInteractable(FlagBinding& binding, engine::Selectable* control) {
    binding.Bind([handle = engine::Handle<engine::Selectable>(control)](bool on) {
        if (engine::Selectable* c = handle.get()) c->interactable = on;
    });
}

// The listener belongs to the binding and not to the object, so an object it switched off can be
// switched on again.
void BindActive(FlagBinding& binding, GameObject* object) {
    binding.Bind([handle = engine::Handle<GameObject>(object)](bool on) {
        if (GameObject* g = handle.get()) g->SetActive(on);
    });
}

SceneWindow BuildSceneWindow(engine::Transform* parent, const std::string& name, const std::string& title,
                             Vector2 size, const ToolkitTheme& theme, Vector2 position) {
    WindowPlacement placement;
    placement.position = position;
    WindowFrame frame = BuildWindowFrame(parent, name, size, placement, theme);
    SceneWindow w;
    // The window component goes on the frame's root, which also holds the backdrop, while controls
    // belong under the inner panel returned beside it. It needs the frame's animation and
    // parameter to play its transitions.
    w.window = frame.root->AddComponent<AnimatedWindow>();
    w.window->animation = frame.animation;
    w.window->param = frame.param;
    w.panel = frame.window;
    w.title = AddLabel(*UiTopBand(&frame.window->transform(), "Title", 14.0f, 44.0f, 24.0f), title, theme.titleSize,
                       theme.title, engine::TextAnchor::MiddleCenter, true);
    return w;
}

}  // namespace arena
