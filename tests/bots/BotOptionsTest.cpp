/*
 * Checks how the bots' arguments become options and how their counters become a JSON report,
 * without starting a bot or a server. ParseBotCommandLine hands problems back as text in error,
 * where an empty string means the arguments were accepted, so the tests look at it before they
 * read the options. On the report side, BotTally gathers the counts, Merge joins two tallies, and
 * BotReport::ToJson derives rates and percentiles from the result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bots/BotOptions.hpp"
#include "bots/BotReport.hpp"

namespace arena::bots {
namespace {

TEST(BotOptions, ReadsAFullCommandLine) {
    const BotCommandLine cl = ParseBotCommandLine({"--server", "127.0.0.1:4000", "--count", "25", "--rooms", "3",
                                                   "--seconds", "12.5", "--warmup", "2", "--light", "--report",
                                                   "--threads", "2", "--seed", "9", "--map", "2"});
    ASSERT_EQ(cl.error, "");
    const BotOptions& o = cl.options;
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(o.port, 4000);
    EXPECT_EQ(o.count, 25);
    EXPECT_EQ(o.RoomCount(), 3);
    // Rounded up so that everyone fits: 25 bots in 3 rooms make 8.33, hence 9 places.
    EXPECT_EQ(o.RoomCapacity(), 9);
    EXPECT_DOUBLE_EQ(o.seconds, 12.5);
    EXPECT_TRUE(o.light);
    EXPECT_TRUE(o.report);
    EXPECT_EQ(o.ThreadCount(), 2);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.map, 2);
}

TEST(BotOptions, DefaultsToBoundedLoopbackRunsInRoomsOfTen) {
    const BotCommandLine cl = ParseBotCommandLine({"--count", "23"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.options.host, "127.0.0.1");
    EXPECT_DOUBLE_EQ(cl.options.seconds, 30.0);
    // Without --rooms the number follows from the count: 23 bots at ten to a room need 3 rooms,
    // and 23 / 3 = 7.67 gives 8 places in each.
    EXPECT_EQ(cl.options.RoomCount(), 3);
    EXPECT_EQ(cl.options.RoomCapacity(), 8);
}

TEST(BotOptions, RefusesUnusableArguments) {
    // Besides plain nonsense, the rows probe the edges and the options that clash: 3 rooms for 2
    // bots would leave one empty, and a warm-up of 5 seconds in a run of 5 leaves no time to
    // measure.
    const std::vector<std::vector<std::string>> bad = {
        {"--server", "localhost"},         {"--server", ":7777"},           {"--server", "host:0"},
        {"--server", "host:70000"},        {"--server", "a b:7777"},        {"--server", "h;rm -rf:7777"},
        {"--count", "0"},                  {"--count", "-3"},               {"--count", "20001"},
        {"--count", "ten"},                {"--count"},                     {"--seconds", "0"},
        {"--seconds", "abc"},              {"--seconds", "100000"},         {"--count", "2", "--rooms", "3"},
        {"--seconds", "5", "--warmup", "5"}, {"--threads", "0"},            {"--character", "../x"},
        {"--map", "-1"},                   {"--map", "256"},
        {"--password-file", "/nonexistent/file"}, {"--frobnicate"},
    };
    for (const auto& args : bad) {
        const BotCommandLine cl = ParseBotCommandLine(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_NE(cl.error, "") << joined;
    }
}

TEST(BotReport, CarriesEveryKeyAndPerClientRates) {
    BotReport r;
    r.mode = "light";
    r.clients = 4;
    r.rooms = 2;
    r.seconds = 10.0;
    r.tally.bytesUp = 4000;
    r.tally.bytesDown = 8000;
    r.tally.kills = 3;
    r.tally.relayMs = {1.0, 2.0, 3.0, 4.0};
    const nlohmann::json j = nlohmann::json::parse(r.ToJson());
    for (const char* key : {"clients", "rooms", "kills", "deaths", "respawns", "callsSent", "callsReceived",
                            "bytesUpPerClientPerSecond", "bytesDownPerClientPerSecond", "errors"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["kills"], 3);
    // 4000 bytes over 4 clients and 10 seconds are 100 for each client and second.
    EXPECT_DOUBLE_EQ(j["bytesUpPerClientPerSecond"].get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(j["bytesDownPerClientPerSecond"].get<double>(), 200.0);
    EXPECT_DOUBLE_EQ(j["callRelayMs"]["max"].get<double>(), 4.0);
    // With four delays the median is the upper of the two middle ones, 3.0, and not their average
    // of 2.5.
    EXPECT_DOUBLE_EQ(j["callRelayMs"]["p50"].get<double>(), 3.0);
}

TEST(BotReport, RelayDelaysKeepABoundedSampleButCountAndMaximumExactly) {
    BotTally a, b;
    // Gives 21000 delays of 1 ms and 9000 of 3 ms, in a pattern that repeats every ten calls. A
    // sample that kept just every tenth delay would hold only 1 ms values and fail the p99 check.
    for (int i = 0; i < 30000; ++i) a.AddRelay(i % 10 < 7 ? 1.0 : 3.0);
    // The largest delay sits in the other tally, so the maximum has to survive the merge.
    b.AddRelay(250.0);
    a.Merge(b);
    EXPECT_LE(a.relayMs.size(), BotTally::kMaxRelaySamples);
    BotReport r;
    r.tally = a;
    const nlohmann::json j = nlohmann::json::parse(r.ToJson());
    // Counts all delays added, 30000 + 1, however few of them are still held in relayMs.
    EXPECT_EQ(j["callRelayMs"]["samples"], 30001);
    EXPECT_DOUBLE_EQ(j["callRelayMs"]["max"].get<double>(), 250.0);
    EXPECT_DOUBLE_EQ(j["callRelayMs"]["p50"].get<double>(), 1.0) << "seven in ten delays are 1 ms";
    // Three in ten delays are 3 ms, while the single one of 250 ms is far less than one percent
    // and must not reach p99.
    EXPECT_DOUBLE_EQ(j["callRelayMs"]["p99"].get<double>(), 3.0);
}

}  // namespace
}  // namespace arena::bots
