#pragma once
// Plays a UI script against the running game, a little every frame: actions go through the user
// interface's hit test and the engine's input as a player's would; checks wait (up to the script's
// time-out) for the screen to get there, so a script does not depend on how fast the machine is.
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/Subsystem.hpp"
#include "platform/json/Json.hpp"
#include "uiscript/UiScript.hpp"

namespace engine {
class Engine;
}

namespace uiscript {

/// What the runner needs from the program around it.
struct RunnerHooks {
    /// The name failures are reported under (the script's file).
    std::string scriptName = "ui script";
    /// The `status` line (the player's saved state); null makes `status` fail.
    std::function<engine::Json()> status;
    /// Where `dump` and `status` lines go (standard output by default).
    std::ostream* out = nullptr;
    /// Where a failure is described (standard error by default).
    std::ostream* err = nullptr;
};

/// Exit codes of a scripted run.
inline constexpr int kScriptPassed = 0;
inline constexpr int kScriptFailed = 3;
inline constexpr int kScriptMalformed = 2;

/// The engine subsystem that plays one script. It asks the engine to quit with kScriptPassed at
/// the script's end, or kScriptFailed (after describing the line and what was shown) when a check
/// or a click fails.
class UiScriptRunner : public engine::Subsystem {
public:
    /// Seconds a check waits for the screen when the script set no `timeout`.
    static constexpr double kDefaultTimeout = 10.0;

    UiScriptRunner(engine::Engine& engine, Script script, RunnerHooks hooks);
    /// Adds a runner to `engine` (after the window, so that screenshots see the finished frame).
    static UiScriptRunner& Install(engine::Engine& engine, Script script, RunnerHooks hooks);

    enum class State { Running, Passed, Failed };
    State state() const { return state_; }
    /// The line that failed (0 while none did).
    int failedLine() const { return failedLine_; }
    /// Marks a script that never reached its end as failed (the game ended first); true when it did.
    bool FailIfUnfinished(const std::string& why);

    void DeliverEvents() override;
    void Render() override;

private:
    enum class Outcome { Done, DoneEndFrame, Pending };
    Outcome Try(const Step& step);
    Outcome TryClick(const Step& step, bool optional);
    bool Shows(const std::string& text);
    bool LeaveLoopWhenShown();
    void Fail(const Step& step, const std::string& why, bool listShown = true);
    void Finish();
    std::ostream& out();
    std::ostream& err();

    engine::Engine& engine_;
    Script script_;
    RunnerHooks hooks_;
    size_t next_ = 0;
    bool started_ = false;  // the current step has begun
    int phase_ = 0;         // within a step taking several frames
    double waitUntil_ = 0;  // game time (unscaled) ending a wait
    std::chrono::steady_clock::time_point stepStart_{};
    double timeout_ = kDefaultTimeout;
    std::string lastProblem_;  // why a pending check has not passed yet
    bool shotPending_ = false;
    std::optional<size_t> jump_;   // the step to go to instead of the next one
    std::optional<size_t> loop_;   // the `until` whose block runs now
    std::chrono::steady_clock::time_point loopStart_{};
    int rounds_ = 0;
    State state_ = State::Running;
    int failedLine_ = 0;
};

}  // namespace uiscript
