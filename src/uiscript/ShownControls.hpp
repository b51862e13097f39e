#pragma once
// What the player sees of the user interface now: the shown controls with their labels, kinds and
// screen rectangles, and the shown texts, read off the running interface.
#include <string>
#include <vector>

#include "platform/json/Json.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {
class GameObject;
class UISystem;
}  // namespace engine

namespace uiscript {

/// One shown control or label.
struct ShownControl {
    engine::GameObject* object = nullptr;
    /// Object names from the root object down, joined with '/'.
    std::string path;
    /// "button", "toggle", "input", "slider", "control" (another pressable control) or "label".
    std::string kind;
    /// What it says: a label's text, a control's first shown label, an input's text (or its
    /// placeholder while empty).
    std::string text;
    /// Every shown text of a control (its own labels, not those of controls inside it).
    std::vector<std::string> texts;
    /// A control that accepts input now and that a press at its centre reaches.
    bool interactable = false;
    /// The shown part, in screen pixels from the top-left.
    engine::RectF rect;
    /// How far its text ran past its own rectangle when last drawn, in pixels (0: it fits, or
    /// nothing was drawn yet).
    float overflow = 0.0f;
    /// A label's colour as "#RRGGBB" (empty for controls).
    std::string color;
};

/// The shown controls and labels, in drawing order. Labels inside a control count as the control's.
std::vector<ShownControl> CollectShownControls(engine::UISystem& ui);

/// True when `control` is labelled `text`, is named `text`, or (for a text with '/') sits at a path
/// ending in `text`.
bool Matches(const ShownControl& control, const std::string& text);

/// True when some shown label or input shows a text containing `needle`, or (for a needle with '/')
/// some shown control or label sits at a path ending in `needle`.
bool ShowsText(const std::vector<ShownControl>& shown, const std::string& needle);

/// One JSON object per shown control: path, kind, text, interactable, rect [x, y, w, h], a
/// label's color, and overflow (pixels) when its text ran past its rectangle.
engine::Json ToJson(const std::vector<ShownControl>& shown);

/// A short description for failure messages: "\"Play\" (button Menu Screen/Play)", one per control,
/// at most `limit` of them.
std::string Describe(const std::vector<ShownControl>& shown, size_t limit = 40);

}  // namespace uiscript
