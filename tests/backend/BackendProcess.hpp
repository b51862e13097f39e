#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Client;
}  // namespace httplib

namespace arena::backend::testing {

/// Runs the real arena-backend program as a child process.
class BackendProcess {
public:
    /// Starts `arena-backend serve --db db --ready-file … --log-file … --test-clock …` plus extra
    /// (and --port 0 unless extra names a port), in folder; waits until it listens or exits.
    /// Check Running() afterwards.
    BackendProcess(const std::string& db, const std::string& folder, std::vector<std::string> extra = {});
    /// Stops the process with SIGTERM if it still runs.
    ~BackendProcess();

    /// Whether the process started and listens.
    bool Running() const { return port_ > 0; }
    /// The port it listens on.
    int Port() const { return port_; }
    /// A client for it (keep-alive, short time-outs).
    std::unique_ptr<httplib::Client> Client() const;
    /// Sends a signal and waits for the exit; gives the exit status (or -signal).
    int Stop(int signal);
    /// Sets the test clock to a Unix time.
    void SetTime(std::int64_t unixSeconds) const;
    /// The log written so far.
    std::string Log() const;
    /// The log file's path.
    const std::string& LogPath() const { return logPath_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string logPath_;
    std::string clockPath_;
};

/// Runs `arena-backend ARGS...`, giving its exit status and standard output.
int RunBackendCommand(const std::vector<std::string>& args, std::string* output = nullptr,
                      std::string* errors = nullptr);

}  // namespace arena::backend::testing
