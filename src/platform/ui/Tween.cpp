/*
 * Moves progress_ between 0 (closed) and 1 (open) and turns it into position, scale and alpha.
 * PlayOpen and PlayClose set the direction and restart the delay; Update feeds frame time to
 * Advance, which moves progress_ linearly, and Apply eases it and writes the look to the object.
 * Turning round midway keeps progress_: with a duration of 0.25, a turn at 0.4 needs 0.1 seconds
 * back, after the delay.
 */
#include "platform/ui/Tween.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/UIRect.hpp"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InBack:
            // Dips below 0 early on: t = 0.5 gives about -0.088, a short move the opposite way
            // first.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
    }
    return t;
}

void Tween::PlayOpen() {
    opening_ = true;
    direction_ = 1;
    delayLeft_ = delay;
    if (progress_ >= 1.0f) progress_ = 0.0f;  // already open: play the whole opening again
    Apply();
}

void Tween::PlayClose() {
    opening_ = false;
    direction_ = -1;
    delayLeft_ = delay;
    if (progress_ <= 0.0f) progress_ = 1.0f;  // already closed: play the whole closing again
    Apply();
}

void Tween::Play() {
    if (opening_)
        PlayClose();
    else
        PlayOpen();
}

void Tween::JumpToOpen() {
    // With direction_ at 0, Advance returns at once, so no end event follows the jump.
    direction_ = 0;
    opening_ = true;
    progress_ = 1.0f;
    Apply();
}

void Tween::JumpToClosed() {
    direction_ = 0;
    opening_ = false;
    progress_ = 0.0f;
    Apply();
}

void Tween::Advance(float seconds) {
    if (direction_ == 0 || seconds < 0) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= seconds;
        if (delayLeft_ > 0) return;
        // Time left over from the delay goes into the movement: 0.1 left and a frame of 0.25 move
        // it by 0.15 seconds.
        seconds = -delayLeft_;
        delayLeft_ = 0;
    }
    // A duration of zero or less finishes in one step.
    const float step = duration > 0 ? seconds / duration : 1.0f;
    progress_ = std::clamp(progress_ + step * static_cast<float>(direction_), 0.0f, 1.0f);
    Apply();
    if (direction_ > 0 && progress_ >= 1.0f) {
        // Cleared before the event, so that a listener may start the next animation; clearing it
        // afterwards would stop that one.
        direction_ = 0;
        onOpenEnd.Invoke();
    } else if (direction_ < 0 && progress_ <= 0.0f) {
        direction_ = 0;
        onCloseEnd.Invoke();
    }
}

void Tween::Update() {
    const TimeState& t = engine().time();
    Advance(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Tween::Apply() {
    // Opening follows openEase from closed to open; closing follows closeEase from open to closed.
    const float v = opening_ ? Evaluate(openEase, progress_) : 1.0f - Evaluate(closeEase, 1.0f - progress_);
    auto lerp = [v](Vector2 a, Vector2 b) { return Vector2{a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v}; };
    if (animatePosition) {
        if (UIRect* r = gameObject().GetComponent<UIRect>())
            r->anchoredPosition = lerp(closedPosition, openPosition);
        else
            transform().SetLocalPosition(lerp(closedPosition, openPosition));
    }
    if (animateScale) transform().SetLocalScale(lerp(closedScale, openScale));
    if (animateAlpha) {
        // An overshooting ease takes v outside 0 to 1; position and scale follow it, alpha must
        // not.
        float a = std::clamp(closedAlpha + (openAlpha - closedAlpha) * v, 0.0f, 1.0f);
        if (CanvasGroup* g = gameObject().GetComponent<CanvasGroup>())
            g->alpha = a;
        else if (Graphic* gr = gameObject().GetComponent<Graphic>())
            gr->color.a = a;
    }
}

}  // namespace engine
