#pragma once
// A panel that fades in, stays for a while, fades out and then runs actions (banners).
#include <vector>

#include "platform/core/Component.hpp"
#include "ui/ToolkitTypes.hpp"

namespace engine {
class Tween;
}

namespace arena {

/// Fades its panel in with the tween's opening, keeps it `timeToReload` seconds, fades it out
/// with the closing and, 0.1 s later, disables the tween and runs `actions` in order. The tween's
/// end events are bound to OnFadeInEnd and OnFadeOutEnd when the component awakes (or by
/// BindTween). Waits follow the tween's clock (real time unless the tween uses game time).
class UiAnimationSingle : public engine::Component {
public:
    /// The tween that fades the panel.
    engine::Tween* tween = nullptr;
    /// Seconds the panel stays shown between the fades.
    float timeToReload = 0.0f;
    /// Run after the fade-out, in order.
    std::vector<Action> actions;

    /// Stores the stay time and the actions and plays the fade-in.
    void FadeIn(float nTimeToReload, std::vector<Action> nActions);
    /// Plays the fade-out.
    void FadeOut();
    /// Plays the tween's next animation (the opening after a closing, and the reverse).
    void PlayAnimation();
    /// End of the fade-in: the fade-out starts after `timeToReload` seconds.
    virtual void OnFadeInEnd();
    /// End of the fade-out: 0.1 s later the tween is disabled and the actions run.
    virtual void OnFadeOutEnd();
    /// Connects the tween's end events to the two handlers (once per tween).
    void BindTween();

    void Awake() override { BindTween(); }

private:
    engine::Task FadeOutAfter(float seconds);
    engine::Task FinishAfter(float seconds);
    engine::Tween* boundTween_ = nullptr;
    engine::TaskHandle pending_;
};

}  // namespace arena
