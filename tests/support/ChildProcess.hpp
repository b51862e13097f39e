#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

/// The whole content of a file, empty when it cannot be read.
std::string ReadFile(const std::string& path);

/// Starts args[0] with args (no shell), its standard output and error written to the files out
/// and err; gives the process id, or -1 when it could not start.
pid_t SpawnProcess(const std::vector<std::string>& args, const std::string& out, const std::string& err);

/// Waits for a child to end; gives its exit status, -signal when a signal ended it, and -1000 when
/// there is no such child.
int WaitExit(pid_t pid);

/// Runs args to its end (see SpawnProcess); gives its exit status (see WaitExit, -1000 when it
/// could not start) and, when asked, what it wrote to its standard output and error.
int RunProgram(const std::vector<std::string>& args, std::string* output = nullptr, std::string* errors = nullptr);

}  // namespace test_support
