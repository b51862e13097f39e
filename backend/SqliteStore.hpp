#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Store.hpp"

struct sqlite3;

namespace arena::backend {

class SqliteConnection;

/// Store over one SQLite database file (WAL mode, one connection per concurrent caller). Writes
/// of this process are queued on one lock, and the log is checkpointed by a background thread,
/// so that no request waits for a checkpoint's disk flush. Concurrent nonce records (one per
/// signed request) are committed together in one transaction.
class SqliteStore final : public Store {
public:
    /// Opens (creating when absent) the database file and migrates its schema; throws StoreError.
    explicit SqliteStore(std::string path);
    ~SqliteStore() override;

    std::string Engine() const override { return "sqlite"; }

#include "StoreOverrides.inc"

private:
    class Lease;
    class WriteLease;

    std::unique_ptr<SqliteConnection> Acquire();
    void Release(std::unique_ptr<SqliteConnection> connection);
    struct PendingNonce;

    void Migrate();
    void CheckpointLoop();
    void CommitNonces(const std::vector<PendingNonce*>& batch);

    std::string path_;
    std::mutex poolMutex_;
    std::mutex writeMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;

    std::mutex nonceMutex_;
    std::condition_variable noncesCommitted_;
    std::vector<PendingNonce*> pendingNonces_;
    bool nonceLeader_ = false;

    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

}  // namespace arena::backend
