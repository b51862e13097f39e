/*
 * Starts the backend as a child process over a SQLite file in the given folder and runs its
 * command-line tools on that same file. Without an executable backend the constructor leaves both
 * the process and the base address empty, and Stop and SetTime then do nothing.
 */
#include "BackendRunner.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "ChildProcess.hpp"
#include "platform/signin/ScoreReceipt.hpp"

namespace web_test {

std::string BackendBinary() {
#ifdef ARENA_BACKEND_BINARY
    if (access(ARENA_BACKEND_BINARY, X_OK) == 0) return ARENA_BACKEND_BINARY;
#endif
    return {};
}

BackendRunner::BackendRunner(const std::string& folder) : folder_(folder) {
    const std::string binary = BackendBinary();
    if (binary.empty()) return;
    // The receipt key passed here is the public half of the pair Receipt signs with, so the
    // backend can check those receipts.
    process_ = std::make_unique<test_support::ServedBackend>(
        binary, "sqlite:" + folder_ + "/backend.db", folder_,
        std::vector<std::string>{"--threads", "4", "--rate", "0", "--ranking-cache-ms", "0", "--receipt-key",
                                 gameServer_.Public().Hex()});
    base_ = "http://127.0.0.1:" + std::to_string(process_->Port());
}

std::string BackendRunner::Receipt(const std::string& userId, int kills) {
    char visit[33];
    // The counter rises before use, so the first visit is 31 zeros and a 1; the 33rd byte holds
    // the terminator.
    std::snprintf(visit, sizeof visit, "%032x", ++visits_);
    return engine::signin::EncodeReceipt({userId, visit, kills, 0, 1, 2}, gameServer_);
}

void BackendRunner::Stop() {
    if (process_) process_->Stop(SIGTERM);
}

void BackendRunner::SetTime(std::int64_t unixSeconds) const {
    if (process_) process_->SetTime(unixSeconds);
}

int BackendRunner::Admin(std::vector<std::string> args, std::string* output) const {
    args.insert(args.begin(), BackendBinary());
    args.push_back("--db");
    args.push_back("sqlite:" + folder_ + "/backend.db");
    return test_support::RunProgram(args, output);
}

std::string BackendRunner::PublicKey() const {
    std::string text;
    if (test_support::RunProgram({BackendBinary(), "public-key", "--signing-key", folder_ + "/signing.key"}, &text) != 0)
        return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace web_test
