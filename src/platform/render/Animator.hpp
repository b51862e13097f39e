#pragma once
// The animation state machine of a sprite: triggers pick authored states whose poses move its parts.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"
#include "platform/render/ArtTypes.hpp"

namespace engine {

/// Plays an authored controller. SetTrigger(name) enters the state the controller maps the trigger
/// to (restarting it); a sprite renderer on the same object draws the pose of the current state,
/// blended in from the previous one over the controller's blend time.
class Animator : public Component {
public:
    Animator() = default;
    /// An animator with a controller from the shared art library.
    explicit Animator(std::string_view controller) { SetController(controller); }

    /// Playback speed factor.
    float speed = 1.0f;

    /// Uses the controller of that name from the shared art library (empty or unknown: none);
    /// the current state is kept when the new controller has a state of the same name.
    void SetController(std::string_view name);
    /// Uses a controller directly (tests, tools).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// The controller in use, or null.
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Its name, or empty.
    const std::string& controllerName() const;

    /// Fires a trigger: true when the controller maps it to a state (which then starts over).
    /// An unknown trigger changes nothing and is logged once per animator.
    bool SetTrigger(std::string_view trigger);
    /// The last trigger fired (known or not).
    const std::string& lastTrigger() const { return lastTrigger_; }
    /// Enters a state by name; false when there is none of that name.
    bool Play(std::string_view state);
    /// Name of the current state (empty without a controller).
    const std::string& currentState() const;
    /// Seconds spent in the current state (scaled by speed).
    float stateTime() const { return time_; }
    /// True when a one-shot state has reached its end.
    bool stateFinished() const;
    /// Advances the animation by `seconds` (Update does this with the frame time).
    void Advance(float seconds);

    /// The pose of controller part `part` now (index into controller()->parts).
    PartPose Sample(int part) const;

    void Update() override;

private:
    void Enter(int state);

    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float time_ = 0.0f;
    int previous_ = -1;  // state blended out, frozen at previousTime_
    float previousTime_ = 0.0f;
    float blend_ = 1.0f;  // 0 → previous pose, 1 → current pose
    std::string lastTrigger_;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
