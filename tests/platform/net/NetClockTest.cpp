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

TEST(NetClock, JitterIsSlewedInWithoutJumpsOrGoingBack) {
    NetClock clock;
    clock.AddSample(0, 4000, 10);  // offset 3995, 10 ms round trip
    // A slightly quicker exchange moves the best offset by 8 ms: taken gradually.
    clock.AddSample(1000, 5007, 1008);  // offset 4003, 8 ms
    double last = clock.ServerTimeMs(1008);
    EXPECT_NEAR(last, 1008 + 3995.0, 1e-9) << "no jump at the new sample";
    for (std::int64_t t = 1009; t < 1400; ++t) {
        const double now = clock.ServerTimeMs(t);
        EXPECT_GE(now - last, 1.0 - NetClock::kSlewRate - 1e-9) << "at " << t;
        EXPECT_LE(now - last, 1.0 + NetClock::kSlewRate + 1e-9) << "at " << t;
        last = now;
    }
    EXPECT_NEAR(clock.ServerTimeMs(1400), 1400 + 4003.0, 1e-9) << "the correction is complete";
    // And backwards: a correction of -15 ms never makes the clock run back.
    clock.AddSample(2000, 5990, 2004);  // offset 3988, 4 ms
    last = clock.ServerTimeMs(2004);
    for (std::int64_t t = 2005; t < 2400; ++t) {
        EXPECT_GT(clock.ServerTimeMs(t), last);
        last = clock.ServerTimeMs(t);
    }
    EXPECT_NEAR(clock.ServerTimeMs(2400), 2400 + 3988.0, 1e-9);
}

}  // namespace
}  // namespace engine::net
