#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Client;
}  // namespace httplib

namespace test_support {

/// Runs an arena-backend program as a child process serving on loopback.
class ServedBackend {
public:
    /// Starts `binary serve --db db --ready-file … --log-file … --test-clock FOLDER/clock
    /// --signing-key FOLDER/signing.key` plus extra, with `--port 0` and `--threads 8` unless extra
    /// names those options; its files go to folder. Waits until it listens or exits: check Running().
    ServedBackend(const std::string& binary, const std::string& db, const std::string& folder,
                   std::vector<std::string> extra = {});
    /// Stops the process with SIGTERM if it still runs.
    ~ServedBackend();
    ServedBackend(const ServedBackend&) = delete;
    ServedBackend& operator=(const ServedBackend&) = delete;

    /// Whether the process started and listens.
    bool Running() const { return port_ > 0; }
    /// The port it listens on.
    int Port() const { return port_; }
    /// Its process id.
    pid_t Pid() const { return pid_; }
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

}  // namespace test_support
