// The network lab's relay on loopback: what it does to datagrams in each direction.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "netlab/LinkRelay.hpp"

namespace arena::netlab {
namespace {
using Clock = std::chrono::steady_clock;

// A bound loopback UDP socket.
struct Socket {
    int fd = -1;
    std::uint16_t port = 0;
    // Binding with port 0 lets the kernel choose a free port, and getsockname reads back which one
    // it took, so no fixed port number can clash with another process.
    Socket() {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Socket() { ::close(fd); }
    // The payload is the raw bytes of `n` in host order, which is enough because both ends run on
    // the same machine. The socket stays unconnected, so the server can answer whichever port a
    // datagram came from.
    void SendTo(std::uint16_t to, std::uint32_t n) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(to);
        ::sendto(fd, &n, sizeof n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Datagrams received within ms (each a number), with the sender's port of the last one;
    // returns as soon as `enough` have come (0: waits the whole time).
    std::vector<std::uint32_t> Receive(int ms, std::uint16_t* from = nullptr, std::size_t enough = 0) const {
        std::vector<std::uint32_t> got;
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        // The poll below waits at most 5 ms, so the deadline is tested again soon after it passes
        // even when nothing arrives.
        while (Clock::now() < until && (enough == 0 || got.size() < enough)) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            std::uint32_t n = 0;
            sockaddr_in a{};
            socklen_t len = sizeof a;
            // A datagram of any other size is dropped without being counted. `from` is overwritten
            // by each accepted one.
            if (::recvfrom(fd, &n, sizeof n, 0, reinterpret_cast<sockaddr*>(&a), &len) == sizeof n) {
                got.push_back(n);
                if (from) *from = ntohs(a.sin_port);
            }
        }
        return got;
    }
};

struct RelayTest : ::testing::Test {
    // The relay is declared after the sockets and so is destroyed before them, while both
    // descriptors are still open.
    Socket server, client;
    std::unique_ptr<LinkRelay> relay;
    // Opening again replaces the previous relay. A failed ASSERT here leaves only Open, not the
    // test that called it.
    void Open(LinkConditions c) {
        relay = std::make_unique<LinkRelay>(c, "127.0.0.1", server.port);
        std::string error;
        ASSERT_TRUE(relay->Start(error)) << error;
    }
    // Numbers the datagrams from 0, so the receiver can tell order, loss and copies from the
    // values alone. The pause keeps them from leaving as one burst.
    void SendUp(std::uint32_t count) const {
        for (std::uint32_t i = 0; i < count; ++i) {
            client.SendTo(relay->Port(), i);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
};

TEST_F(RelayTest, CleanLinkCarriesBothWaysInOrder) {
    Open({});
    SendUp(50);
    std::uint16_t upstream = 0;
    // The count of 50 ends the wait early; the ten seconds are only a ceiling for a slow machine.
    const auto up = server.Receive(10000, &upstream, 50);
    std::vector<std::uint32_t> expected(50);
    for (std::uint32_t i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(up, expected);
    // The server answers the relay's upstream socket; the client gets it from the relay's port.
    for (std::uint32_t i = 0; i < 5; ++i) server.SendTo(upstream, 100 + i);
    std::uint16_t from = 0;
    EXPECT_EQ(client.Receive(10000, &from, 5), (std::vector<std::uint32_t>{100, 101, 102, 103, 104}));
    EXPECT_EQ(from, relay->Port());
    const LinkStats s = relay->Stats();
    EXPECT_EQ(s.clients, 1u);
    EXPECT_EQ(s.up.delivered, 50u);
    EXPECT_EQ(s.down.delivered, 5u);
}

TEST_F(RelayTest, LossDuplicationAndReorderingAsAsked) {
    struct Case {
        // Each case gives the conditions, the range of arrivals out of 100 sent and whether they
        // must come out of order.
        LinkConditions c;
        std::size_t minArrived, maxArrived;
        bool expectReordered;
    };
    LinkConditions lossAll, dupAll, reorder, someLoss;
    lossAll.lossPercent = 100;
    // A doubled stream such as 0, 0, 1, 1 still counts as sorted, since equal neighbours are
    // allowed, so this case expects no reordering.
    dupAll.duplicatePercent = 100;
    reorder.reorderPercent = 30;
    reorder.reorderMs = 30;
    // With 20 percent loss about 80 of 100 arrive, with a standard deviation of 4, so the bounds
    // 60 and 95 leave wide room for chance.
    someLoss.lossPercent = 20;
    for (const Case& k : {Case{lossAll, 0, 0, false}, Case{dupAll, 200, 200, false}, Case{reorder, 100, 100, true},
                          Case{someLoss, 60, 95, false}}) {
        SCOPED_TRACE(k.c.Describe());
        Open(k.c);
        SendUp(100);
        // Until the relay has let out or dropped every datagram and all that left arrived (a
        // loaded machine only takes longer).
        std::vector<std::uint32_t> got;
        const auto until = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            const auto more = server.Receive(20);
            got.insert(got.end(), more.begin(), more.end());
            const LinkStats now = relay->Stats();
            // Each duplicate adds one datagram to account for: full duplication balances as 0 +
            // 200 == 100 + 100, full loss as 100 + 0 == 100 + 0. The size test then waits for what
            // was let out but not yet read.
            if ((now.up.received == 100 && now.up.lost + now.up.delivered == 100 + now.up.duplicated &&
                 got.size() == now.up.delivered) ||
                Clock::now() > until)
                break;
        }
        EXPECT_GE(got.size(), k.minArrived);
        EXPECT_LE(got.size(), k.maxArrived);
        EXPECT_EQ(!std::is_sorted(got.begin(), got.end()), k.expectReordered);
        const LinkStats s = relay->Stats();
        EXPECT_EQ(s.up.received, 100u);
        EXPECT_EQ(s.up.delivered, got.size());
        EXPECT_EQ(s.up.lost + got.size(), 100u + s.up.duplicated);
        relay->Stop();
    }
}

TEST_F(RelayTest, DelayHoldsEachDirectionForHalfTheRoundTrip) {
    LinkConditions c;
    c.rttMs = 300;
    c.jitterMs = 20;
    Open(c);
    // Each leg waits for its datagram (a loaded machine may take longer) and is timed from the
    // sending: only a lower bound, which a slow machine cannot break.
    const auto sent = Clock::now();
    client.SendTo(relay->Port(), 7);
    std::uint16_t upstream = 0;
    ASSERT_EQ(server.Receive(10000, &upstream, 1), std::vector<std::uint32_t>{7});
    // Half of 300 ms is 150, less 20 of jitter 130, so 100 leaves slack. Both legs together give
    // 300 - 2 * 20 = 260, the bound used for the answer.
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(100)) << "arrived before half the round trip";
    server.SendTo(upstream, 8);
    ASSERT_EQ(client.Receive(10000, nullptr, 1), std::vector<std::uint32_t>{8});
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(260));
    EXPECT_TRUE(server.Receive(100).empty() && client.Receive(100).empty()) << "one copy each";
}

TEST(LinkConditionsTest, RefusesUnusableValues) {
    // Each entry breaks one field and keeps the defaults elsewhere, so a refusal can only come
    // from that field. NaN needs its own case because every ordered comparison with it is false,
    // and a plain range test would let it through.
    LinkConditions cases[4];
    cases[0].rttMs = -1;
    cases[1].lossPercent = 101;
    cases[2].jitterMs = std::nan("");
    cases[3].duplicatePercent = -5;
    for (const LinkConditions& c : cases) {
        EXPECT_FALSE(c.Check().empty());
        LinkRelay relay(c, "127.0.0.1", 9);
        std::string error;
        EXPECT_FALSE(relay.Start(error));
        EXPECT_FALSE(error.empty());
    }
    // The conditions are the defaults here, which leaves the host name as the only reason to
    // refuse.
    LinkRelay named({}, "localhost.example", 9);
    std::string error;
    EXPECT_FALSE(named.Start(error));
    EXPECT_NE(error.find("numeric"), std::string::npos);
}

}  // namespace
}  // namespace arena::netlab
