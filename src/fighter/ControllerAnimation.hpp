#pragma once
// The fighter's animation front: every part fires its animation state names through it.
#include <string>
#include <string_view>

#include "platform/core/Component.hpp"

namespace arena {

/// Fires animation triggers and remembers the last one (the name the state stream replicates).
/// Driving the body's animation controller with the trigger belongs to the appearance layer, which
/// completes this component when the animation kit is available.
class ControllerAnimation : public engine::Component {
public:
    /// Stores `animation` as the last state and fires the trigger of that name.
    void UpdateAnimation(std::string_view animation);
    /// The last trigger fired (empty before the first).
    const std::string& LastAnimation() const { return lastAnimation; }
    /// Number of triggers fired so far (a re-fired name counts again).
    unsigned TriggerCount() const { return triggerCount; }

private:
    std::string lastAnimation;
    unsigned triggerCount = 0;
};

}  // namespace arena
