// Canvases, window frames and their transitions.
#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Tween.hpp"
#include "platform/ui/UIRect.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"
#include "ui/WindowAnimation.hpp"
#include "ui/WindowAnimationMotor.hpp"

namespace arena {

using engine::GameObject;

GameObject* BuildToolkitCanvas(engine::Engine& e, const std::string& name, int sortingOrder) {
    engine::Engine::BuildScope scope(e);
    GameObject* g = e.CreateObject(name);
    auto* canvas = g->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return g;
}

// Puts the animation and its motor on `root`, and the image and tween on a child named
// "Transition". The motor's mainTween and canvasImage therefore sit on one object, which
// ShowTransition activates and the end handlers deactivate.
WindowAnimation* BuildWindowTransition(GameObject& root, const ToolkitTheme& theme) {
    engine::Engine::BuildScope scope(root.engine());
    auto* animation = root.AddComponent<WindowAnimation>();
    auto* motor = root.AddComponent<WindowAnimationMotor>();
    animation->_motor = motor;
    // The 400 by 300 size is only a starting value: ShowTransition replaces it with the window's
    // rectangle when both have the same parent.
    GameObject* ghost = UiPlaced(&root.transform(), "Transition", {0.5f, 0.5f}, {400.0f, 300.0f});
    auto* image = AddPanel(*ghost, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    ghost->AddComponent<engine::CanvasGroup>();
    auto* tween = ghost->AddComponent<engine::Tween>();
    tween->duration = theme.transitionSeconds;
    tween->openEase = engine::Ease::OutCubic;
    tween->closeEase = engine::Ease::InQuad;
    tween->animateScale = true;
    // At scale 0.82 a 400 by 300 rectangle starts its opening at 328 by 246 and grows to full size
    // as it fades in.
    tween->closedScale = {0.82f, 0.82f};
    tween->openScale = {1.0f, 1.0f};
    tween->animateAlpha = true;
    tween->closedAlpha = 0.0f;
    tween->openAlpha = 1.0f;
    tween->JumpToClosed();
    // Left disabled so that nothing plays until the motor's Open or Close enables it.
    tween->SetEnabled(false);
    motor->mainTween = tween;
    motor->canvasImage = image;
    motor->transitionColor = theme.panel;
    ghost->SetActive(false);
    return animation;
}

WindowFrame BuildWindowFrame(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                             const WindowPlacement& placement, const ToolkitTheme& theme) {
    engine::Engine& e = parent ? parent->gameObject().engine() : engine::Engine::Current();
    engine::Engine::BuildScope scope(e);
    WindowFrame f;
    f.root = UiStretched(parent, name);
    if (placement.backdrop) {
        f.backdrop = UiStretched(&f.root->transform(), "Backdrop");
        f.backdrop->AddComponent<engine::Image>(theme.backdrop);
        // Backdrop and window both start hidden; the motor shows them when an opening ends.
        f.backdrop->SetActive(false);
    }
    f.window = UiPlaced(&f.root->transform(), "Window", {0.5f, 0.5f}, size, placement.position);
    f.panel = AddPanel(*f.window, theme.panel, theme.cornerRadius, 2.0f, theme.panelOutline);
    f.window->SetActive(false);
    // A transition built here is a child of the same root as the window, which lets the motor
    // match their rectangles. A supplied animation keeps its own image and parent.
    f.animation = placement.animation ? placement.animation : BuildWindowTransition(*f.root, theme);
    // The window is the only entry, so it is index 0, the one ExternalOpen opens.
    f.param = WindowParam(f.backdrop, {f.window});
    return f;
}

}  // namespace arena
