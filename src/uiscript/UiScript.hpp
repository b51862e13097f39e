#pragma once
// A UI script: timed lines that play the visible user interface as a player would (click a control
// by its label, type, press keys, check what is shown, take pictures).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.hpp"

namespace uiscript {

/// What one line does.
enum class Command {
    Wait,        ///< wait S: let S seconds of game time pass
    Timeout,     ///< timeout S: how long later checks wait for the screen to get there (real time)
    Click,       ///< click TEXT: the one shown, interactable control labelled or named TEXT
    Type,        ///< type TEXT: typed into the focused text input
    Key,         ///< key NAME: pressed and released
    Press,       ///< press NAME: held down
    Release,     ///< release NAME: let go
    Expect,      ///< expect TEXT: some shown label contains TEXT
    ExpectNot,   ///< expect-not TEXT: no shown label contains TEXT
    Scene,       ///< scene NAME: the loaded scene is NAME
    Screenshot,  ///< screenshot FILE: the frame drawn now, as PNG
    Dump,        ///< dump: one JSON line of the shown controls
    Status,      ///< status: one JSON line of the player's saved state
    ClickIf,     ///< click-if TEXT: clicks it when it can be pressed now, else goes on
    Until,       ///< until TEXT: repeats the lines up to `end` until some shown label contains TEXT
    End,         ///< end: the end of an `until` block
    RealTime,    ///< real-time: the whole script plays at 60 frames a real second, not as fast as it can
};

/// One line of a script.
struct Step {
    int line = 0;
    Command command = Command::Wait;
    /// The text, name or file (quotes removed).
    std::string text;
    /// Seconds (wait, timeout).
    double seconds = 0;
    /// The key (key, press, release).
    engine::KeyCode key = engine::KeyCode::None;
    /// click TEXT #N: the N-th (from 1, in drawing order) of several matching controls; 0: the one.
    int nth = 0;
    /// until: the index of its `end` step; end: the index of its `until` step.
    size_t partner = 0;
};

/// A read script.
struct Script {
    std::vector<Step> steps;
    /// True when some step takes a screenshot (the game then draws even without a window).
    bool TakesScreenshots() const;
    /// True when the script asks to be played at the game's real pace (`real-time`), as against
    /// players who live in real time (the practice room's bots).
    bool PlaysInRealTime() const;
};

/// The command's name as written in scripts.
std::string_view CommandName(Command c);

/// Reads a script: one command per line, blank lines and lines starting with '#' skipped. Returns
/// nullopt with "line N: reason" in `error` for an unknown command, a missing or malformed argument.
std::optional<Script> ParseScript(std::string_view text, std::string& error);

/// Reads a script file (at most a few megabytes); nullopt with the reason in `error`.
std::optional<Script> ReadScriptFile(const std::string& file, std::string& error);

}  // namespace uiscript
