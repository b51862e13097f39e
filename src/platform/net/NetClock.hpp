#pragma once
// Estimate of the server clock from ping exchanges.
#include <cstdint>
#include <deque>

namespace engine::net {

/// Keeps recent ping samples and offers the server clock as seen from the local clock. Small
/// corrections (jitter moving the best sample by a few milliseconds) are slewed in gradually, so
/// that the network time never jumps and never runs backwards; large ones (the first exchanges,
/// a changed route) are taken at once.
class NetClock {
public:
    /// Starts from a one-way reading (the welcome's server time, received at localMs).
    void SetInitial(std::int64_t serverMs, std::int64_t localMs);
    /// Adds one exchange: ping sent at sentLocalMs, answered with serverMs, received at recvLocalMs.
    void AddSample(std::int64_t sentLocalMs, std::int64_t serverMs, std::int64_t recvLocalMs);
    /// True once any reading exists.
    bool Valid() const { return valid_; }
    /// The estimated server time in milliseconds at local time localMs.
    double ServerTimeMs(std::int64_t localMs) const { return static_cast<double>(localMs) + OffsetAt(localMs); }
    /// Exchanges kept (at most kKeep).
    std::size_t SampleCount() const { return samples_.size(); }
    /// Round-trip time of the sample in use (0 before the first exchange).
    double RoundTripMs() const { return rttMs_; }
    /// Samples kept; the one with the shortest round trip wins.
    static constexpr std::size_t kKeep = 8;
    /// A correction larger than this (ms) is taken at once; a smaller one is slewed in.
    static constexpr double kSnapMs = 25.0;
    /// Slew rate: milliseconds of correction per millisecond of local time.
    static constexpr double kSlewRate = 0.05;

private:
    struct Sample {
        double rttMs;
        double offsetMs;
    };
    double OffsetAt(std::int64_t localMs) const;
    void Aim(double offsetMs, std::int64_t localMs);

    std::deque<Sample> samples_;
    double targetMs_ = 0.0;     // the best sample's offset
    double slewFromMs_ = 0.0;   // the offset in use when the target last changed
    std::int64_t slewSinceMs_ = 0;  // local time of that change
    double rttMs_ = 0.0;
    bool valid_ = false;
};

}  // namespace engine::net
