/*
 * Runs the arena program as a child process and turns its output into JSON that a test can query.
 * Play writes the script to a file and passes it to Run, which adds the folders, waits for the
 * child and parses its output. LastStatus and LastDump then search the parsed lines from the end.
 * The runs of one player share a user folder, which carries the saved state along.
 */
#include "UiScriptPlayer.hpp"

#include <fstream>
#include <sstream>

#include "ChildProcess.hpp"

namespace test_support {

engine::Json UiScriptResult::LastStatus() const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->contains("balances")) return *it;
    return nullptr;
}

engine::Json UiScriptResult::LastDump() const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->contains("controls")) return (*it)["controls"];
    return engine::Json::array();
}

std::string UiScriptResult::Explain() const {
    return "exit code " + std::to_string(exitCode) + "\n--- standard error ---\n" + err;
}

UiScriptPlayer::UiScriptPlayer() : userDir_(folder_ / "user") {
    std::filesystem::create_directories(userDir_);
}

std::string UiScriptPlayer::Program() {
    return ARENA_CLIENT_BIN;
}

std::string UiScriptPlayer::DataFolder() {
    return ARENA_DATA_FOLDER;
}

UiScriptResult UiScriptPlayer::Run(const std::vector<std::string>& options) {
    const int n = ++runs_;
    std::vector<std::string> args = {Program(), "--user-dir", userDir_.string(), "--data-dir", DataFolder()};
    args.insert(args.end(), options.begin(), options.end());
    UiScriptResult r;
    const std::string out = (folder_ / ("run" + std::to_string(n) + ".out")).string();
    const std::string err = (folder_ / ("run" + std::to_string(n) + ".err")).string();
    const pid_t pid = SpawnProcess(args, out, err);
    // -1000 marks a failed start and stays clear of the small negative numbers that stand for
    // signals.
    r.exitCode = pid < 0 ? -1000 : WaitExit(pid);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    std::istringstream lines(r.out);
    // Lines that do not parse as a JSON object are dropped silently and remain visible only in
    // `out`.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{')
            if (auto j = engine::ParseJson(line); j && j->is_object()) r.lines.push_back(std::move(*j));
    return r;
}

UiScriptResult UiScriptPlayer::Play(const std::string& script, const std::vector<std::string>& extra, int limitSeconds) {
    // Run raises the counter later, so runs_ + 1 gives script1.txt the same number as run1.out.
    const std::filesystem::path file = folder_ / ("script" + std::to_string(runs_ + 1) + ".txt");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child starts.
    std::ofstream(file, std::ios::binary) << script;
    std::vector<std::string> options = {"--headless", "--ui-script", file.string(), "--seconds",
                                        std::to_string(limitSeconds)};
    options.insert(options.end(), extra.begin(), extra.end());
    return Run(options);
}

}  // namespace test_support
