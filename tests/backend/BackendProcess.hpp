#pragma once

#include <string>
#include <vector>

#include "ServedBackend.hpp"

namespace arena::backend::testing {

/// The arena-backend program of this build run as a child process.
class BackendProcess : public test_support::ServedBackend {
public:
    /// Starts `arena-backend serve` over db with its files in folder (see ServedBackend).
    BackendProcess(const std::string& db, const std::string& folder, std::vector<std::string> extra = {});
};

/// Runs `arena-backend ARGS...`, giving its exit status and standard output.
int RunBackendCommand(const std::vector<std::string>& args, std::string* output = nullptr,
                      std::string* errors = nullptr);

}  // namespace arena::backend::testing
