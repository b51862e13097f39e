#pragma once
// The user interface of one engine: its canvases, layout, drawing, focus, and the routing of pointer
// and touch input to controls by hit test.
#include <map>
#include <optional>
#include <vector>

#include "platform/core/Input.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/render/RenderTypes.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace engine {

class Engine;
class Canvas;
class Component;
class GameObject;
class InputField;
class RenderBackend;

/// Id of the pointer that Click(control) uses, so tests never disturb the mouse's state.
constexpr int kScriptedPointer = -2;

/// One object the interface shows now (see UISystem::ShownObjects).
struct ShownObject {
    GameObject* object = nullptr;
    /// The part of its rectangle on the screen, in pixels from the top-left, after masks.
    RectF screen;
    /// The alpha its canvas groups leave it.
    float alpha = 1.0f;
    /// True when a press at the centre of `screen` reaches the control on this object (false for
    /// objects without one, and for controls covered by something else).
    bool reachable = false;
};

/// Every canvas of one engine, and the pointer routing. The pointer hits the topmost graphic that
/// is a raycast target (later canvases, later siblings and children are on top), skipping branches
/// whose canvas group does not block raycasts and points outside a RectMask. The press goes to the
/// nearest control at or above that graphic; a control that is not interactable swallows it.
/// Everything works without a window: tests press, drag and click through the same calls.
class UISystem : public Subsystem {
public:
    explicit UISystem(Engine& engine) : engine_(engine) {}

    /// The UI system of `engine`, created on first use.
    static UISystem& Of(Engine& engine);
    /// The UI system of `engine`, or null when none was made.
    static UISystem* Find(Engine& engine);

    /// Screen size in pixels (the window's; 1280×720 until one is set).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    /// Applies every layout group, each canvas from the top down (also done at each frame's start,
    /// before every pointer call and before drawing).
    void UpdateLayout();
    /// Draws every canvas in sorting order.
    void Draw(RenderBackend& backend);

    /// The topmost object hit at a screen point, or null.
    GameObject* Raycast(Vector2 screen);
    /// True when the pointer at `screen` is over the interface (game input should ignore it).
    bool IsPointerOverUI(Vector2 screen) { return Raycast(screen) != nullptr; }
    /// The screen rectangle (pixels) of an object under a canvas, or nullopt when it is not shown.
    std::optional<RectF> ScreenRectOf(const GameObject& obj);

    /// Every active object under an enabled canvas that shows some area on the screen, inside its
    /// masks and not faded out by its canvas groups, in drawing order (tools and scripted tests).
    std::vector<ShownObject> ShownObjects();

    /// A pointer went down at a screen point; true when it hit the interface.
    bool PointerDown(Vector2 screen, int pointerId = kMousePointer);
    /// A pointer moved (drags begin after dragThreshold pixels).
    void PointerMove(Vector2 screen, int pointerId = kMousePointer);
    /// A pointer went up; true when it completed a click on the control it pressed.
    bool PointerUp(Vector2 screen, int pointerId = kMousePointer);
    /// The wheel turned over a screen point; true when a scroll view took it.
    bool Scroll(Vector2 screen, Vector2 delta);
    /// Presses and releases at a screen point.
    bool Click(Vector2 screen, int pointerId = kScriptedPointer);
    /// Presses and releases at the centre of a control's object, through the hit test (anything on
    /// top of it receives the press instead). True when press and release both reached `target`.
    bool Click(const Component& target);
    bool Click(const GameObject& target);
    /// Presses at `from`, moves in `steps` steps to `to` and releases there.
    void Drag(Vector2 from, Vector2 to, int steps = 8, int pointerId = kScriptedPointer);
    /// Ends every press and drag at once (focus lost, scene change).
    void CancelAllPointers();

    /// The focused text input, or null.
    InputField* focused() const;
    /// Moves the keyboard focus (the one losing it raises its end-edit event).
    void SetFocus(InputField* field);
    /// True while a text input wants typed text (the window then starts text entry).
    bool wantsTextInput() const { return focused() != nullptr; }
    /// A held key repeated (Backspace deletes once more in the focused input).
    void RepeatKey(KeyCode key);

    /// Pixels a pointer must move before a drag begins.
    float dragThreshold = 10.0f;

    /// The enabled canvases.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void Register(Canvas* c);
    void Unregister(Canvas* c);

    void DeliverEvents() override { UpdateLayout(); }
    void OnSceneUnloading() override { CancelAllPointers(); }

private:
    struct Node;
    template <class Visit>
    void Walk(Canvas& canvas, Visit&& visit);
    std::vector<Canvas*> SortedCanvases() const;
    Component* FindHandler(GameObject* from, int kind) const;
    PointerEvent MakeEvent(int pointerId, Vector2 screen, Vector2 pressScreen, Vector2 lastScreen,
                           Component* receiver, GameObject* hit) const;

    struct PointerState {
        Handle<Component> press;
        Handle<Component> drag;
        Handle<GameObject> pressTarget;
        Vector2 pressScreen, lastScreen;
        bool dragging = false;
        bool eligibleForClick = true;
    };

    Engine& engine_;
    std::vector<Canvas*> canvases_;
    std::map<int, PointerState> pointers_;
    Handle<InputField> focused_;
    int screenWidth_ = 1280, screenHeight_ = 720;
};

}  // namespace engine
