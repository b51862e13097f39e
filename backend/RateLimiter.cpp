/*
 * Limits requests with token buckets spread over shards by client hash, so that clients in
 * different shards don't wait for one lock. Allow creates or refills the bucket and then takes a
 * token; Evict runs under the lock Allow holds.
 */
#include "RateLimiter.hpp"

#include <algorithm>
#include <functional>

namespace arena::backend {

RateLimiter::RateLimiter(double perSecond, double burst, std::size_t maxClients)
    : perSecond_(perSecond),
      burst_(std::max(1.0, burst)),
      maxPerShard_(std::max<std::size_t>(1, maxClients / kShards)) {}

bool RateLimiter::Allow(const std::string& client, TimePoint now) {
    if (perSecond_ <= 0) return true;
    Shard& shard = shards_[std::hash<std::string>{}(client) % kShards];
    std::lock_guard lock(shard.mutex);
    auto it = shard.buckets.find(client);
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= maxPerShard_) Evict(shard, now);
        it = shard.buckets.emplace(client, Bucket{burst_, now}).first;
    }
    Bucket& bucket = it->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    if (elapsed > 0) {
        // With 2 per second and a burst of 5, 0.5 tokens become 1.0 after 0.25 seconds, just
        // enough for one request.
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
        bucket.last = now;
    }
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::Evict(Shard& shard, TimePoint now) {
    // A bucket that would be full again holds no information: drop those first.
    const double refill = burst_ / perSecond_;
    for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
        const double idle = std::chrono::duration<double>(now - it->second.last).count();
        it = idle >= refill ? shard.buckets.erase(it) : std::next(it);
    }
    // If too few were idle, every client in this shard restarts with a full burst.
    if (shard.buckets.size() >= maxPerShard_) shard.buckets.clear();
}

}  // namespace arena::backend
