#pragma once
// The settings form: an animated window with a title, apply and close buttons and a column of
// rows (text inputs, switches, number steppers, notes) built on demand from pooled row objects.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "ui/CSSProperty.hpp"
#include "ui/WindowParam.hpp"

namespace engine {
class Button;
class Text;
class Transform;
class UIRect;
}  // namespace engine

namespace arena {

class CSSInput;
class CSSNote;
class CSSNumerical;
class CSSToggle;
class WindowAnimation;

/// A settings form. Building one:
///   if (form->Configure(id, onClose, onApply)) { form->CreateInput(...); form->CreateToggle(...); }
///   form->ConfigureTittle("Room Info"); form->Open({});
/// Configure returns false when `id` is the content already built; the rows are then only reset
/// to their defaults and the caller keeps them. Rows come from per-kind pools: a released row is
/// hidden and taken again by the next request of its kind; a new one is made from the kind's
/// template (an engine template name) only when every row of the pool is in use.
class CSSMotor : public engine::Component, public IWindow {
public:
    /// The form's own controls.
    struct UI {
        /// The title.
        engine::Text* tittle_text = nullptr;
        /// Runs Apply().
        engine::Button* apply_Button = nullptr;
        /// Runs Close().
        engine::Button* close_Button = nullptr;
    };

    /// The controls.
    UI _ui;
    /// The transitions (without one the window is shown and hidden at once).
    WindowAnimation* _animation = nullptr;
    /// The form's window.
    WindowParam animationParam;
    /// Where rows are placed (a container with a vertical layout).
    engine::Transform* parent = nullptr;
    /// The window, which grows when its rows need more room than `minHeight` leaves them
    /// (`frameHeight`: the title and the button bar; `rowSpacing`: between rows). Null: fixed.
    engine::UIRect* windowRect = nullptr;
    float minHeight = 0.0f;
    float frameHeight = 0.0f;
    float rowSpacing = 0.0f;
    /// The row pools.
    std::vector<CSSInput*> inputData;
    std::vector<CSSToggle*> toggleData;
    std::vector<CSSNumerical*> numericalData;
    std::vector<CSSNote*> noteData;
    /// Engine template names the rows of each kind are made from.
    std::string inputReference, toggleReference, numericalReference, noteReference;
    /// Id of the content built now (-1: none).
    int lastId = -1;
    /// Run by the close and apply buttons.
    Action onClose, onApply;
    /// The rows in use, in creation order.
    std::vector<ICSSProperty*> activeData;

    /// Starts building content `id` with these button actions: true when the rows must be built
    /// anew (the old ones were released), false when `id` is already built (its rows were reset to
    /// their defaults).
    bool Configure(int id, Action close, Action apply);
    /// A text row; null only when the row template is missing (logged).
    CSSInput* CreateInput(StringAction callback, const InputSettings& settings);
    /// A switch row; null only when the row template is missing (logged).
    CSSToggle* CreateToggle(BoolAction callback, const std::string& tittle, bool defaultValue);
    /// A number row; null only when the row template is missing (logged).
    CSSNumerical* CreateNumerical(NumericalAction callback, const std::string& tittle, int defaultValue);
    /// A row of explaining text; null only when the row template is missing (logged).
    CSSNote* CreateNote(const std::string& note);

    /// Plays the opening; `onOpen` runs once the window is shown.
    void Open(Action onOpen) override;
    /// Plays the closing; `onClosed` runs once it has played.
    void Close(Action onClosed) override;
    /// The close button: runs `onClose` when set.
    void Close();
    /// The apply button: runs `onApply` when set.
    void Apply();
    /// Sets the title text.
    void ConfigureTittle(const std::string& tittle);
    /// Makes the apply button usable or not.
    void EnableApplyButton(bool on);
    /// Resets every row in use to its default.
    void Clear();
    /// Releases every row in use (the next Configure builds anew whatever its id).
    void Disable();
    /// True while the window is shown.
    bool IsOpen() const;

    /// Connects the apply and close buttons (once).
    void BindButtons();

private:
    template <class Row>
    Row* TakeRow(std::vector<Row*>& pool, const std::string& templateName);
    void FitRows();
    bool buttonsBound_ = false;
};

}  // namespace arena
