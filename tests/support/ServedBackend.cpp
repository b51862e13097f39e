/*
 * Runs a server binary as a child process for a test, reaches it through files in a folder and
 * over loopback HTTP, and ends it with a signal. The constructor spawns the child and polls a
 * ready file for its port; a port above zero is what marks the backend as serving. Stop, which the
 * destructor also uses, reaps the child and clears pid and port, so a later call has no process
 * left to signal.
 */
#include "ServedBackend.hpp"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "ChildProcess.hpp"

namespace test_support {
namespace {

bool Names(const std::vector<std::string>& args, const std::string& option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

}  // namespace

ServedBackend::ServedBackend(const std::string& binary, const std::string& db, const std::string& folder,
                               std::vector<std::string> extra) {
    // Several backends may share a folder (and a database); each gets files of its own.
    static int serial = 0;
    // The pid separates test processes and the serial separates backends within one. The clock and
    // signing key carry no tag, so backends sharing a folder share both.
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(serial++);
    const std::string ready = folder + "/ready-" + tag;
    logPath_ = folder + "/backend-" + tag + ".log";
    clockPath_ = folder + "/clock";
    std::vector<std::string> args = {binary,       "serve",  "--db",         db,         "--ready-file",
                                     ready,        "--log-file", logPath_,   "--test-clock", clockPath_,
                                     "--signing-key", folder + "/signing.key"};
    if (!Names(extra, "--port")) args.insert(args.end(), {"--port", "0"});
    if (!Names(extra, "--threads")) args.insert(args.end(), {"--threads", "8"});
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = SpawnProcess(args, folder + "/stdout-" + tag, folder + "/stderr-" + tag);
    if (pid_ < 0) return;
    // Opening the database and binding take milliseconds; allow a slow machine plenty of time.
    for (int i = 0; i < 3000; ++i) {
        const std::string text = ReadFile(ready);
        // The newline marks a complete write; without this check a partly written port, say 54 of
        // 54321, would be parsed as the port.
        if (!text.empty() && text.back() == '\n') {
            port_ = std::stoi(text);
            return;
        }
        int status = 0;
        // A child that exits early is reaped here, and its pid is forgotten so that the destructor
        // does not signal it.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ServedBackend::~ServedBackend() {
    if (pid_ > 0) Stop(SIGTERM);
}

std::unique_ptr<httplib::Client> ServedBackend::Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(10, 0);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    return client;
}

int ServedBackend::Stop(int signal) {
    if (pid_ <= 0) return -1000;
    kill(pid_, signal);
    const int status = WaitExit(pid_);
    pid_ = -1;
    port_ = 0;
    return status;
}

void ServedBackend::SetTime(std::int64_t unixSeconds) const {
    const std::string temporary = clockPath_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << unixSeconds << "\n";
    }
    // The inner block has closed the stream by now, so the rename swaps in a complete file and a
    // reader sees either the old time or the new one.
    std::rename(temporary.c_str(), clockPath_.c_str());
}

std::string ServedBackend::Log() const {
    return ReadFile(logPath_);
}

}  // namespace test_support
