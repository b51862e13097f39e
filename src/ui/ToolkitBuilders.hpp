#pragma once
// Builders of the toolkit's object trees, as an editor would author them: canvases, window frames
// with their transitions, the notice window, choice menus with paging, settings forms with their
// row templates, and pooled scroll lists. Every builder wires the references and the button
// bindings; the windows start closed.
#include <string>

#include "platform/core/Math.hpp"
#include "ui/ToolkitTheme.hpp"
#include "ui/WindowParam.hpp"

namespace engine {
class Engine;
class GameObject;
class Image;
class ScrollRect;
class Transform;
class UIRect;
}  // namespace engine

namespace arena {

class ChoiceMenu;
class CSSMotor;
class NoticeMotor;
class TextPooledList;
class WindowAnimation;

/// Sorting orders of the toolkit's canvases: menus above the game's interface, notices above menus.
constexpr int kMenuCanvasOrder = 50;
constexpr int kNoticeCanvasOrder = 100;

/// A screen-space canvas (1280×720 reference) for toolkit windows.
engine::GameObject* BuildToolkitCanvas(engine::Engine& e, const std::string& name, int sortingOrder);

/// A window's objects: a root filling the parent, the backdrop, the window panel, and the
/// transitions (the given shared animation, or a new one with its own motor on the root).
struct WindowFrame {
    engine::GameObject* root = nullptr;
    engine::GameObject* backdrop = nullptr;
    engine::GameObject* window = nullptr;
    engine::Image* panel = nullptr;
    WindowParam param;
    WindowAnimation* animation = nullptr;
};

/// Where a window sits and how it opens.
struct WindowPlacement {
    /// Offset of the window's centre from the centre of the parent.
    engine::Vector2 position{};
    /// A dimmed backdrop behind the window that also keeps the pointer from what lies behind.
    bool backdrop = true;
    /// Transitions shared with other windows (null: the window gets its own).
    WindowAnimation* animation = nullptr;
};

/// A closed window frame of this size under `parent` (a canvas or a full-screen object).
WindowFrame BuildWindowFrame(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                             const WindowPlacement& placement, const ToolkitTheme& theme);

/// Window transitions on `root`: a WindowAnimation with its motor, whose tween zooms and fades a
/// panel-coloured stand-in of the window being opened or closed.
WindowAnimation* BuildWindowTransition(engine::GameObject& root, const ToolkitTheme& theme);

/// Options of the notice window.
struct NoticeOptions {
    WindowPlacement placement;
    /// Window size in message mode and in input mode.
    engine::Vector2 messageSize{540.0f, 290.0f};
    engine::Vector2 inputSize{540.0f, 330.0f};
};
/// The notice window (closed) under `parent`.
NoticeMotor* BuildNoticeWindow(engine::Transform* parent, const ToolkitTheme& theme, const NoticeOptions& options = {});

/// How choice slots are drawn.
enum class ChoiceSlotStyle {
    Card,  ///< picture above the text
    Row,   ///< picture left of the text
};
/// Options of a choice menu.
struct ChoiceMenuOptions {
    WindowPlacement placement;
    int columns = 3;
    int rows = 1;
    engine::Vector2 slotSize{170.0f, 150.0f};
    float slotSpacing = 14.0f;
    ChoiceSlotStyle style = ChoiceSlotStyle::Card;
    std::string title;
};
/// A choice menu (closed) with its slots, page arrows, page number, apply and close buttons.
ChoiceMenu* BuildChoiceMenu(engine::Transform* parent, const ToolkitTheme& theme, const ChoiceMenuOptions& options = {});

/// Engine template names of the settings form's rows.
struct SettingsRowTemplates {
    std::string input = "Toolkit Input Row";
    std::string toggle = "Toolkit Toggle Row";
    std::string numerical = "Toolkit Number Row";
    std::string note = "Toolkit Note Row";
};
/// Registers (or replaces) the four row templates with this look and row height.
void RegisterSettingsRowTemplates(engine::Engine& e, const ToolkitTheme& theme, float rowHeight,
                                  const SettingsRowTemplates& names = {});
/// Options of a settings form.
struct SettingsFormOptions {
    WindowPlacement placement;
    engine::Vector2 size{540.0f, 470.0f};
    float rowHeight = 58.0f;
    SettingsRowTemplates templates;
};
/// A settings form (closed) with its row container; registers its row templates.
CSSMotor* BuildSettingsForm(engine::Transform* parent, const ToolkitTheme& theme, const SettingsFormOptions& options = {});

/// A scroll view ready for a pooled list: the root (viewport, mask, background) and its content,
/// which stacks rows along the scroll axis.
struct PooledScrollView {
    engine::GameObject* root = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::UIRect* content = nullptr;
};
/// Options of a scroll view.
struct ScrollViewOptions {
    engine::Vector2 anchor{0.5f, 0.5f};
    engine::Vector2 size{420.0f, 300.0f};
    engine::Vector2 position{};
    float spacing = 2.0f;
    bool vertical = true;
};
/// A scroll view under `parent`; add the concrete list component to `root`.
PooledScrollView BuildScrollView(engine::Transform* parent, const std::string& name, const ToolkitTheme& theme,
                                 const ScrollViewOptions& options = {});
/// Options of a list of text lines.
struct TextListOptions {
    ScrollViewOptions view;
    float elementSize = 36.0f;
    float fontSize = 19.0f;
    std::string rowTemplate = "Toolkit Text Row";
};
/// A started pooled list of text lines under `parent` (registers its row template).
TextPooledList* BuildTextPooledList(engine::Transform* parent, const std::string& name, const ToolkitTheme& theme,
                                    const TextListOptions& options = {});

/// Template names of the toolkit's windows, each built on a canvas of its own.
inline constexpr const char* kNoticeTemplate = "Toolkit Notice";
inline constexpr const char* kChoiceMenuTemplate = "Toolkit Choice Menu";
inline constexpr const char* kSettingsFormTemplate = "Toolkit Settings Form";
/// Registers the three window templates with this look: Instantiate(kNoticeTemplate) gives a canvas
/// (notice order) whose window root holds the NoticeMotor; the choice menu (3×2 cards) and the
/// settings form come on menu-order canvases. Find the component with GetComponentInChildren.
void RegisterToolkitTemplates(engine::Engine& e, const ToolkitTheme& theme);

}  // namespace arena
