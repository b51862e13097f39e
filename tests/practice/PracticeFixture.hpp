#pragma once
// A real practice session, headless: a game client with its own saved data and the authored data,
// the practice arena, a script and the trace it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/GameClient.hpp"
#include "platform/json/Json.hpp"
#include "practice/PracticeArena.hpp"
#include "practice/PracticeRunner.hpp"
#include "ScratchFolder.hpp"

namespace arena::test {

/// The lines of a practice trace, sorted by kind.
struct PracticeTrace {
    engine::Json header;
    std::vector<engine::Json> frames;
    /// Call and answer lines, in order.
    std::vector<engine::Json> messages;

    /// The frame that began at `t` (the nearest one); null when there are no frames.
    const engine::Json* FrameAt(double t) const;
    /// Call lines of `method` ("call") or answer lines ("answer").
    std::vector<engine::Json> Calls(const std::string& method) const;
    std::vector<engine::Json> Answers(const std::string& method) const;
    /// The animation names in the order they first appear, consecutive repeats merged, from `from`.
    std::vector<std::string> AnimationRuns(double from = 0.0) const;
    /// Time of the first frame at or after `from` for which `pred` holds, or -1.
    template <class P>
    double FirstTime(P pred, double from = 0.0) const {
        for (const auto& f : frames)
            if (f["t"].get<double>() + 1e-9 >= from && pred(f)) return f["t"].get<double>();
        return -1.0;
    }
};

class PracticeSessionTest : public ::testing::Test {
protected:
    PracticeSessionTest();
    ~PracticeSessionTest() override;

    /// Builds the arena for `setup` and installs `script`; false (with the reason) when refused.
    bool Start(const std::string& script, const PracticeSetup& setup = {}, std::string* error = nullptr);
    /// Closes the arena and the client (a later Start begins afresh).
    void Close();
    /// Runs frames until the frame starting at `seconds` would run (0: until the script ends).
    void RunUntil(double seconds);
    /// Everything written so far, read back.
    PracticeTrace Trace() const;

    /// Runs after the registry started and before the arena is built (when set).
    std::function<void()> beforeBuild;

    test_support::ScratchFolder scratch{"arena-practice"};
    const std::filesystem::path userDir = scratch.path();
    std::unique_ptr<GameClient> client;
    PracticeArena* arena = nullptr;
    PracticeRunner* runner = nullptr;
    std::ostringstream out;
};

/// The authored data folder of the source tree.
std::filesystem::path DataDir();

}  // namespace arena::test
