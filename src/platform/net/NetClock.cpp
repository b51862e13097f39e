#include "platform/net/NetClock.hpp"

namespace engine::net {

void NetClock::SetInitial(std::int64_t serverMs, std::int64_t localMs) {
    if (!samples_.empty()) return;  // a measured exchange is better than a one-way reading
    offsetMs_ = static_cast<double>(serverMs - localMs);
    valid_ = true;
}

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
    offsetMs_ = best->offsetMs;
    rttMs_ = best->rttMs;
    valid_ = true;
}

}  // namespace engine::net
