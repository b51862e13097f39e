// The practice room's bots beside a real arena-server.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "ServerProcess.hpp"
#include "arena/ArenaData.hpp"
#include "bots/PracticeBots.hpp"
#include "core/GameData.hpp"
#include "scenes/GameDataLoader.hpp"

namespace arena::bots {
namespace {
using arena::server::test::ServerProcess;

// The value of `key=` in a server log line ("" when absent); a quoted value keeps its quotes.
std::string Field(const std::string& line, const std::string& key) {
    const std::string needle = " " + key + "=";
    const size_t at = line.find(needle);
    if (at == std::string::npos) return {};
    const size_t from = at + needle.size();
    size_t to = from;
    if (to < line.size() && line[to] == '"') to = line.find('"', to + 1) + 1;
    else to = line.find(' ', to);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(PracticeBots, OpenARoomWithSeatsLeftAndFightUntilStopped) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    EmbeddedEndpoints endpoints;
    endpoints.gameServer.ipToConnect = "127.0.0.1";
    endpoints.gameServer.port = server.Port();
    PracticeBotSettings settings;
    settings.count = 3;
    settings.seats = 8;
    settings.map = 2;
    PracticeBots bots(settings);
    std::string error;
    ASSERT_TRUE(bots.Start(endpoints, error)) << error;
    EXPECT_FALSE(bots.Start(endpoints, error)) << "a second start while running";

    EXPECT_TRUE(server.WaitForLine({"event=room-created", "name=\"Practice 1\"", "capacity=8", "map=2"}, 15000));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.CountLines({"event=spawn"}) < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(server.CountLines({"event=spawn"}), 3);
    EXPECT_EQ(server.CountLines({"event=arena-enter"}), 3);
    // Every bot comes as a fighter of its own: no two share both character and skin.
    std::set<std::string> looks;
    for (const std::string& line : server.Lines())
        if (line.find("event=spawn") != std::string::npos) {
            const std::string look = Field(line, "character") + " skin " + Field(line, "skin");
            EXPECT_TRUE(looks.insert(look).second) << "two bots look the same: " << look;
            // Nor as the fighter a new player starts with, so that the player is never taken for a bot.
            EXPECT_NE(look, "\"00\" skin 0") << "a bot looks like a new player's fighter";
        }

    bots.Stop();
    EXPECT_TRUE(server.WaitForLine({"event=room-closed"}, 5000)) << "the bots left when stopped";
    EXPECT_EQ(server.CountLines({"event=refused"}), 0);
    server.Stop();
}

TEST(PracticeBots, TheRoomHasAsManySeatsAsItsMapHolds) {
    const auto data = LoadGameData(ARENA_SOURCE_DIR "/data");
    const PracticeBotSettings room = PracticeRoomFor(*data);
    const Map* map = data->arena->maps.GetData(room.map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(room.seats, map->playerQuantity);
    EXPECT_GE(room.seats, room.count);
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
