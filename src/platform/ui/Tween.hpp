#pragma once
// Opening and closing animations of a window or panel (position, scale, alpha) with end events.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/ui/UIEvent.hpp"

namespace engine {

/// Curves a tween follows.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InBack, OutBack };

/// The eased value of t in [0, 1] (OutBack overshoots past 1 on the way).
float Evaluate(Ease ease, float t);

/// Animates its object between a closed and an open look: the anchored position (or the local
/// position without a UIRect), the scale, and the alpha of a CanvasGroup on the object (or of its
/// Graphic). PlayOpen runs towards open and raises onOpenEnd; PlayClose runs back and raises
/// onCloseEnd; Play runs whichever comes next. A disabled tween pauses.
class Tween : public Component {
public:
    float duration = 0.25f;
    /// Seconds waited before the movement starts.
    float delay = 0.0f;
    Ease openEase = Ease::OutBack;
    Ease closeEase = Ease::InQuad;
    /// Runs on real time, so that it also runs while the game's time is scaled or stopped.
    bool useUnscaledTime = true;

    bool animatePosition = false;
    Vector2 closedPosition{}, openPosition{};
    bool animateScale = true;
    Vector2 closedScale{0.7f, 0.7f}, openScale{1.0f, 1.0f};
    bool animateAlpha = true;
    float closedAlpha = 0.0f, openAlpha = 1.0f;

    UIEvent<> onOpenEnd;
    UIEvent<> onCloseEnd;

    /// Starts (or turns round) towards open.
    void PlayOpen();
    /// Starts (or turns round) towards closed.
    void PlayClose();
    /// Plays the opening after a close (or at first), the closing after an open.
    void Play();
    /// Shows the open / closed look at once, without events.
    void JumpToOpen();
    void JumpToClosed();

    bool isPlaying() const { return direction_ != 0; }
    /// True once the last animation played, or is playing, was the opening.
    bool isOpen() const { return opening_; }
    /// 0 closed … 1 open, before easing.
    float progress() const { return progress_; }
    /// Advances by `seconds` (Update does this every frame).
    void Advance(float seconds);

    void Update() override;

private:
    void Apply();
    int direction_ = 0;
    bool opening_ = false;
    float progress_ = 0.0f;
    float delayLeft_ = 0.0f;
};

}  // namespace engine
