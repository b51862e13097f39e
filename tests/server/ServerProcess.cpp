/*
 * Runs the arena-server binary as a child process through fork and execv and brings its output
 * back over a pipe. For a started server, a reader thread cuts that output into lines under a
 * mutex, and the waiting methods poll copies of those lines instead of blocking on the pipe.
 * Running and Stop both reap the child and then set pid_ to -1, so a pid already reaped is not
 * signalled or waited for again. RunToEnd touches no object state: it drains the pipe itself, then
 * waits.
 */
#include "ServerProcess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace arena::server::test {
namespace {
using Clock = std::chrono::steady_clock;

// The pointers borrow from args, which must stay alive and unchanged while they are used. The
// closing null is how execv finds the end of the list.
std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> out;
    for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Starts args[0] with args, its standard output (with errorsToo also its standard error) into a
// pipe whose read end goes to readFd; the child's pid, or -1 when it could not be started.
pid_t Launch(const std::vector<std::string>& args, bool errorsToo, int& readFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        if (errorsToo) dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv = Argv(args);
        execv(argv[0], argv.data());
        // Reached when execv failed. _exit skips the exit handlers and stdio buffers copied from
        // the parent, and 127 becomes the exit code the parent reads.
        _exit(127);
    }
    // While the parent held this write end, reads would never reach end of file and the reader
    // could not be joined.
    close(fds[1]);
    readFd = fds[0];
    return pid;
}

bool Contains(const std::string& line, const std::vector<std::string_view>& needles) {
    for (std::string_view n : needles)
        if (line.find(n) == std::string::npos) return false;
    return true;
}
}  // namespace

const char* ServerBinary() {
    return ARENA_SERVER_BIN;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) Stop(SIGKILL, 5000);
    // Running may have reaped the process without joining the reader, and destroying a joinable
    // std::thread terminates the program.
    if (reader_.joinable()) reader_.join();
}

bool ServerProcess::Start(const std::vector<std::string>& extraArgs, int timeoutMs) {
    std::vector<std::string> args{ServerBinary(),     "--bind", "127.0.0.1", "--port", "0",
                                  "--stats-interval", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int fd = -1;
    pid_ = Launch(args, /*errorsToo=*/false, fd);
    if (pid_ < 0) return false;
    reader_ = std::thread([this, fd] { ReadOutput(fd); });
    // Waits for the start line, or for the process to end without one (a bad argument, a
    // missing binary): that is told at once, with its code, rather than after the whole wait.
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (CountLines({"event=started"}) == 0) {
        if (!Running()) {
            reader_.join();  // the output ends with the process: read it all
            if (CountLines({"event=started"}) > 0) break;
            std::fprintf(stderr, "arena-server ended before it started (exit code %d)\n", exitCode_);
            return false;
        }
        // On this path the process is still running; Stop or the destructor ends it later.
        if (Clock::now() > until) {
            std::fprintf(stderr, "arena-server printed no start line within %d ms\n", timeoutMs);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const std::string& line : Lines()) {
        const auto at = line.find(" port=");
        // Skips the six characters of " port="; stoi stops at the first non-digit, so " port=40123
        // x" gives 40123.
        if (line.find("event=started") != std::string::npos && at != std::string::npos)
            port_ = static_cast<std::uint16_t>(std::stoi(line.substr(at + 6)));
    }
    return port_ != 0;
}

int ServerProcess::RunToEnd(const std::vector<std::string>& args, std::string* output) {
    std::vector<std::string> full{ServerBinary()};
    full.insert(full.end(), args.begin(), args.end());
    int fd = -1;
    const pid_t pid = Launch(full, /*errorsToo=*/true, fd);
    if (pid < 0) return -1;
    std::string text;
    char buf[4096];
    // Reads to the end before waiting: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::ReadOutput(int fd) {
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        pending.append(buf, static_cast<std::size_t>(n));
        // A read may end inside a line, so the tail waits for the next one: "ab\ncd" stores "ab"
        // and keeps "cd".
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            std::lock_guard lock(mutex_);
            lines_.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    close(fd);
}

bool ServerProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG the call gives 0 while the child runs and its pid once, when it has ended, so
    // the exit code must be saved here.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return false;
    }
    return true;
}

int ServerProcess::Stop(int signal, int timeoutMs) {
    if (pid_ > 0) {
        kill(pid_, signal);
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Running() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Still positive means that the deadline passed. SIGKILL cannot be caught, so the blocking
        // wait below comes to an end.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            exitCode_ = -1;
        }
    }
    if (reader_.joinable()) reader_.join();
    return exitCode_;
}

std::vector<std::string> ServerProcess::Lines() const {
    // Copies under the lock, so callers can walk the lines while the reader adds more.
    std::lock_guard lock(mutex_);
    return lines_;
}

int ServerProcess::CountLines(const std::vector<std::string_view>& needles) const {
    int n = 0;
    for (const std::string& line : Lines())
        if (Contains(line, needles)) ++n;
    return n;
}

bool ServerProcess::WaitForLine(const std::vector<std::string_view>& needles, int timeoutMs) const {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (CountLines(needles) == 0) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace arena::server::test
