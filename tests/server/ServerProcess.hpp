#pragma once
// Runs the real arena-server binary for a test: on a free loopback port, with its log lines
// collected, stopped with a signal at the end.
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace arena::server::test {

/// One arena-server process.
class ServerProcess {
public:
    ServerProcess() = default;
    /// Stops the process if it still runs.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts the binary on 127.0.0.1 with a free port and extra arguments, and waits for its
    /// start line; false when it did not start.
    bool Start(const std::vector<std::string>& extraArgs = {}, int timeoutMs = 10000);
    /// Runs the binary with exactly these arguments to the end; its exit code (and output).
    static int RunToEnd(const std::vector<std::string>& args, std::string* output = nullptr);
    /// Sends a signal and waits for the exit; the exit code (-1 if killed another way).
    int Stop(int signal = 15, int timeoutMs = 10000);
    /// The UDP port it listens on.
    std::uint16_t Port() const { return port_; }
    /// True while the process runs.
    bool Running();

    /// Log lines so far.
    std::vector<std::string> Lines() const;
    /// Lines containing every one of the needles.
    int CountLines(const std::vector<std::string_view>& needles) const;
    /// Waits until a line contains every needle.
    bool WaitForLine(const std::vector<std::string_view>& needles, int timeoutMs = 5000) const;

private:
    void ReadOutput(int fd);
    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::uint16_t port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

/// The path of the arena-server binary under test.
const char* ServerBinary();

}  // namespace arena::server::test
