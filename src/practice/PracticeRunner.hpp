#pragma once
// Runs a practice script against the practice arena and writes the practice trace.
#include <ostream>
#include <string>

#include "platform/core/Object.hpp"
#include "platform/core/Subsystem.hpp"
#include "practice/PracticeScript.hpp"

namespace engine {
class Engine;
}

namespace arena {

class PracticeArena;
class PlayerInstance;

/// Drives the practice arena frame by frame. Time is the simulated time since Start: a frame that
/// begins at time t sees every script step at or before t (key presses and releases as that
/// frame's input, value overrides already applied). With a trace stream it writes the arena line
/// at Start, the calls and answers as they happen, and one line per frame with the local
/// fighter's state at the end of that frame. An `end` step finishes the run before the frame that
/// would begin at its time. Hooks into the frame as a subsystem, so a windowed frame loop drives
/// it exactly as the headless loop does.
class PracticeRunner : public engine::Subsystem {
public:
    PracticeRunner(engine::Engine& engine, PracticeArena& arena, PracticeScript script, std::ostream* trace);

    /// Installs a runner on `engine` and starts it: the arena line and the steps at time 0.
    static PracticeRunner& Install(engine::Engine& engine, PracticeArena& arena, PracticeScript script,
                                   std::ostream* trace);

    /// Ask the engine to quit when the script ends (the default; a test may turn it off).
    bool quitAtEnd = true;

    /// True once an `end` step was reached (or the arena is gone).
    bool finished() const { return finished_; }
    /// Start of the frame now running (or about to run), in simulated seconds.
    double Now() const { return frameStart_; }
    /// Frames run so far.
    long long frames() const { return frames_; }

    /// Writes the arena line, then applies the steps due at time 0.
    void Start();
    /// Runs headless at 60 frames per second until the script ends, the engine is asked to quit,
    /// `shouldStop` (polled each frame; may be null) says so, or `maxSeconds` (when above 0) pass.
    /// Returns the engine's exit code (0 when nothing asked to quit).
    int RunHeadless(double maxSeconds, bool (*shouldStop)() = nullptr);

    void EndFrame() override;

private:
    void ApplyDue();
    void Apply(const PracticeStep& step, PlayerInstance* fighter);
    void Write(const std::string& line);

    engine::Engine& engine_;
    engine::Handle<PracticeArena> arena_;
    PracticeScript script_;
    std::ostream* trace_ = nullptr;
    size_t next_ = 0;
    double origin_ = 0.0;
    double frameStart_ = 0.0;
    long long frames_ = 0;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace arena
