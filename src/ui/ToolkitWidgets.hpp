#pragma once
// Small constructors of themed controls used by the toolkit builders (and by screens that want
// the same look).
#include <string>

#include "platform/core/Math.hpp"
#include "platform/render/TextLayout.hpp"
#include "ui/ToolkitTheme.hpp"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
class Toggle;
class Transform;
class UIRect;
}  // namespace engine

namespace arena {

/// A child object with a rectangle, under `parent` (null: a root of the current engine).
engine::GameObject* UiChild(engine::Transform* parent, const std::string& name);
/// A child object whose rectangle fills the parent inset by the margins.
engine::GameObject* UiStretched(engine::Transform* parent, const std::string& name, float left = 0, float bottom = 0,
                                float right = 0, float top = 0);
/// A child object anchored at `anchor` of the parent with this size, position and pivot.
engine::GameObject* UiPlaced(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                             engine::Vector2 size, engine::Vector2 position = {}, engine::Vector2 pivot = {0.5f, 0.5f});
/// A child spanning the parent's width (less `inset` on each side) at `top` below its top edge.
engine::GameObject* UiTopBand(engine::Transform* parent, const std::string& name, float top, float height, float inset);
/// A child spanning the parent's width (less `inset` on each side) at `bottom` above its bottom edge.
engine::GameObject* UiBottomBand(engine::Transform* parent, const std::string& name, float bottom, float height,
                                 float inset);
/// A rounded, outlined panel image on `obj`.
engine::Image* AddPanel(engine::GameObject& obj, engine::Color color, float radius, float outlineWidth = 0.0f,
                        engine::Color outline = engine::Color::Clear());
/// A label on `obj`.
engine::Text* AddLabel(engine::GameObject& obj, const std::string& text, float size, engine::Color color,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false);

/// A themed push button with a centred label.
struct ThemedButton {
    engine::GameObject* object = nullptr;
    engine::Button* button = nullptr;
    engine::Image* background = nullptr;
    engine::Text* label = nullptr;
};
/// A button of colour `color` showing `label`; it plays the theme's button sound.
ThemedButton MakeButton(engine::Transform* parent, const std::string& name, const std::string& label, engine::Color color,
                        const ToolkitTheme& theme);
/// A round button showing the sprite `icon` (page arrows); it plays the theme's button sound.
ThemedButton MakeIconButton(engine::Transform* parent, const std::string& name, const std::string& icon, float size,
                            const ToolkitTheme& theme);

/// The two buttons of a window's bottom bar.
struct ButtonBar {
    engine::Button* dismiss = nullptr;  ///< the left one (close, cancel)
    engine::Button* accept = nullptr;   ///< the right one (apply, confirm)
};
/// A centred row of two buttons `buttonWidth` wide in a band along the bottom of `window`, each
/// object named after its label; they play the theme's button sound.
ButtonBar MakeButtonBar(engine::Transform* window, const std::string& dismissLabel, const std::string& acceptLabel,
                        float buttonWidth, const ToolkitTheme& theme);

/// A one-line text input with a placeholder.
struct ThemedInput {
    engine::GameObject* object = nullptr;
    engine::InputField* input = nullptr;
    engine::Text* text = nullptr;
    engine::Text* placeholder = nullptr;
};
ThemedInput MakeInputField(engine::Transform* parent, const std::string& name, const std::string& placeholder,
                           const ToolkitTheme& theme);

/// An on/off switch drawn as a pill with a knob.
struct ThemedToggle {
    engine::GameObject* object = nullptr;
    engine::Toggle* toggle = nullptr;
};
ThemedToggle MakeSwitch(engine::Transform* parent, const std::string& name, const ToolkitTheme& theme);

/// Adds the theme's button sound to `button` (nothing when the theme has none).
void AddButtonSound(engine::Button& button, const ToolkitTheme& theme);

}  // namespace arena
