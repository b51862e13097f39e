/*
 * Estimates the server clock as an offset from the local one. Each exchange yields an offset, the
 * one with the shortest round trip becomes the target, and the offset in use moves towards it at a
 * bounded rate.
 */
#include "platform/net/NetClock.hpp"

#include <algorithm>
#include <cmath>

namespace engine::net {

// With a gap of 10 ms, 100 ms after the change the room is 5, so half is applied.
double NetClock::OffsetAt(std::int64_t localMs) const {
    const double gap = targetMs_ - slewFromMs_;
    const double room = kSlewRate * static_cast<double>(std::max<std::int64_t>(0, localMs - slewSinceMs_));
    return slewFromMs_ + std::clamp(gap, -room, room);
}

void NetClock::Aim(double offsetMs, std::int64_t localMs) {
    // Must be computed before the slew fields it depends on are overwritten.
    const double now = valid_ ? OffsetAt(localMs) : offsetMs;
    slewFromMs_ = std::abs(offsetMs - now) > kSnapMs ? offsetMs : now;
    slewSinceMs_ = localMs;
    targetMs_ = offsetMs;
    valid_ = true;
}

void NetClock::SetInitial(std::int64_t serverMs, std::int64_t localMs) {
    if (!samples_.empty()) return;  // a measured exchange is better than a one-way reading
    valid_ = false;
    Aim(static_cast<double>(serverMs - localMs), localMs);
}

// Sent 1000, server 5000, received 1100: round trip 100, offset 5000 + 50 - 1100 = 3950.
void NetClock::AddSample(std::int64_t sentLocalMs, std::int64_t serverMs, std::int64_t recvLocalMs) {
    if (recvLocalMs < sentLocalMs) return;  // not an answer to one of our pings
    const double rtt = static_cast<double>(recvLocalMs - sentLocalMs);
    // The server read its clock about half-way through the exchange.
    const double offset = static_cast<double>(serverMs) + rtt / 2.0 - static_cast<double>(recvLocalMs);
    samples_.push_back({rtt, offset});
    if (samples_.size() > kKeep) samples_.pop_front();
    const Sample* best = &samples_.front();
    for (const Sample& s : samples_)
        if (s.rttMs < best->rttMs) best = &s;
    rttMs_ = best->rttMs;
    if (!valid_ || best->offsetMs != targetMs_) Aim(best->offsetMs, recvLocalMs);
}

}  // namespace engine::net
