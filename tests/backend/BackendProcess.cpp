#include "BackendProcess.hpp"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "TestDatabase.hpp"

extern char** environ;

namespace arena::backend::testing {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int WaitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1000;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1000;
}

}  // namespace

BackendProcess::BackendProcess(const std::string& db, const std::string& folder,
                               std::vector<std::string> extra) {
    static int serial = 0;
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(serial++);
    const std::string ready = folder + "/ready-" + tag;
    logPath_ = folder + "/backend-" + tag + ".log";
    clockPath_ = folder + "/clock";
    std::vector<std::string> args = {
        ARENA_BACKEND_BINARY, "serve",  "--db",         db,         "--ready-file",  ready,
        "--log-file",         logPath_, "--test-clock", clockPath_, "--signing-key", folder + "/signing.key",
        "--threads",          "8"};
    if (std::find(extra.begin(), extra.end(), "--port") == extra.end()) {
        args.insert(args.end(), {"--port", "0"});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = Spawn(args, folder + "/stdout-" + tag, folder + "/stderr-" + tag);
    if (pid_ < 0) return;
    // Opening the database and binding take milliseconds; allow a slow machine plenty of time.
    for (int i = 0; i < 1500; ++i) {
        const std::string text = ReadFile(ready);
        if (!text.empty() && text.back() == '\n') {
            port_ = std::stoi(text);
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

BackendProcess::~BackendProcess() {
    if (pid_ > 0) Stop(SIGTERM);
}

std::unique_ptr<httplib::Client> BackendProcess::Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_connection_timeout(5, 0);
    client->set_read_timeout(10, 0);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    return client;
}

int BackendProcess::Stop(int signal) {
    if (pid_ <= 0) return -1000;
    kill(pid_, signal);
    const int status = WaitStatus(pid_);
    pid_ = -1;
    port_ = 0;
    return status;
}

void BackendProcess::SetTime(std::int64_t unixSeconds) const {
    const std::string temporary = clockPath_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << unixSeconds << "\n";
    }
    std::rename(temporary.c_str(), clockPath_.c_str());
}

std::string BackendProcess::Log() const {
    return ReadFile(logPath_);
}

int RunBackendCommand(const std::vector<std::string>& args, std::string* output, std::string* errors) {
    const std::string folder = MakeTempFolder();
    std::vector<std::string> full = {ARENA_BACKEND_BINARY};
    full.insert(full.end(), args.begin(), args.end());
    const pid_t pid = Spawn(full, folder + "/out", folder + "/err");
    const int status = pid < 0 ? -1000 : WaitStatus(pid);
    if (output) *output = ReadFile(folder + "/out");
    if (errors) *errors = ReadFile(folder + "/err");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}

}  // namespace arena::backend::testing
