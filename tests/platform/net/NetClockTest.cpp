// The client's estimate of the server clock.
#include <gtest/gtest.h>

#include "platform/net/NetClock.hpp"

namespace engine::net {
namespace {

TEST(NetClock, UsesTheExchangeWithTheShortestRoundTrip) {
    NetClock clock;
    EXPECT_FALSE(clock.Valid());
    clock.SetInitial(/*serverMs=*/5000, /*localMs=*/1000);
    EXPECT_DOUBLE_EQ(clock.ServerTimeMs(1000), 5000.0);

    // Server is 4000 ms ahead. A slow exchange (100 ms, answered late) estimates badly...
    clock.AddSample(/*sent=*/2000, /*server=*/6090, /*received=*/2100);
    EXPECT_DOUBLE_EQ(clock.ServerTimeMs(2100), 6140.0);
    // ...a quick, symmetric one is trusted instead, and a later slow one does not displace it.
    clock.AddSample(3000, 7005, 3010);
    EXPECT_DOUBLE_EQ(clock.ServerTimeMs(3010), 7010.0);
    EXPECT_DOUBLE_EQ(clock.RoundTripMs(), 10.0);
    clock.AddSample(4000, 8150, 4200);
    EXPECT_DOUBLE_EQ(clock.ServerTimeMs(4200), 8200.0);
}

TEST(NetClock, IgnoresAnAnswerFromBeforeItsQuestion) {
    NetClock clock;
    clock.AddSample(2000, 9000, 1999);
    EXPECT_FALSE(clock.Valid());
}

TEST(NetClock, ForgetsOldSamplesSoTheClockCanMove) {
    NetClock clock;
    clock.AddSample(0, 1000, 2);  // 2 ms round trip, offset 1000
    for (int i = 1; i <= static_cast<int>(NetClock::kKeep); ++i)
        clock.AddSample(i * 100, i * 100 + 2000 + 5, i * 100 + 10);  // offset 2000, 10 ms
    EXPECT_DOUBLE_EQ(clock.ServerTimeMs(0), 2000.0);
}

}  // namespace
}  // namespace engine::net
