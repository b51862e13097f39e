#pragma once
// What the pointer (mouse or a touch) does to a control, and the interface of controls that listen.
#include "platform/core/Math.hpp"

namespace engine {

class GameObject;
class UISystem;

/// Id of the mouse pointer; touches use their finger ids (0 and above).
constexpr int kMousePointer = -1;

/// One pointer event as a control receives it.
struct PointerEvent {
    int pointerId = kMousePointer;
    Vector2 screenPosition;     ///< pixels from the screen's top-left corner
    Vector2 position;           ///< canvas units (y up) of the receiving control's canvas
    Vector2 pressPosition;      ///< where the press began, canvas units
    Vector2 delta;              ///< movement since the last event of this pointer, canvas units
    Vector2 scrollDelta;        ///< wheel steps (y positive: away from the user)
    GameObject* hit = nullptr;  ///< the object the pointer is over
};

/// Implemented by controls that take pointer input. The system finds the handler by walking up
/// from the topmost graphic under the pointer.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// Takes presses, releases and clicks.
    virtual bool HandlesPress() const { return false; }
    /// Takes drags.
    virtual bool HandlesDrag() const { return false; }
    /// Takes wheel scrolling.
    virtual bool HandlesScroll() const { return false; }

    virtual void OnPointerDown(PointerEvent&) {}
    /// The press ended (released anywhere, or taken over by a drag of another control).
    virtual void OnPointerUp(PointerEvent&) {}
    /// Pressed and released on this control without a drag taking over.
    virtual void OnPointerClick(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
    virtual void OnScroll(PointerEvent&) {}
};

}  // namespace engine
