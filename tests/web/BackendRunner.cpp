#include "BackendRunner.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace web_test {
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

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

}  // namespace

std::string BackendBinary() {
#ifdef ARENA_BACKEND_BINARY
    if (access(ARENA_BACKEND_BINARY, X_OK) == 0) return ARENA_BACKEND_BINARY;
#endif
    return {};
}

BackendRunner::BackendRunner(const std::string& folder) : folder_(folder) {
    const std::string binary = BackendBinary();
    if (binary.empty()) return;
    const std::string ready = folder_ + "/ready";
    pid_ = Spawn({binary, "serve", "--port", "0", "--db", "sqlite:" + folder_ + "/backend.db", "--ready-file", ready,
                  "--log-file", folder_ + "/backend.log", "--test-clock", folder_ + "/clock", "--signing-key",
                  folder_ + "/signing.key", "--threads", "4", "--rate", "0", "--ranking-cache-ms", "0"},
                 folder_ + "/stdout", folder_ + "/stderr");
    if (pid_ < 0) return;
    for (int i = 0; i < 3000; ++i) {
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

BackendRunner::~BackendRunner() { Stop(); }

void BackendRunner::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    Wait(pid_);
    pid_ = -1;
}

void BackendRunner::SetTime(std::int64_t unixSeconds) const {
    const std::string clock = folder_ + "/clock";
    {
        std::ofstream out(clock + ".tmp", std::ios::trunc);
        out << unixSeconds << "\n";
    }
    std::rename((clock + ".tmp").c_str(), clock.c_str());
}

int BackendRunner::Admin(std::vector<std::string> args, std::string* output) const {
    args.insert(args.begin(), BackendBinary());
    args.push_back("--db");
    args.push_back("sqlite:" + folder_ + "/backend.db");
    const pid_t pid = Spawn(args, folder_ + "/admin.out", folder_ + "/admin.err");
    const int status = pid < 0 ? -1000 : Wait(pid);
    if (output) *output = ReadFile(folder_ + "/admin.out");
    return status;
}

std::string BackendRunner::PublicKey() const {
    const pid_t pid = Spawn({BackendBinary(), "public-key", "--signing-key", folder_ + "/signing.key"},
                            folder_ + "/key.out", folder_ + "/key.err");
    if (pid < 0 || Wait(pid) != 0) return {};
    std::string text = ReadFile(folder_ + "/key.out");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace web_test
