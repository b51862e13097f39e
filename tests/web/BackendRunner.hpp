#pragma once
// Runs the real arena-backend program for the integration tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ServedBackend.hpp"
#include "platform/signin/DeviceKey.hpp"

namespace web_test {

/// The arena-backend program built with the tests, or empty when the build has none.
std::string BackendBinary();

/// One `arena-backend serve` process over a SQLite database in `folder`, on a free loopback
/// port, with a test clock the test sets.
class BackendRunner {
public:
    explicit BackendRunner(const std::string& folder);
    /// Stops the process (SIGTERM) if it still runs.
    ~BackendRunner() = default;
    BackendRunner(const BackendRunner&) = delete;
    BackendRunner& operator=(const BackendRunner&) = delete;

    /// Whether it started and listens.
    bool Running() const { return process_ && process_->Running(); }
    /// The base address of the running backend.
    std::string Base() const { return base_; }
    /// Sets the backend's clock.
    void SetTime(std::int64_t unixSeconds) const;
    /// Runs an administrative command on the same database; gives its exit status.
    int Admin(std::vector<std::string> args, std::string* output = nullptr) const;
    /// The ticket-signing public key (hex).
    std::string PublicKey() const;
    /// Stops the process; the address stops answering.
    void Stop();
    /// A score receipt of a visit, signed by the game server key this backend trusts.
    std::string Receipt(const std::string& userId, int kills);

private:
    engine::signin::KeyPair gameServer_ = engine::signin::KeyPair::Generate();
    unsigned visits_ = 0;
    std::string folder_;
    std::string base_;
    std::unique_ptr<test_support::ServedBackend> process_;
};

}  // namespace web_test
