#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace arena::backend {

/// Token buckets per client address: each client may make `burst` requests at once and
/// `perSecond` on average. The table is bounded; idle clients are forgotten first.
class RateLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    /// perSecond <= 0 disables limiting.
    RateLimiter(double perSecond, double burst, std::size_t maxClients = 100000);

    /// Whether the client may make one more request now (and takes a token when it may).
    bool Allow(const std::string& client, TimePoint now = std::chrono::steady_clock::now());

private:
    struct Bucket {
        double tokens;
        TimePoint last;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 16;

    void Evict(Shard& shard, TimePoint now);

    double perSecond_;
    double burst_;
    std::size_t maxPerShard_;
    std::array<Shard, kShards> shards_;
};

}  // namespace arena::backend
