/*
 * Sequences a window transition around a tween. Opening queues its steps in eventData and runs
 * them when the tween ends, whereas closing hides the real window first and animates only the
 * transition image. Both begin with ResetEvents, so listeners and steps left from an interrupted
 * transition cannot run in the new one. Without a tween the end handlers are called directly.
 */
#include "ui/WindowAnimationMotor.hpp"

#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Tween.hpp"
#include "platform/ui/UIRect.hpp"

namespace arena {

void WindowAnimationMotor::ResetEvents() {
    eventData.clear();
    if (mainTween) {
        mainTween->onOpenEnd.RemoveAllListeners();
        mainTween->onCloseEnd.RemoveAllListeners();
    }
}

void WindowAnimationMotor::Open(const WindowParam& param, int windowIndex, Action onOpen) {
    ResetEvents();
    // GetWindow runs when the opening ends, not now, so the selected window changes only then. The
    // queue order is window, backdrop, caller's action.
    eventData.push_back([param, windowIndex] {
        if (engine::GameObject* w = param.GetWindow(windowIndex)) w->SetActive(true);
    });
    eventData.push_back([param] { param.ActiveCanvas(true); });
    if (onOpen) eventData.push_back(std::move(onOpen));
    if (!mainTween) {
        OnOpenTween();
        return;
    }
    // PeekWindow supplies the rectangle without touching the selection.
    ShowTransition(param.PeekWindow(windowIndex), true);
    if (!mainTween->gameObject().activeSelf()) mainTween->gameObject().SetActive(true);
    mainTween->SetEnabled(true);
    // The handle lets the listener do nothing if the motor is gone when the tween ends.
    engine::Handle<WindowAnimationMotor> self(this);
    mainTween->onOpenEnd.AddListener([self] {
        if (self) self->OnOpenTween();
    });
    mainTween->PlayOpen();
}

void WindowAnimationMotor::OnOpenTween() {
    // The pending actions are taken first: one of them may start the next transition on this
    // motor, which must not be undone by the clean-up of this one.
    std::vector<Action> actions = std::move(eventData);
    ResetEvents();
    if (mainTween) mainTween->SetEnabled(false);
    if (canvasImage) canvasImage->gameObject().SetActive(false);
    for (const Action& a : actions) RunAction(a);
}

void WindowAnimationMotor::Close(const WindowParam& param, Action onClose) {
    ResetEvents();
    engine::GameObject* shown = param.SelectedWindow();
    // Read before the calls below hide the window, after which it would be false.
    const bool wasVisible = shown && shown->activeInHierarchy();
    param.ActiveCanvas(false);
    if (shown) shown->SetActive(false);
    if (!mainTween) {
        OnCloseTween(param);
        RunAction(onClose);
        return;
    }
    // A window that was not visible gets a clear image, yet the tween still plays and onClose
    // still waits for its end.
    ShowTransition(shown, wasVisible);
    // ShowTransition returns early without canvasImage, so the tween's object may still be
    // inactive here.
    if (!mainTween->gameObject().activeSelf()) mainTween->gameObject().SetActive(true);
    mainTween->SetEnabled(true);
    engine::Handle<WindowAnimationMotor> self(this);
    mainTween->onCloseEnd.AddListener([self, param] {
        if (self) self->OnCloseTween(param);
    });
    if (onClose) mainTween->onCloseEnd.AddListener(std::move(onClose));
    mainTween->PlayClose();
}

void WindowAnimationMotor::OnCloseTween(const WindowParam& param) {
    param.ActiveCanvas(false);
    if (mainTween) mainTween->SetEnabled(false);
    if (canvasImage) {
        canvasImage->color = engine::Color::Clear();
        canvasImage->gameObject().SetActive(false);
    }
}

bool WindowAnimationMotor::IsPlaying() const { return mainTween && mainTween->enabled() && mainTween->isPlaying(); }

void WindowAnimationMotor::ShowTransition(engine::GameObject* window, bool visible) {
    if (!canvasImage) return;
    canvasImage->color = visible ? transitionColor : engine::Color::Clear();
    engine::GameObject& ghost = canvasImage->gameObject();
    // Anchors and anchored position are relative to the parent, so the copied values describe the
    // same place only under a shared parent.
    if (matchWindowRect && window && window->transform().parent() == ghost.transform().parent()) {
        engine::UIRect* from = window->GetComponent<engine::UIRect>();
        engine::UIRect* to = ghost.GetComponent<engine::UIRect>();
        if (from && to) {
            to->anchorMin = from->anchorMin;
            to->anchorMax = from->anchorMax;
            to->pivot = from->pivot;
            to->anchoredPosition = from->anchoredPosition;
            to->sizeDelta = from->sizeDelta;
        }
    }
    ghost.SetActive(true);
}

}  // namespace arena
