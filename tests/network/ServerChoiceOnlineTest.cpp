// The server choice with a real web backend's directory and real game servers: the live servers
// join the authored ones, each with its measured round trip, fastest first; without the
// directory the authored ones are still there.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "NetworkTestSupport.hpp"
#include "ScratchFolder.hpp"
#include "ServedBackend.hpp"
#include "ServerProcess.hpp"
#include "network/NetworkServerChoice.hpp"

namespace arena::test {
namespace {

using arena::server::test::ServerProcess;

std::string PublicKeyOf(const std::string& keyFile) {
    std::string out;
    EXPECT_EQ(ServerProcess::RunToEnd({"--receipt-key-file", keyFile, "--print-receipt-key"}, &out), 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

/// Frames until every entry has its round trip measured (or timeoutMs passes).
bool PumpUntilPinged(ClientWorld& w, NetworkServerChoice& choice, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        w.Frame();
        if (!choice.entries.empty() &&
            std::all_of(choice.entries.begin(), choice.entries.end(), [](const ServerEntry& e) { return e.pinged; }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ServerChoiceOnline, LiveServersJoinTheAuthoredOnesWithTheirRoundTripFastestFirst) {
    test_support::ScratchFolder folder{"arena-choice"};
    const std::string key = (folder / "machine.key").string();
    test_support::ServedBackend backend(ARENA_BACKEND_BIN, (folder / "backend.db").string(), folder.path().string(),
                                        {"--rate", "0", "--directory-key", PublicKeyOf(key)});
    ASSERT_TRUE(backend.Running());
    backend.SetTime(std::time(nullptr));
    const std::string directory = "http://127.0.0.1:" + std::to_string(backend.Port());
    ServerProcess alpha, beta;
    for (auto [server, name] : {std::pair{&alpha, "Alpha"}, std::pair{&beta, "Beta"}})
        ASSERT_TRUE(server->Start({"--directory", directory, "--receipt-key-file", key, "--server-name", name,
                                   "--region", "test", "--beat-interval-ms", "500"}));
    ASSERT_TRUE(alpha.WaitForLine({"directory-beat", "state=listed"}));
    ASSERT_TRUE(beta.WaitForLine({"directory-beat", "state=listed"}));

    ClientWorld w("choice");
    auto* choice = w.e.CreateObject("Servers")->AddComponent<NetworkServerChoice>();
    FakeWindow window;
    FakeNotice notice;
    choice->window = &window;
    choice->notice = &notice;
    choice->pingTimeoutMs = 700;
    // Authored: one server nobody answers at, and Alpha under its authored name.
    choice->hostConfig = {HostConfig{"Silent", "", {Host{"127.0.0.1", 9}}},
                          HostConfig{"Alpha (authored)", "server:local", {Host{"127.0.0.1", alpha.Port()}}}};
    choice->directoryAddress = directory + "/";
    int shown = 0;
    choice->entriesChanged = [&shown] { ++shown; };
    choice->Open();
    EXPECT_TRUE(window.open);
    EXPECT_EQ(choice->feedback.Text(), "Looking for servers..");
    ASSERT_TRUE(PumpUntilPinged(w, *choice, 8000));

    ASSERT_EQ(choice->entries.size(), 3u);
    EXPECT_EQ(shown, 2) << "once with the live servers, once with the round trips";
    EXPECT_EQ(choice->entries[2].config.country, "Silent");
    EXPECT_EQ(choice->entries[2].pingMs, -1);
    std::vector<std::string> answered{choice->entries[0].config.country, choice->entries[1].config.country};
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::string>{"Alpha (authored)", "Beta"}));
    EXPECT_GE(choice->entries[0].pingMs, 0);
    EXPECT_LE(choice->entries[0].pingMs, choice->entries[1].pingMs);
    for (const ServerEntry& e : choice->entries)
        if (e.config.country == "Beta") {
            EXPECT_TRUE(e.live);
            EXPECT_EQ(e.region, "test");
            EXPECT_EQ(e.players, 0);
            EXPECT_EQ(e.config.hostList.at(0).port, beta.Port());
        }
    ASSERT_EQ(choice->hostConfig.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(choice->hostConfig[i].country, choice->entries[i].config.country) << "the choice follows the list";
    EXPECT_EQ(choice->feedback.Text(), "");

    // The directory gone: the authored servers stay, measured all the same.
    backend.Stop(SIGTERM);
    choice->RefreshServers();
    ASSERT_TRUE([&] {
        for (int i = 0; i < 800; ++i) {
            w.Frame();
            if (choice->entries.size() == 2 && choice->entries[0].pinged) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }());
    EXPECT_EQ(choice->entries[0].config.country, "Alpha (authored)");
    EXPECT_GE(choice->entries[0].pingMs, 0);
    EXPECT_EQ(choice->entries[1].config.country, "Silent");
}

}  // namespace
}  // namespace arena::test
