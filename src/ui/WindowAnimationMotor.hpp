#pragma once
// Runs one opening or closing transition of a menu window and the actions due when it ends.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "ui/ToolkitTypes.hpp"
#include "ui/WindowParam.hpp"

namespace engine {
class Image;
class Tween;
}  // namespace engine

namespace arena {

/// The engine behind window transitions. Open plays the tween's opening and then shows the window
/// and its backdrop and runs the caller's action; Close hides them at once, plays the closing and
/// then runs the caller's action. One transition at a time: starting one discards the pending
/// actions of the previous one.
class WindowAnimationMotor : public engine::Component {
public:
    /// The tween that plays the transitions (without one, transitions complete at once).
    engine::Tween* mainTween = nullptr;
    /// The image shown while a transition plays (may be null).
    engine::Image* canvasImage = nullptr;
    /// Actions due when the opening ends.
    std::vector<Action> eventData;
    /// Colour of `canvasImage` while a transition of a shown window plays.
    engine::Color transitionColor{0.08f, 0.1f, 0.18f, 0.92f};
    /// Gives `canvasImage` the rectangle of the window being opened or closed (when they share a
    /// parent), so the transition plays where the window is.
    bool matchWindowRect = true;

    /// Opens window `windowIndex` of `param`; `onOpen` runs once the window is shown.
    void Open(const WindowParam& param, int windowIndex, Action onOpen);
    /// Closes the window last shown through `param`; `onClose` runs once the closing has played.
    void Close(const WindowParam& param, Action onClose);
    /// Forgets the pending actions and every listener of the tween's end events.
    void ResetEvents();
    /// End of the opening: the pending actions run in order.
    void OnOpenTween();
    /// End of the closing: hides the backdrop and the transition image.
    void OnCloseTween(const WindowParam& param);
    /// True while a transition plays.
    bool IsPlaying() const;

private:
    void ShowTransition(engine::GameObject* window, bool visible);
};

}  // namespace arena
