// The server choice's list from the directory's reply: hostile rows skipped, live servers added
// after the authored ones without doubles, fastest first.
#include <gtest/gtest.h>

#include "network/ServerDirectory.hpp"

namespace arena::test {
namespace {

// Good and bad rows share one reply, so a bad row must neither end the reading nor shift the good
// rows after it.
TEST(ServerDirectoryList, ReadsServersAndSkipsRowsThatAreNot) {
    int skipped = 0;
    const auto live = ReadDirectoryList(
        R"([{"name":"Lisbon 1","region":"eu","host":"203.0.113.7","port":7777,"players":12},
            {"name":"No port","region":"eu","host":"203.0.113.7","players":1},
            {"name":"Bad host","region":"eu","host":"a b/c","port":1,"players":1},
            {"name":"","region":"eu","host":"h","port":1,"players":1},
            {"name":"Port 0","region":"eu","host":"h","port":0,"players":1},
            {"name":"Minus","region":"eu","host":"h","port":1,"players":-3},
            "text", 7, null,
            {"name":"Berlin","host":"berlin.example","port":7778,"players":0}])",
        skipped);
    ASSERT_EQ(live.size(), 2u);
    // Ten rows come in and two survive. Five objects fail on port, host, name or player count, and
    // three entries are not objects, so 5 + 3 = 8.
    EXPECT_EQ(skipped, 8);
    EXPECT_EQ(live[0].config.country, "Lisbon 1");
    EXPECT_EQ(live[0].region, "eu");
    EXPECT_EQ(live[0].players, 12);
    EXPECT_EQ(live[0].config.hostList.at(0).ipToConnect, "203.0.113.7");
    EXPECT_EQ(live[0].config.hostList.at(0).port, 7777);
    EXPECT_TRUE(live[0].live);
    // Berlin's row has no region. That alone does not get a row skipped; it reads as empty text.
    EXPECT_EQ(live[1].region, "");

    // A body that is not a list gives -1, which keeps it apart from a list with 0 bad rows. "{}"
    // and "null" are valid JSON and still count as no list.
    for (const char* body : {"", "{", "{}", "\"x\"", "null"}) {
        EXPECT_TRUE(ReadDirectoryList(body, skipped).empty()) << body;
        EXPECT_EQ(skipped, -1) << body;
    }
    std::string many = "[";
    for (int i = 0; i < 500; ++i) many += std::string(i ? "," : "") + R"({"name":"s","host":"h","port":1,"players":0})";
    // The list is cut at 200 rows and the surplus is counted as skipped: 500 - 200 = 300. The rows
    // are identical, so the reader itself does not remove doubles.
    EXPECT_EQ(ReadDirectoryList(many + "]", skipped).size(), 200u);
    EXPECT_EQ(skipped, 300);
}

TEST(ServerDirectoryList, KeepsTheAuthoredServersAddsTheRestAndSortsByPing) {
    int skipped = 0;
    const auto live = ReadDirectoryList(
        R"([{"name":"Same as authored","host":"127.0.0.1","port":7777,"players":3},
            {"name":"Far","host":"10.0.0.2","port":7777,"players":1},
            {"name":"Near","host":"10.0.0.3","port":7777,"players":2}])",
        skipped);
    auto merged = MergeServers({HostConfig{"Local", "server:local", {Host{"127.0.0.1", 7777}}},
                                HostConfig{"Silent", "", {Host{"10.0.0.9", 1}}}},
                               live);
    // "Same as authored" shares host and port with "Local", so it is dropped although its name
    // differs: 2 authored + 3 live - 1 = 4.
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0].config.country, "Local");
    EXPECT_FALSE(merged[0].live);
    // The merged order is Local, Silent, Far, Near, so these pings go to them in that order.
    // Silent's -1 must sort behind 80, not ahead of 5.
    const int pings[] = {5, -1, 80, 20};
    for (std::size_t i = 0; i < merged.size(); ++i) merged[i].pingMs = pings[i];
    SortByPing(merged);
    std::vector<std::string> order;
    for (const auto& e : merged) order.push_back(e.config.country);
    EXPECT_EQ(order, (std::vector<std::string>{"Local", "Near", "Far", "Silent"}));
}

}  // namespace
}  // namespace arena::test
