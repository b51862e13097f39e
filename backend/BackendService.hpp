#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Api.hpp"
#include "BackendServer.hpp"
#include "Clock.hpp"
#include "RankingCache.hpp"
#include "RequestLog.hpp"
#include "SigningKeyFile.hpp"
#include "Store.hpp"

namespace arena::backend {

/// Everything `arena-backend serve` is configured with.
struct BackendConfig {
    std::string database = "sqlite:arena-backend.db";  ///< --db
    int databaseConnections = 16;                      ///< --db-connections (PostgreSQL pool size)
    std::string signingKeyPath;                        ///< --signing-key; empty: environment or default path
    std::string testClockFile;  ///< --test-clock: read the time from this file (tests only)
    std::string readyFile;      ///< --ready-file: write the bound port here once listening
    int rankingCacheMs = 1000;  ///< --ranking-cache-ms
    ServerSettings server;      ///< HTTP settings
    ApiSettings api;            ///< operation settings
};

/// The whole backend in one object: store, keys, clock, operations and HTTP server, plus the
/// housekeeping thread that forgets expired nonces. Used by `serve` and by programs that embed
/// a backend.
class BackendService {
public:
    /// Serves the store opened from config.database (OpenStore, or OpenSqliteStore for a program
    /// that embeds a backend on SQLite only) and loads or creates the signing key; throws
    /// StoreError or std::runtime_error with a message fit for the operator.
    BackendService(BackendConfig config, std::unique_ptr<Store> store, RequestLog& log);
    ~BackendService();

    /// Binds the port; false when it cannot.
    bool Bind();
    /// The bound port.
    int Port() const { return server_->Port(); }
    /// The public half of the ticket-signing key, hex.
    std::string PublicKeyHex() const { return signingKey_.key.Public().Hex(); }
    /// Serves until Stop; false when the server failed.
    bool Run();
    /// Ends Run; safe from any thread.
    void Stop();

private:
    void Housekeeping();

    BackendConfig config_;
    RequestLog& log_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Clock> clock_;
    SigningKey signingKey_;
    RankingCache cache_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<BackendServer> server_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace arena::backend
