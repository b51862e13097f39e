#pragma once
// The fighter's animation front: every part fires its animation state names through it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.hpp"

namespace engine {
class Animator;
}

namespace arena {

/// Fires animation triggers on the character's body and remembers the last one (the name the state
/// stream replicates and a change of form re-fires).
class ControllerAnimation : public engine::Component {
public:
    /// The character's animation state machine (set by the template; may be absent).
    engine::Animator* characterAnimator = nullptr;
    /// The animation state machines of a customised fighter's item slots: they hear every trigger
    /// the body hears, so the items move with it (set by the template).
    std::vector<engine::Animator*> itemAnimators;

    /// Stores `animation` as the last state, then fires the trigger of that name on the body and on
    /// every item slot that shows an item; nothing once a state is held.
    void UpdateAnimation(std::string_view animation);
    /// Fires `animation` and holds it: later states are ignored for this body's life (a dead
    /// fighter stays on "D" whatever lands, is pressed or times out afterwards).
    void Hold(std::string_view animation);
    /// True once a state is held.
    bool Held() const { return held_; }
    /// The last trigger fired (empty before the first).
    const std::string& LastAnimation() const { return lastAnimation; }
    /// Number of triggers fired so far (a re-fired name counts again).
    unsigned TriggerCount() const { return triggerCount; }

private:
    std::string lastAnimation;
    unsigned triggerCount = 0;
    bool held_ = false;
};

}  // namespace arena
