/*
 * Runs programs with their output sent to files and turns the way they ended into a single number.
 * RunProgram ties the steps together: it spawns into a scratch folder, waits, and reads the files
 * back before the folder goes away on return. With files in place of pipes, the child cannot block
 * on a full pipe while the parent waits.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "ScratchFolder.hpp"

// POSIX leaves this declaration to the program; passing it on gives the child this process's
// environment.
extern char** environ;

namespace test_support {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

pid_t SpawnProcess(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    if (args.empty()) return -1;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Carried out in the child, where the files become descriptors 1 and 2.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int WaitExit(pid_t pid) {
    int status = 0;
    // The check of pid catches the -1 of a failed spawn, which waitpid would take to mean any
    // child. -1000 lies outside the exit codes 0 to 255 and the negated signal numbers, so it
    // cannot be mistaken for either.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1000;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1000;
}

int RunProgram(const std::vector<std::string>& args, std::string* output, std::string* errors) {
    const ScratchFolder folder("arena-run");
    const std::string out = (folder / "out").string();
    const std::string err = (folder / "err").string();
    const int status = WaitExit(SpawnProcess(args, out, err));
    if (output) *output = ReadFile(out);
    if (errors) *errors = ReadFile(err);
    return status;
}

}  // namespace test_support
