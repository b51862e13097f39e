#pragma once
// Scripts that drive a practice fighter: timed key presses and releases, value overrides, the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.hpp"

namespace arena {

/// One step of a practice script.
struct PracticeStep {
    enum class Kind { Press, Release, Set, End };
    double time = 0.0;  ///< seconds of simulated time since the start
    Kind kind = Kind::End;
    engine::KeyCode key = engine::KeyCode::None;  ///< Press and Release
    std::string field;                            ///< Set: energy, sp, life, x or y
    float value = 0.0f;                           ///< Set
    int line = 0;                                 ///< line number in the script, from 1
};

/// A parsed script: steps in time order (lines with equal times keep their order).
struct PracticeScript {
    std::vector<PracticeStep> steps;

    /// Parses script text. Blank lines and lines starting with '#' are skipped. On the first
    /// malformed line returns nullopt with "line N: <what is wrong>" in `error`.
    static std::optional<PracticeScript> Parse(std::string_view text, std::string& error);
};

}  // namespace arena
