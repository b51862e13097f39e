#include "BackendProcess.hpp"

#include "ChildProcess.hpp"

namespace arena::backend::testing {

BackendProcess::BackendProcess(const std::string& db, const std::string& folder, std::vector<std::string> extra)
    : test_support::ServedBackend(ARENA_BACKEND_BINARY, db, folder, std::move(extra)) {}

int RunBackendCommand(const std::vector<std::string>& args, std::string* output, std::string* errors) {
    std::vector<std::string> full = {ARENA_BACKEND_BINARY};
    full.insert(full.end(), args.begin(), args.end());
    return test_support::RunProgram(full, output, errors);
}

}  // namespace arena::backend::testing
