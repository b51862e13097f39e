#pragma once
// A one-shot wait kept inside a pooled object, so that pooled effects and techniques can time their
// lifetimes without starting (and allocating) a timed task per use.
#include <cstdint>

#include "platform/core/Time.hpp"

namespace arena {

/// A wait of some seconds of game time that its owner polls once per frame. It becomes due in the
/// same frame a timed task waiting the same time would resume in: at least one frame after it was
/// started, once the game time has reached the end of the wait.
class DelayTimer {
public:
    /// Starts (or restarts) a wait of `seconds`.
    void Start(float seconds) {
        const engine::TimeState& t = engine::Time::state();
        wakeTime_ = t.time + seconds;
        wakeFrame_ = t.frameCount + 1;
        running_ = true;
    }
    /// Stops the wait; it will not become due.
    void Stop() { running_ = false; }
    /// True while a wait is running.
    bool Running() const { return running_; }
    /// True once, in the first poll at which the wait is over; the timer then stops.
    bool Due() {
        if (!running_) return false;
        const engine::TimeState& t = engine::Time::state();
        if (t.frameCount < wakeFrame_ || t.time + 1e-5 < wakeTime_) return false;
        running_ = false;
        return true;
    }

private:
    double wakeTime_ = 0.0;
    uint64_t wakeFrame_ = 0;
    bool running_ = false;
};

}  // namespace arena
