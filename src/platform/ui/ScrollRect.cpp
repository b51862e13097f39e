/*
 * Scrolls by shifting the content's anchoredPosition and measures the result by comparing the
 * layout rectangles of content and view. Drags, the wheel and the position setters move the
 * content at once and then call Clamp to bring it back to the edges. LateUpdate adds the inertia
 * left by a drag, clamps again and raises onValueChanged if the outcome differs from the last one
 * reported.
 */
#include "platform/ui/ScrollRect.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/ui/UIRect.hpp"

namespace engine {
namespace {
// Slack for size comparisons; it also keeps the divisor in normalizedPosition away from zero.
constexpr float kEpsilon = 1e-3f;

float Min(const RectF& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float Size(const RectF& r, int axis) {
    return axis == 0 ? r.w : r.h;
}
float& AxisOf(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

// Falls back to this object's own rectangle when the viewport is unset or has been destroyed.
UIRect* ScrollRect::View() const {
    UIRect* v = viewport_.Get(viewport);
    return v ? v : gameObject().GetComponent<UIRect>();
}

// Divides the hidden length before the view's start by the whole hidden length. With a view from 0
// to 100 and content 300 long starting at -200, this is 200 / 200 = 1, the top of a vertical list.
Vector2 ScrollRect::normalizedPosition() const {
    UIRect* content = Content();
    UIRect* view = View();
    if (!content || !view) return {0, 0};
    RectF v = view->LayoutRect(), c = content->LayoutRect();
    float out[2];
    for (int axis = 0; axis < 2; ++axis) {
        float cs = Size(c, axis), vs = Size(v, axis);
        if (cs <= vs + kEpsilon)
            out[axis] = Min(v, axis) > Min(c, axis) + kEpsilon ? 1.0f : 0.0f;
        else
            out[axis] = (Min(v, axis) - Min(c, axis)) / (cs - vs);
    }
    return {out[0], out[1]};
}

void ScrollRect::SetAxis(int axis, float value) {
    UIRect* content = Content();
    UIRect* view = View();
    // Clamping does not remove a NaN, which would then stay in the content's position.
    if (!content || !view || !std::isfinite(value)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    RectF v = view->LayoutRect(), c = content->LayoutRect();
    float cs = Size(c, axis), vs = Size(v, axis);
    if (cs <= vs + kEpsilon) return;  // nothing to scroll
    // The inverse of normalizedPosition: value 0.5 with a view at 0 and 200 hidden puts the
    // content's start at -100. Adding only the difference to anchoredPosition works with whatever
    // anchors the content has.
    float target = Min(v, axis) - value * (cs - vs);
    AxisOf(content->anchoredPosition, axis) += target - Min(c, axis);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetAxis(0, p.x);
    SetAxis(1, p.y);
    Clamp();
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetAxis(0, x);
    Clamp();
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetAxis(1, y);
    Clamp();
}

Vector2 ScrollRect::Clamp() {
    UIRect* content = Content();
    UIRect* view = View();
    Vector2 moved;
    if (!content || !view) return moved;
    RectF v = view->LayoutRect(), c = content->LayoutRect();
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        float cmin = Min(c, axis), cs = Size(c, axis), vmin = Min(v, axis), vs = Size(v, axis);
        float shift = 0;
        // For a view from 0 to 100 and content 300 long, a start at 20 is shifted by -20, and a
        // start at -250 (end at 50) by +50.
        if (cs > vs) {
            if (cmin > vmin)
                shift = vmin - cmin;  // a gap at the start
            else if (cmin + cs < vmin + vs)
                shift = vmin + vs - cmin - cs;  // a gap at the end
        } else {
            // Shorter content sits at the top (vertical) or the left (horizontal).
            shift = axis == 1 ? (vmin + vs) - (cmin + cs) : vmin - cmin;
        }
        // Tiny shifts are rounding noise; reporting them would make LateUpdate stop the inertia.
        if (std::fabs(shift) > 1e-5f) {
            AxisOf(content->anchoredPosition, axis) += shift;
            AxisOf(moved, axis) = shift;
        }
    }
    return moved;
}

void ScrollRect::OnBeginDrag(PointerEvent& e) {
    UIRect* content = Content();
    if (!content) return;
    dragging_ = true;
    dragStartContent_ = content->anchoredPosition;
    dragStartPointer_ = e.position;
    lastDragPosition_ = content->anchoredPosition;
    lastDragTime_ = engine().time().unscaledTime;
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEvent& e) {
    UIRect* content = Content();
    if (!content || !dragging_) return;
    // Measured from the start of the drag, not step by step, so after pushing past an edge the
    // content follows again only once the pointer has come back.
    Vector2 delta = e.position - dragStartPointer_;
    Vector2 pos = dragStartContent_;
    if (horizontal) pos.x += delta.x;
    if (vertical) pos.y += delta.y;
    content->anchoredPosition = pos;
    // Clamping comes before the speed is sampled, so pushing against an edge builds up no speed.
    Clamp();
    double now = engine().time().unscaledTime;
    double dt = now - lastDragTime_;
    // Events too close in time are skipped; their movement counts in the next sample because the
    // last position is kept.
    if (dt > 1e-4) {
        Vector2 instant = (content->anchoredPosition - lastDragPosition_) / static_cast<float>(dt);
        // Longer gaps weigh more: 0.016 s blends in 16% of the new speed, 0.1 s or more replaces
        // the old one.
        velocity_ = Vector2::Lerp(velocity_, instant, static_cast<float>(std::min(1.0, dt * 10.0)));
        lastDragPosition_ = content->anchoredPosition;
        lastDragTime_ = now;
    }
}

void ScrollRect::OnEndDrag(PointerEvent&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEvent& e) {
    UIRect* content = Content();
    if (!content) return;
    // The canvas has y up, so a wheel turn away from the user lowers the content and shows what is
    // above.
    Vector2 d{e.scrollDelta.x, -e.scrollDelta.y};
    if (vertical && !horizontal) {
        // With a single scroll axis the stronger wheel direction drives it, so a sideways wheel
        // also moves a vertical list.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    content->anchoredPosition += d * scrollSensitivity;
    Clamp();
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    UIRect* content = Content();
    UIRect* view = View();
    if (!content || !view) return;
    const float dt = engine().time().unscaledDeltaTime;
    if (!dragging_ && inertia && dt > 0 && (velocity_.x != 0 || velocity_.y != 0)) {
        if (horizontal) content->anchoredPosition.x += velocity_.x * dt;
        if (vertical) content->anchoredPosition.y += velocity_.y * dt;
        // The power of dt makes the slowdown independent of the frame rate: at 0.135, 13.5% of the
        // speed is left after one second.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        if (velocity_.magnitude() < 1.0f) velocity_ = {};
    }
    if (!inertia && !dragging_) velocity_ = {};
    // Runs without any movement too, so content or a view that changed size is brought back in
    // line.
    Vector2 moved = Clamp();
    if (moved.x != 0) velocity_.x = 0;
    if (moved.y != 0) velocity_.y = 0;

    Vector2 pos = normalizedPosition();
    Vector2 cs = content->size(), vs = view->size();
    auto differs = [](Vector2 a, Vector2 b) {
        return std::fabs(a.x - b.x) > 1e-4f || std::fabs(a.y - b.y) > 1e-4f;
    };
    if (!havePrevious_ || differs(pos, prevPosition_) || differs(cs, prevContentSize_) ||
        differs(vs, prevViewSize_)) {
        // Stored before the listeners run, so a scroll made by a listener is noticed in the next
        // frame.
        havePrevious_ = true;
        prevPosition_ = pos;
        prevContentSize_ = cs;
        prevViewSize_ = vs;
        onValueChanged.Invoke(pos);
    }
}

// Dropping the drag makes further OnDrag calls do nothing until a new drag begins.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

}  // namespace engine
