#pragma once
// The real `arena` program playing a UI script headless, with the embedded web backend and game
// server, its saved data kept in one scratch folder across runs (a second run is a later start of
// the same player).
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.hpp"
#include "platform/json/Json.hpp"

namespace test_support {

/// What one scripted run gave.
struct UiScriptResult {
    /// 0 ran to its end, 3 a check or click failed, 2 a malformed script (negative: a signal).
    int exitCode = -1;
    /// Standard output: the `dump` and `status` lines.
    std::string out;
    /// Standard error: the log and, on a failure, the line and what was shown.
    std::string err;
    /// Every standard output line that is a JSON object, in order.
    std::vector<engine::Json> lines;

    /// The last `status` line (an object with "balances"), or null JSON when there was none.
    engine::Json LastStatus() const;
    /// The controls of the last `dump` line, or an empty array.
    engine::Json LastDump() const;
    /// Exit code, then standard error: what a failed assertion should show.
    std::string Explain() const;
};

/// Runs `arena --headless --ui-script` with a player's saved data in a scratch folder of its own.
class UiScriptPlayer {
public:
    UiScriptPlayer();

    /// Writes `script` to a file and plays it; `extra` are more command-line options (for example
    /// {"--scene", "Loja"}, {"--language", "pt"}, {"--size", "1920x1080"}). The run is stopped
    /// after `limitSeconds` of real time at most (the script then fails).
    UiScriptResult Play(const std::string& script, const std::vector<std::string>& extra = {}, int limitSeconds = 90);

    /// Runs `arena` itself with these options and the same saved data (for --status, --practice).
    UiScriptResult Run(const std::vector<std::string>& options);

    /// The player's saved-data folder (--user-dir).
    const std::filesystem::path& userDir() const { return userDir_; }
    /// A file name in the scratch folder (for screenshots and scripts).
    std::filesystem::path File(const std::string& name) const { return folder_ / name; }

    /// The arena program and the authored data folder the runs use.
    static std::string Program();
    static std::string DataFolder();

private:
    ScratchFolder folder_{"arena-ui-script"};
    std::filesystem::path userDir_;
    int runs_ = 0;
};

}  // namespace test_support
