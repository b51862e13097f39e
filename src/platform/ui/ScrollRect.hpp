#pragma once
// A scroll view: content larger than its viewport, moved by dragging, the wheel or code.
#include "platform/core/Component.hpp"
#include "platform/ui/LiveRef.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/UIEvent.hpp"
#include "platform/ui/UIRect.hpp"

namespace engine {

/// Moves `content` inside `viewport` (its own rectangle when unset). The content never leaves the
/// viewport's edges. The normalised position is (0, 0) at the bottom-left and (1, 1) at the top-right:
/// a vertical list shown from its top has vertical position 1. onValueChanged is raised once in a
/// frame's LateUpdate whenever the position, the content or the viewport changed.
class ScrollRect : public Component, public PointerHandler {
public:
    UIRect* content = nullptr;
    UIRect* viewport = nullptr;
    bool horizontal = false;
    bool vertical = true;
    /// Keeps moving after a drag, slowing down by decelerationRate per second.
    bool inertia = true;
    float decelerationRate = 0.135f;
    /// Canvas units moved per wheel step.
    float scrollSensitivity = 40.0f;
    /// Raised with the normalised position.
    UIEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    /// Current inertia speed in canvas units per second.
    Vector2 velocity() const { return velocity_; }
    /// Stops the inertia.
    void StopMovement() { velocity_ = {}; }
    /// True while a pointer drags the content.
    bool dragging() const { return dragging_; }

    bool HandlesDrag() const override { return true; }
    bool HandlesScroll() const override { return true; }
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;

    void LateUpdate() override;
    void OnDisable() override;

private:
    UIRect* View() const;
    UIRect* Content() const { return content_.Get(content); }
    /// Moves the content back inside the viewport; returns the correction applied.
    Vector2 Clamp();
    void SetAxis(int axis, float value);

    mutable LiveRef<UIRect> content_, viewport_;
    bool dragging_ = false;
    Vector2 dragStartContent_, dragStartPointer_, lastDragPosition_;
    double lastDragTime_ = 0;
    Vector2 velocity_;
    bool havePrevious_ = false;
    Vector2 prevPosition_, prevContentSize_, prevViewSize_;
};

}  // namespace engine
