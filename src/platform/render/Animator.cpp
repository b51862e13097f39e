/*
 * Plays the states of a controller as a clock plus an optional cross-fade. SetTrigger and Play
 * both look up a state index and pass it to Enter, which freezes the outgoing state and restarts
 * the clock. Advance moves the clock and the blend, and handles looping or the move to a following
 * state; Sample then reads the pose and changes nothing. State indices refer to the controller in
 * use, so they are chosen anew when it is replaced.
 */
#include "platform/render/Animator.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ArtLibrary.hpp"

namespace engine {
namespace {
// The name accessors return references, so the empty case needs a string that outlives the call.
const std::string kEmpty;
}

void Animator::SetController(std::string_view name) {
    if (name.empty()) {
        // The typed empty pointer picks the other overload, which clears the state.
        SetController(std::shared_ptr<const AnimatorController>());
        return;
    }
    auto c = ArtLibrary::Shared()->FindController(name);
    if (!c) Debug::LogWarning("unknown animator controller \"" + std::string(name) + "\"");
    SetController(c);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Copied rather than referenced, because the old controller may be destroyed by the assignment
    // below.
    std::string keep = controller_ && state_ >= 0 ? controller_->states[state_].name : std::string();
    controller_ = std::move(controller);
    // This index belongs to the old controller's state list, so a blend under way cannot continue.
    previous_ = -1;
    blend_ = 1.0f;
    if (!controller_ || controller_->states.empty()) {
        state_ = -1;
        return;
    }
    int same = keep.empty() ? -1 : controller_->FindState(keep);
    if (same >= 0) {
        state_ = same;  // same state, same time: the new set continues where the old one was
    } else {
        state_ = controller_->defaultState;
        time_ = 0.0f;
    }
}

const std::string& Animator::controllerName() const {
    return controller_ ? controller_->name : kEmpty;
}

const std::string& Animator::currentState() const {
    return controller_ && state_ >= 0 ? controller_->states[state_].name : kEmpty;
}

bool Animator::SetTrigger(std::string_view trigger) {
    lastTrigger_ = std::string(trigger);
    if (!controller_) return false;
    auto it = controller_->triggers.find(trigger);
    if (it == controller_->triggers.end()) {
        // A name is logged when it is first inserted; the limit of 64 bounds the set, and later
        // new names are refused silently.
        if (warned_.size() < 64 && warned_.insert(std::string(trigger)).second)
            Debug::LogWarning("controller \"" + controller_->name + "\" has no trigger \"" +
                              std::string(trigger) + "\"");
        return false;
    }
    Enter(it->second);
    return true;
}

bool Animator::Play(std::string_view state) {
    if (!controller_) return false;
    int s = controller_->FindState(state);
    if (s < 0) return false;
    Enter(s);
    return true;
}

void Animator::Enter(int state) {
    // Without a state to fade from, or with a blend time of zero, the new pose shows at once. A
    // state entered again fades from its own frozen pose.
    if (state_ >= 0 && controller_->blendTime > 0) {
        previous_ = state_;
        previousTime_ = time_;
        blend_ = 0.0f;
    } else {
        previous_ = -1;
        blend_ = 1.0f;
    }
    state_ = state;
    time_ = 0.0f;
}

bool Animator::stateFinished() const {
    if (!controller_ || state_ < 0) return false;
    const AnimState& s = controller_->states[state_];
    return !s.loop && time_ >= s.duration;
}

void Animator::Advance(float seconds) {
    if (!controller_ || state_ < 0 || seconds <= 0) return;
    seconds *= speed;
    time_ += seconds;
    if (blend_ < 1.0f) {
        // With a blend time of 0.2, a step of 0.05 raises the blend from 0 to 0.25.
        blend_ =
            controller_->blendTime > 0 ? std::min(1.0f, blend_ + seconds / controller_->blendTime) : 1.0f;
        if (blend_ >= 1.0f) previous_ = -1;
    }
    const AnimState& s = controller_->states[state_];
    if (s.loop) {
        if (time_ >= s.duration) time_ = std::fmod(time_, s.duration);
    } else if (time_ >= s.duration) {
        if (!s.next.empty()) {
            int next = controller_->FindState(s.next);
            // Time past the end carries over: at 0.53 in a 0.5 second state, the next one starts
            // at 0.03. It is set after Enter, which zeroes the clock.
            float over = time_ - s.duration;
            if (next >= 0) {
                Enter(next);
                time_ = over;
            }
        } else {
            time_ = s.duration;
        }
    }
}

PartPose Animator::Sample(int part) const {
    if (!controller_ || state_ < 0 || part < 0) return {};
    PartPose now = controller_->states[state_].Sample(static_cast<size_t>(part), time_);
    // Advance drops the previous state once the blend reaches 1, so a second sample is taken only
    // while fading.
    if (previous_ < 0 || blend_ >= 1.0f) return now;
    PartPose before = controller_->states[previous_].Sample(static_cast<size_t>(part), previousTime_);
    return PartPose::Lerp(before, now, blend_);
}

void Animator::Update() {
    Advance(engine().time().deltaTime);
}

}  // namespace engine
