#pragma once
// Estimate of the server clock from ping exchanges.
#include <cstdint>
#include <deque>

namespace engine::net {

/// Keeps recent ping samples and offers the server clock as seen from the local clock.
class NetClock {
public:
    /// Starts from a one-way reading (the welcome's server time, received at localMs).
    void SetInitial(std::int64_t serverMs, std::int64_t localMs);
    /// Adds one exchange: ping sent at sentLocalMs, answered with serverMs, received at recvLocalMs.
    void AddSample(std::int64_t sentLocalMs, std::int64_t serverMs, std::int64_t recvLocalMs);
    /// True once any reading exists.
    bool Valid() const { return valid_; }
    /// The estimated server time in milliseconds at local time localMs.
    double ServerTimeMs(std::int64_t localMs) const { return static_cast<double>(localMs) + offsetMs_; }
    /// Round-trip time of the sample in use (0 before the first exchange).
    double RoundTripMs() const { return rttMs_; }
    /// Samples kept; the one with the shortest round trip wins.
    static constexpr std::size_t kKeep = 8;

private:
    struct Sample {
        double rttMs;
        double offsetMs;
    };
    std::deque<Sample> samples_;
    double offsetMs_ = 0.0;
    double rttMs_ = 0.0;
    bool valid_ = false;
};

}  // namespace engine::net
