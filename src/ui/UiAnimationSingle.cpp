/*
 * Chains the phases through the tween's end events: the end of the opening starts the stay, the
 * stay starts the closing, and the end of the closing starts a short wait before the actions.
 * `pending_` holds the current wait, and a new wait or a new FadeIn stops the one before it.
 */
#include "ui/UiAnimationSingle.hpp"

#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/ui/Tween.hpp"

namespace arena {
void UiAnimationSingle::BindTween() {
    if (!tween || boundTween_ == tween) return;
    boundTween_ = tween;
    // The listeners hold a handle, not a bare `this`, so an event that arrives after the component
    // is gone is ignored.
    engine::Handle<UiAnimationSingle> self(this);
    tween->onOpenEnd.AddListener([self] {
        if (self) self->OnFadeInEnd();
    });
    tween->onCloseEnd.AddListener([self] {
        if (self) self->OnFadeOutEnd();
    });
}

void UiAnimationSingle::FadeIn(float nTimeToReload, std::vector<Action> nActions) {
    BindTween();
    // A wait left from the previous run would otherwise fade out the new one early. Without a
    // tween the values are still stored, but nothing plays and the actions don't run.
    StopTask(pending_);
    pending_ = {};
    timeToReload = nTimeToReload;
    actions = std::move(nActions);
    if (!tween) return;
    tween->SetEnabled(true);
    tween->PlayOpen();
}

void UiAnimationSingle::FadeOut() {
    if (!tween) return;
    tween->SetEnabled(true);
    tween->PlayClose();
}

void UiAnimationSingle::PlayAnimation() {
    if (!tween) return;
    tween->SetEnabled(true);
    tween->Play();
}

void UiAnimationSingle::OnFadeInEnd() {
    StopTask(pending_);
    pending_ = StartTask(FadeOutAfter(timeToReload));
}

void UiAnimationSingle::OnFadeOutEnd() {
    StopTask(pending_);
    pending_ = StartTask(FinishAfter(0.1f));
}

engine::Task UiAnimationSingle::FadeOutAfter(float seconds) {
    if (!tween || tween->useUnscaledTime)
        co_await engine::WaitRealSeconds(seconds);
    else
        co_await engine::WaitSeconds(seconds);
    // Cleared before FadeOut, so that a handler reached from there can't stop the task that is
    // still running.
    pending_ = {};
    FadeOut();
}

engine::Task UiAnimationSingle::FinishAfter(float seconds) {
    if (!tween || tween->useUnscaledTime)
        co_await engine::WaitRealSeconds(seconds);
    else
        co_await engine::WaitSeconds(seconds);
    // Cleared first for the same reason: an action may call FadeIn, which stops whatever
    // `pending_` holds.
    pending_ = {};
    if (tween) tween->SetEnabled(false);
    std::vector<Action> due = actions;  // an action may start the next fade and replace the list
    for (const Action& a : due) RunAction(a);
}

}  // namespace arena
