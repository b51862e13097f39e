// The practice room's bots beside a real arena-server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ServerProcess.hpp"
#include "bots/PracticeBots.hpp"

namespace arena::bots {
namespace {
using arena::server::test::ServerProcess;

TEST(PracticeBots, OpenARoomWithSeatsLeftAndFightUntilStopped) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    EmbeddedEndpoints endpoints;
    endpoints.gameServer.ipToConnect = "127.0.0.1";
    endpoints.gameServer.port = server.Port();
    PracticeBotSettings settings;
    // Two bots in eight seats leave six free, and the capacity=8 awaited below shows that the room
    // is sized by the seats and not by the bots.
    settings.count = 2;
    settings.seats = 8;
    PracticeBots bots(settings);
    std::string error;
    ASSERT_TRUE(bots.Start(endpoints, error)) << error;
    // The refused second start must leave the running bots alone: the room and spawn lines awaited
    // next come from the first one.
    EXPECT_FALSE(bots.Start(endpoints, error)) << "a second start while running";

    EXPECT_TRUE(server.WaitForLine({"event=room-created", "name=\"Practice 1\"", "capacity=8"}, 15000));
    ASSERT_TRUE(server.WaitForLine({"event=spawn"}, 15000));
    EXPECT_EQ(server.CountLines({"event=arena-enter"}), 2);

    bots.Stop();
    EXPECT_TRUE(server.WaitForLine({"event=room-closed"}, 5000)) << "the bots left when stopped";
    EXPECT_EQ(server.CountLines({"event=refused"}), 0);
    server.Stop();
}

TEST(PracticeBots, NeedAGameServer) {
    PracticeBots bots;
    std::string error;
    // Endpoints left at their defaults name no game server, so Start has to fail and say why in
    // `error`.
    EXPECT_FALSE(bots.Start(EmbeddedEndpoints{}, error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace arena::bots
