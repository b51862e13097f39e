/*
 * Builds the backend from its configuration and runs it. The constructor creates the parts in
 * order of dependence, Bind opens the port and announces it, and Run serves on the calling thread
 * while a second thread purges expired nonces. Stop, or the end of serving, sets stopping_ under
 * mutex_ and wakes that thread so Run can join it.
 */
#include "BackendService.hpp"

#include <chrono>
#include <fstream>

#include "OpenStore.hpp"
#include "Validation.hpp"

namespace arena::backend {
namespace {

constexpr auto kHousekeepingInterval = std::chrono::seconds(60);

// An empty path selects the system clock; otherwise the time comes from the named file.
std::unique_ptr<Clock> MakeClock(const std::string& testClockFile) {
    if (testClockFile.empty()) return std::make_unique<SystemClock>();
    return std::make_unique<FileClock>(testClockFile);
}

}  // namespace

BackendService::BackendService(BackendConfig config, std::unique_ptr<Store> store, RequestLog& log)
    : config_(std::move(config)),
      log_(log),
      store_(std::move(store)),
      clock_(MakeClock(config_.testClockFile)),
      signingKey_(ResolveSigningKey(config_.signingKeyPath)),
      cache_(std::chrono::milliseconds(config_.rankingCacheMs)) {
    // Api keeps references to the store, clock, key and cache. They are declared before api_ and
    // server_, so they are destroyed after both.
    api_ = std::make_unique<Api>(*store_, *clock_, signingKey_.key, config_.api, cache_);
    server_ = std::make_unique<BackendServer>(config_.server, *api_, log_);
    log_.Line(LogTimestamp() + " database " + store_->Engine() + " " + RedactDatabaseUrl(config_.database) +
              " ready");
    log_.Line(LogTimestamp() + " ticket signing key from " + signingKey_.origin +
              (signingKey_.created ? " (created)" : "") + ", public key " + PublicKeyHex());
    log_.Line(LogTimestamp() + " score receipts trusted from " + std::to_string(config_.api.receiptKeys.size()) +
              " game server key(s)" +
              (config_.api.receiptKeys.empty() ? ": WARNING: no score upload can be accepted" : ""));
    log_.Line(LogTimestamp() + " server directory open to " + std::to_string(config_.api.directoryKeys.size()) +
              " game server key(s)" + (config_.api.directoryKeys.empty() ? ": no server can list itself" : ""));
    if (!config_.testClockFile.empty()) {
        log_.Line(LogTimestamp() + " WARNING: time is read from " + config_.testClockFile + " (test clock)");
    }
}

BackendService::~BackendService() = default;

bool BackendService::Bind() {
    if (!server_->Bind()) return false;
    log_.Line(LogTimestamp() + " listening on " + config_.server.bind + ":" +
              std::to_string(server_->Port()) + " with " + std::to_string(config_.server.threads) +
              " threads");
    if (!config_.readyFile.empty()) {
        // Written under a temporary name and then renamed, so a program waiting for the ready file
        // does not find it half written. The inner block closes the stream before the rename.
        const std::string temporary = config_.readyFile + ".tmp";
        {
            std::ofstream out(temporary, std::ios::trunc);
            out << server_->Port() << "\n";
        }
        std::rename(temporary.c_str(), config_.readyFile.c_str());
    }
    return true;
}

bool BackendService::Run() {
    std::thread housekeeping([this] { Housekeeping(); });
    const bool ok = server_->Serve();
    {
        std::lock_guard lock(mutex_);
        // Set here as well as in Stop, because Serve can also end by failing; without it the join
        // below would wait forever.
        stopping_ = true;
    }
    wake_.notify_all();
    housekeeping.join();
    log_.Line(LogTimestamp() + " stopped");
    log_.Flush();
    return ok;
}

void BackendService::Stop() {
    {
        // Changing the flag under the mutex means the housekeeping thread cannot miss it between
        // testing stopping_ and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_->Stop();
}

void BackendService::Housekeeping() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The mutex is released during the purge, so a slow database does not hold up Stop.
        lock.unlock();
        try {
            store_->PurgeNonces(clock_->Now());
        } catch (const StoreError& error) {
            // A store failure is logged and the thread goes on; the next round tries again.
            log_.Line(LogTimestamp() + " housekeeping: " + Printable(error.what(), 300));
        }
        lock.lock();
        // The predicate is tested before sleeping, so a Stop that came during the purge ends the
        // loop at once. The first purge runs at start, later ones about 60 seconds after the
        // previous one ended.
        wake_.wait_for(lock, kHousekeepingInterval, [this] { return stopping_; });
    }
}

}  // namespace arena::backend
