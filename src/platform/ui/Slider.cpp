/*
 * Keeps a limited value and shows it through the anchors of the fill and the handle. Pointer input
 * is turned into a fraction of the track and goes through SetNormalizedValue to SetValue, the one
 * path that raises onValueChanged.
 */
#include "platform/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/ui/UIRect.hpp"

namespace engine {

float Slider::Limit(float v) const {
    // The bounds may be given in either order; a value that is not finite becomes the lower one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Limit(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float next = Limit(v);
    // Compared after limiting, so with whole numbers a drag from 3.2 to 3.4 stays at 3 and raises
    // nothing.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    return std::fabs(span) < 1e-9f ? 0.0f : std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::FromPointer(const PointerEvent& e) {
    if (!IsInteractable()) return;
    UIRect* fill = fill_.Get(fillRect);
    // The fill's parent serves as the track, since the fill's own rectangle changes with the
    // value.
    const UIRect* area = fill && fill->transform().parent()
                             ? fill->transform().parent()->gameObject().GetComponent<UIRect>()
                             : gameObject().GetComponent<UIRect>();
    if (!area) area = gameObject().GetComponent<UIRect>();
    if (!area) return;
    RectF r = area->LayoutRect();
    const bool horizontal = Horizontal(), reversed = Reversed();
    const float length = horizontal ? r.w : r.h;
    const float at = horizontal ? e.position.x : e.position.y;
    // Reversed sliders measure from the far edge: on a track from 100 to 300, a pointer at 250 has
    // travelled 50, a fraction of 0.25.
    const float travelled = reversed ? (horizontal ? r.xMax() : r.yMax()) - at : at - (horizontal ? r.x : r.y);
    SetNormalizedValue(length > 0 ? travelled / length : 0);
}

void Slider::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    FromPointer(e);
}

void Slider::OnDrag(PointerEvent& e) {
    FromPointer(e);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = Horizontal(), reversed = Reversed();
    UIRect* fillRect = fill_.Get(this->fillRect);
    UIRect* handleRect = handle_.Get(this->handleRect);
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {1, 1};
        // Only the moving edge is changed: at 0.25 a reversed horizontal fill spans 0.75 to 1.
        Vector2& edge = reversed ? fillRect->anchorMin : fillRect->anchorMax;
        (horizontal ? edge.x : edge.y) = reversed ? 1 - t : t;
    }
    if (handleRect) {
        float p = reversed ? 1 - t : t;
        if (horizontal) {
            handleRect->anchorMin = {p, 0};
            handleRect->anchorMax = {p, 1};
        } else {
            handleRect->anchorMin = {0, p};
            handleRect->anchorMax = {1, p};
        }
    }
}

}  // namespace engine
