#pragma once
// The pieces every scene builder uses: the game's window theme with the registry's button sound,
// full-screen backgrounds, labelled and icon buttons placed on a 1280×720 canvas, and the
// connections between the bindings of game components and the controls that show them.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/TextLayout.hpp"
#include "ui/ToolkitTheme.hpp"
#include "ui/ToolkitWidgets.hpp"
#include "ui/UiSeams.hpp"

namespace engine {
class Button;
class Engine;
class GameObject;
class Graphic;
class Image;
class Selectable;
class Text;
class Transform;
}  // namespace engine

namespace arena {

/// Sorting orders of the scenes' own canvases (below the toolkit's menus and notices).
constexpr int kBackgroundCanvasOrder = 0;
constexpr int kScreenCanvasOrder = 10;

/// The toolkit theme with the registry's button sound.
ToolkitTheme SceneTheme();

/// A canvas filled by `sprite` (or by `color` when the sprite is empty), drawn behind everything.
engine::GameObject* BuildBackgroundCanvas(engine::Engine& e, const std::string& name, const std::string& sprite,
                                          engine::Color color);

/// A label anchored at `anchor` of `parent`, of this size and position.
engine::Text* PlaceLabel(engine::Transform* parent, const std::string& name, const std::string& text, engine::Vector2 anchor,
                         engine::Vector2 size, engine::Vector2 position, float fontSize, engine::Color color,
                         engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false);

/// A themed button anchored at `anchor` of `parent`, running `onClick` when pressed.
ThemedButton PlaceButton(engine::Transform* parent, const std::string& name, const std::string& label,
                         engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position, engine::Color color,
                         const ToolkitTheme& theme, std::function<void()> onClick);

/// A round icon button anchored at `anchor` of `parent`, running `onClick` when pressed.
ThemedButton PlaceIconButton(engine::Transform* parent, const std::string& name, const std::string& icon,
                             engine::Vector2 anchor, float size, engine::Vector2 position, const ToolkitTheme& theme,
                             std::function<void()> onClick);

/// Runs `fn` on every click of `button`.
void OnClick(engine::Button* button, std::function<void()> fn);

/// Shows the binding's text on `label` (now and on every change, while the label exists).
void BindText(TextBinding& binding, engine::Text* label);
/// The same for a binding that carries the interface's own fixed texts (a button's changing
/// label): each text is shown in the player's language.
void BindLocalisedText(TextBinding& binding, engine::Text* label);
/// Shows the non-empty texts of `lines`, in order and one under the other, in one label: long
/// lines wrap at the label's width and the newest stays at the bottom (the label's parent should
/// clip what rises above it).
void BindTextLines(std::vector<TextBinding>& lines, engine::Text* label);
/// Makes `control` interactable exactly when the binding is set.
void BindInteractable(FlagBinding& binding, engine::Selectable* control);
/// Shows `object` exactly when the binding is set.
void BindActive(FlagBinding& binding, engine::GameObject* object);

class AnimatedWindow;

/// A window of a scene: its IWindow (an AnimatedWindow on the frame's root), the panel that holds
/// its controls, and its title.
struct SceneWindow {
    AnimatedWindow* window = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* title = nullptr;
};
/// A closed window of this size (dimmed backdrop, panel, transitions) with a title band, under
/// `parent` (a canvas), its centre at `position` from the canvas centre.
SceneWindow BuildSceneWindow(engine::Transform* parent, const std::string& name, const std::string& title,
                             engine::Vector2 size, const ToolkitTheme& theme, engine::Vector2 position = {});

}  // namespace arena
