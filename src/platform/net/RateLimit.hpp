#pragma once
// Token buckets for per-client rate limits.
#include <algorithm>
#include <cstdint>

namespace engine::net {

/// Allows `rate` events per second on average with bursts of up to `burst` events.
class TokenBucket {
public:
    /// A full bucket.
    TokenBucket(double rate = 10.0, double burst = 20.0) : rate_(rate), burst_(burst), tokens_(burst) {}
    /// Takes one token at time nowMs; false when the bucket is empty (the event is over the limit).
    bool Take(std::int64_t nowMs, double cost = 1.0) {
        Refill(nowMs);
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }
    /// Tokens available at time nowMs.
    double Available(std::int64_t nowMs) {
        Refill(nowMs);
        return tokens_;
    }

private:
    void Refill(std::int64_t nowMs) {
        if (last_ < 0) last_ = nowMs;
        if (nowMs > last_) {
            tokens_ = std::min(burst_, tokens_ + (nowMs - last_) * rate_ / 1000.0);
            last_ = nowMs;
        }
    }
    double rate_;
    double burst_;
    double tokens_;
    std::int64_t last_ = -1;
};

}  // namespace engine::net
