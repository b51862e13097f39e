// The real arena-server against hostile and broken clients, while well-behaved clients play on;
// also its command line, metrics and shutdown.
#include <enet/enet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "ServerFixture.hpp"
#include "platform/net/Codec.hpp"
#include "protocol/GameWire.hpp"
#include "platform/net/EnetSupport.hpp"

namespace arena::server::test {
namespace {

using engine::net::DisconnectCode;
using engine::net::kSessionView;

// Binding to port 0 lets the kernel pick an unused loopback port, and getsockname overwrites the
// address with the one chosen, still in network byte order, hence the ntohs. The socket is closed
// before returning because the server has to bind that port itself.
std::uint16_t FreeTcpPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

/// The time at the start of a log line ("2027-01-02T15:48:41.484Z ..."), if it has one.
std::optional<std::chrono::system_clock::time_point> LineTime(const std::string& line) {
    std::tm tm{};
    int ms = 0;
    if (std::sscanf(line.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &ms) != 7)
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(timegm(&tm)) + std::chrono::milliseconds(ms);
}

std::string Show(const Values& values) {
    std::string out;
    for (const Value& v : values) out += (out.empty() ? "" : " ") + v.ToString();
    return out;
}

// The trailing space in the search keeps a name from matching where it is only the start of a
// longer one. A missing name gives -1, which is below any count the tests wait for, so an empty
// body simply reads as "not there yet".
long long Metric(const std::string& body, const std::string& name) {
    const auto at = body.find(name + " ");
    return at == std::string::npos ? -1 : std::stoll(body.substr(at + name.size() + 1));
}

// Two players in a room who keep playing while others misbehave. The server keeps its shipped
// peer time-out, so that a loaded machine holding up this process for a moment drops nobody.
class UnderAttack : public ServerFixture {
protected:
    void SetUp() override {
        metricsPort = FreeTcpPort();
        std::vector<std::string> args{"--metrics-port", std::to_string(metricsPort)};
        if (peerTimeoutMs > 0) args.insert(args.end(), {"--peer-timeout-ms", std::to_string(peerTimeoutMs)});
        StartServer(args);
        alice = &LoggedIn("alice");
        bob = &LoggedIn("bob");
        roomId = CreateAndEnter(*alice, RoomRequest{});
        JoinAndEnter(*bob, roomId);
        fa = alice->Respawn();
        fb = bob->Respawn();
        ASSERT_TRUE(fa && fb);
    }

    // The pair still plays: a state and a call of each reach the other.
    void ExpectPairStillPlays() {
        // A fresh x each round, 1 on the first call and 2 on the second, so a state left over from
        // an earlier round cannot satisfy the wait.
        const float x = static_cast<float>(++moves);
        ASSERT_TRUE(alice->SendState(fa, State(x)));
        ASSERT_TRUE(bob->Call(fb, "Flip", {Value(1)}));
        // Baseline for the wait below; flips received in earlier rounds must not count.
        const int flipsBefore = alice->CountCalls("OnFlipNetwork");
        // LatestState is tested before it is dereferenced because bob may not have received a
        // state yet.
        EXPECT_TRUE(WaitAll([&] {
            return bob->LatestState(fa) && bob->LatestState(fa)->values == State(x) &&
                   alice->CountCalls("OnFlipNetwork") > flipsBefore;
        })) << "the well-behaved players were disturbed";
    }

    // A failed connection and any status but 200 both become an empty string, which lets callers
    // poll again instead of handling errors. The request blocks this thread, so no client is
    // serviced while it runs.
    std::string Metrics() {
        httplib::Client http("127.0.0.1", metricsPort);
        auto res = http.Get("/metrics");
        return res && res->status == 200 ? res->body : std::string();
    }

    // Waits (servicing the clients) until the endpoint reports at least least for a counter.
    bool WaitMetric(const std::string& name, long long least) {
        std::string last;
        // Each check fetches a new page, and the last one is kept so that a timeout can show what
        // the server did report.
        const bool ok = WaitAll(
            [&] {
                last = Metrics();
                return Metric(last, name) >= least;
            },
            4000);
        if (!ok) ADD_FAILURE() << name << " stayed below " << least << " in:\n" << last;
        return ok;
    }

    // False covers two cases: the client is still connected after ms, or it was disconnected with
    // another code. The code is read only once Ended has a value.
    bool Kicked(TestClient& c, int ms = 3000) {
        return WaitAll([&] { return c.Ended().has_value(); }, ms) &&
               c.Ended()->code == DisconnectCode::Kicked;
    }

    int peerTimeoutMs = 0;  // 0: the shipped one
    std::uint16_t metricsPort = 0;
    // Borrowed from clients_, which owns each client through a unique_ptr, so these pointers stay
    // valid when a test logs in more clients and the vector grows.
    TestClient* alice = nullptr;
    TestClient* bob = nullptr;
    int roomId = 0;
    ViewId fa = 0;
    ViewId fb = 0;
    int moves = 0;
};

TEST_F(UnderAttack, RandomBytesGetTheSenderDroppedAndCounted) {
    TestClient& mallory = LoggedIn("mallory");
    // The fixed seed sends the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(1);
    for (int i = 0; i < 5; ++i) {
        // The size runs from 1 to 300; it is never 0, because junk[0] is written below.
        std::vector<std::uint8_t> junk(1 + rng() % 300);
        for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        junk[0] = 0xc1;  // never valid MessagePack
        mallory.Net().SendRaw(static_cast<std::uint8_t>(i % 2), junk, true);
    }
    EXPECT_TRUE(Kicked(mallory));
    ExpectPairStillPlays();
    EXPECT_TRUE(WaitMetric("arena_kicked_total", 1));
    EXPECT_TRUE(WaitMetric("arena_dropped_inputs_total", 1));
    // Only alice and bob are left, so the dropped client must have disappeared from the player
    // count too.
    EXPECT_TRUE(WaitAll([&] { return Metric(Metrics(), "arena_players") == 2; })) << Metrics();
}

TEST_F(UnderAttack, WrongAritiesTypesAndSizesAreRefusedAndCounted) {
    TestClient& clumsy = LoggedIn("clumsy");
    struct Bad {
        const char* method;
        Values args;
        const char* kind;
    };
    // The rows cover a wrong type, missing arguments, an overlong text and an unknown method name.
    // Five of the six share one kind, which is why the loop compares counts.
    const std::vector<Bad> bad = {
        {"ConnectRoom", {Value("1"), Value("")}, "kind=bad-arguments"},
        {"ConnectRoom", {Value(1)}, "kind=bad-arguments"},
        {"ServerMessage", {Value(5)}, "kind=bad-arguments"},
        {"ServerMessage", {Value(std::string(500, 'x'))}, "kind=bad-arguments"},
        {"CreateRoom", {Value("only"), Value("three"), Value(1)}, "kind=bad-arguments"},
        {"NoSuchMethod", {}, "kind=unknown-method"},
    };
    for (const Bad& b : bad) {
        // Counted before the call is sent, since a line of the same kind may already be in the log
        // from an earlier row.
        const int before = server_.CountLines({"event=refused", b.kind});
        ASSERT_TRUE(clumsy.Call(kSessionView, b.method, b.args));
        EXPECT_TRUE(WaitAll([&] {
            return server_.CountLines({"event=refused", b.kind}) > before;
        })) << b.method;
    }
    EXPECT_EQ(clumsy.CountCalls("Error") + clumsy.CountCalls("ReceiveMessage"), 0) << "nothing acted on";
    // Keeping at it gets the client dropped.
    for (int i = 0; i < 10 && clumsy.Connected(); ++i) clumsy.Call(kSessionView, "ConnectRoom", {Value("x")});
    EXPECT_TRUE(Kicked(clumsy));
    ExpectPairStillPlays();
    // Six is one per row of the table; the repeated calls afterwards can only raise the counter.
    EXPECT_TRUE(WaitMetric("arena_rejected_calls_total", 6));
}

TEST_F(UnderAttack, CallsOnOtherPlayersObjectsAreRefused) {
    TestClient& eve = LoggedIn("eve");
    JoinAndEnter(eve, roomId);
    // Eve must already see alice's fighter, so that the refusals are about ownership and not about
    // visibility.
    ASSERT_TRUE(WaitAll([&] { return eve.HasObject(fa); }));
    ASSERT_TRUE(eve.Call(fa, "RequestUseItem", {Value(0)}));
    ASSERT_TRUE(eve.Call(fa, "NetworkSpecial", {Value(1.0f), Value(0)}));
    // Refused calls give the other players nothing to wait for. Servicing everyone for 300 ms
    // gives a wrongly relayed call time to arrive before the zero counts are checked.
    PumpAll(300);
    EXPECT_EQ(alice->CountCalls("UseItem"), 0);
    EXPECT_EQ(bob->CountCalls("OnNetworkSpecial"), 0);
    EXPECT_GE(server_.CountLines({"event=refused", "kind=not-owner"}), 2);
    // An outsider cannot reach the room's objects at all.
    TestClient& outsider = LoggedIn("outsider");
    // The outsider has joined no room, so the view id is borrowed from alice and the message is
    // encoded by hand and sent raw.
    outsider.Net().SendRaw(engine::net::kReliableChannel,
                           engine::net::Encode(engine::net::ClientMessage(
                               engine::net::CallMessage{alice->RoomView(), "Death", {Value(1)}})),
                           true);
    EXPECT_TRUE(server_.WaitForLine({"event=refused", "kind=not-visible"}, 2000));
    ExpectPairStillPlays();
}

TEST_F(UnderAttack, FloodsAreCutAndTheFlooderDropped) {
    TestClient& spammer = LoggedIn("spammer");
    // The loop ends early once the server has dropped the client, so fewer than 60 messages may go
    // out.
    for (int i = 0; i < 60 && spammer.Connected(); ++i)
        spammer.Call(kSessionView, "ServerMessage", {Value("spam " + std::to_string(i))});
    EXPECT_TRUE(Kicked(spammer));
    TestClient& listener = LoggedIn("listener");
    listener.PumpFor(100);
    // PlayerGuard lets four chats through at one instant and another after a second, as LogicTest
    // checks, so five allows for a flood that lasts a little over a second.
    EXPECT_LE(server_.CountLines({"event=chat", "where=lobby"}), 5) << "only the burst allowance is relayed";
    EXPECT_TRUE(WaitMetric("arena_rate_limited_total", 10));

    // The second flood comes from inside the room, with calls on the flooder's own fighter, so
    // ownership is no reason to refuse them.
    TestClient& flipper = LoggedIn("flipper");
    JoinAndEnter(flipper, roomId);
    const ViewId f = flipper.Respawn();
    ASSERT_NE(f, 0u);
    for (int i = 0; i < 2000 && flipper.Connected(); ++i)
        flipper.Net().SendCall(f, "Flip", {Value(i % 2 ? 1 : -1)});
    flipper.Pump();
    EXPECT_TRUE(Kicked(flipper));
    // Watched from alice's side, because the removal has to reach the remaining players.
    EXPECT_TRUE(WaitAll([&] { return !alice->HasObject(f); })) << "the dropped player's fighter is removed";
    ExpectPairStillPlays();
}

TEST_F(UnderAttack, GarbageFromAConnectionThatNeverLoggedInClosesIt) {
    engine::net::EnetLibrary lib;
    // A null address makes a host that only connects out: one peer, two channels, and no bandwidth
    // limit in either direction.
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(host, nullptr);
    ENetAddress addr{};
    enet_address_set_host_ip(&addr, "127.0.0.1");
    addr.port = server_.Port();
    // The connect data carries the protocol's magic and version, so what is tested is the junk
    // sent afterwards without a login.
    ENetPeer* peer =
        enet_host_connect(host, &addr, 2, engine::net::kProtocolMagic | engine::net::kProtocolVersion);
    ENetEvent ev;
    bool connected = false, closed = false;
    std::uint32_t closeData = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!closed && std::chrono::steady_clock::now() < until) {
        // Waits up to 10 ms for an event, which also paces the loop.
        if (enet_host_service(host, &ev, 10) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
                const std::uint8_t junk[] = {0x93, 0x02, 0xff, 0xff};
                // ENet takes over the packet once it is queued, so it is not destroyed here,
                // unlike the received packets below.
                enet_peer_send(peer, 0, enet_packet_create(junk, sizeof junk, ENET_PACKET_FLAG_RELIABLE));
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                closed = true;
                // The number the other side passes when it disconnects arrives in the event's
                // data; here it is compared with the Kicked code.
                closeData = ev.data;
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(ev.packet);
            }
        }
        // This loop does not go through WaitAll, so the fixture's clients are serviced by hand. It
        // can last five seconds, far beyond the 1500 ms peer timeout given in SetUp, and alice and
        // bob must still be connected at the end.
        for (auto& c : clients_) c->Pump();
    }
    enet_host_destroy(host);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(closed);
    EXPECT_EQ(closeData, static_cast<std::uint32_t>(DisconnectCode::Kicked));
    ExpectPairStillPlays();
}

// The same pair on a server with a short peer time-out: to see a silent client lost, and for the
// oversize sender (with the shipped 10 s, the pair was at times held up for seconds after that
// kick on a loaded machine; not yet explained).
class UnderAttackShortTimeout : public UnderAttack {
protected:
    void SetUp() override {
        peerTimeoutMs = 1500;
        UnderAttack::SetUp();
    }
};

TEST_F(UnderAttackShortTimeout, AnOversizeMessageGetsItsSenderKickedOnceAndCountedOnce) {
    TestClient& big = LoggedIn("big");
    const std::string playerField = "player=" + std::to_string(big.Id());
    // Over the 8192-byte limit: the transport would drop its pieces without acknowledging them.
    const std::vector<std::uint8_t> oversize(9000, 0x90);
    ASSERT_TRUE(big.Net().SendRaw(engine::net::kReliableChannel, oversize, true));
    // Then a stream of junk that arrives after the kick.
    for (int i = 0; i < 200; ++i) big.Net().SendRaw(engine::net::kStateChannel, {0xc1}, false);
    EXPECT_TRUE(Kicked(big)) << "kicked, not timed out";
    EXPECT_TRUE(server_.WaitForLine({"event=refused", playerField, "over the limit of 8192"}, 2000));
    EXPECT_TRUE(WaitMetric("arena_kicked_total", 1));
    PumpAll(300);
    EXPECT_EQ(Metric(Metrics(), "arena_kicked_total"), 1) << "one client, one kick";
    EXPECT_LE(server_.CountLines({"event=refused", playerField}), 10) << "refusal lines stop with the kick";
    ExpectPairStillPlays();
}

TEST_F(UnderAttackShortTimeout, ASilentClientIsLostAfterTheWholePeerTimeout) {
    TestClient& gone = LoggedIn("gone");
    const std::string playerField = "player=" + std::to_string(gone.Id());
    gone.Abandon();
    const auto abandoned = std::chrono::system_clock::now();
    ASSERT_TRUE(WaitAll([&] { return server_.CountLines({"event=logout", playerField}) > 0; }, 4000));
    // Timed by the server's own line, so that this test being held up by a loaded machine
    // after the loss does not count.
    std::optional<std::chrono::system_clock::time_point> at;
    for (const std::string& line : server_.Lines())
        if (line.find("event=logout") != std::string::npos && line.find(playerField) != std::string::npos)
            at = LineTime(line);
    ASSERT_TRUE(at.has_value()) << "the logout line has no time";
    const auto lost = *at - abandoned;
    // Lost once the oldest unanswered keep-alive is 1.5 s old (they go out every half second).
    EXPECT_GE(lost, std::chrono::milliseconds(1400)) << "the time-out is 1.5 s, not half of it";
    EXPECT_LE(lost, std::chrono::milliseconds(2600));
    ExpectPairStillPlays();
}

TEST_F(ServerFixture, LoginsRefusedByTheHostAreLogged) {
    const std::string passwordFile = ::testing::TempDir() + "arena-password-" + std::to_string(::getpid());
    {
        std::ofstream out(passwordFile);
        out << "door\n";
    }
    ::chmod(passwordFile.c_str(), 0600);
    StartServer({"--max-players", "1", "--password-file", passwordFile});
    LoginData right;
    right.password = "door";
    LoggedIn("first", right);
    TestClient& wrong = NewClient("wrong");
    LoginData bad;
    bad.password = "window";
    EXPECT_FALSE(wrong.Login("127.0.0.1", server_.Port(), bad));
    EXPECT_TRUE(server_.WaitForLine({"event=login-refused", "code=3", "wrong connection password"}, 2000));
    TestClient& late = NewClient("late");
    EXPECT_FALSE(late.Login("127.0.0.1", server_.Port(), right));
    EXPECT_TRUE(server_.WaitForLine({"event=login-refused", "code=2", "the server is full"}, 2000));
    std::remove(passwordFile.c_str());
}

TEST_F(ServerFixture, AClientOfAnotherBuildIsToldAtLoginThatItsCallTableDiffers) {
    // Every name of the game's list has a number of its own, and each travels in one byte.
    const engine::net::CallNames game(arena::wire::kCallNames);
    for (std::size_t i = 0; i < arena::wire::kCallNames.size(); ++i)
        EXPECT_EQ(game.Id(arena::wire::kCallNames[i]), i + 1) << arena::wire::kCallNames[i] << " is listed twice";
    EXPECT_LE(arena::wire::kCallNames.size(), 127u);
    StartServer();
    // The game's calls with one name more at the end, as a newer build would have them.
    std::vector<std::string_view> newer(arena::wire::kCallNames.begin(), arena::wire::kCallNames.end());
    newer.push_back("SomethingNew");
    engine::net::ClientOptions options;
    options.callNames = engine::net::CallNames(newer);
    TestClient& other = NewClient("other-build", options);
    EXPECT_FALSE(other.Login("127.0.0.1", server_.Port(), LoginData{}));
    ASSERT_TRUE(other.Failed().has_value());
    EXPECT_EQ(other.Failed()->code, engine::net::FailCode::VersionMismatch);
    EXPECT_NE(other.Failed()->text.find("remote-call table"), std::string::npos) << other.Failed()->text;
    EXPECT_TRUE(server_.WaitForLine({"event=login-refused", "code=4", "remote-call table"}, 2000));
    // The same build logs in and is served.
    LoggedIn("same-build");
}

TEST_F(UnderAttack, BrokenFighterRecordsSpawnNothing) {
    TestClient& odd = LoggedIn("odd");
    JoinAndEnter(odd, roomId);
    // One fault per row: text that is not JSON, a transformation out of range, an unknown upgrade
    // type, and a last argument of 5000 beside two valid records.
    const std::vector<Values> broken = {
        {Value("not json"), Value("[]"), Value(0), Value(0)},
        {Value(R"({"data":"00","characterTransformation":99,"characterSkin":0,"nicknameColor":0})"),
         Value("[]"), Value(0), Value(0)},
        {Value(R"({"data":"00","characterTransformation":0,"characterSkin":0,"nicknameColor":0})"),
         Value(R"([{"Type":42,"Value":1}])"), Value(0), Value(0)},
        {Value(R"({"data":"00","characterTransformation":0,"characterSkin":0,"nicknameColor":0})"),
         Value("[]"), Value(0), Value(5000)},
    };
    for (const Values& args : broken) ASSERT_TRUE(odd.Call(odd.RoomView(), "RespawPlayer", args));
    PumpAll(300);
    EXPECT_EQ(odd.Fighter(), 0u);
    EXPECT_EQ(server_.CountLines({"event=spawn", "player=" + std::to_string(odd.Id())}), 0);
    EXPECT_GE(server_.CountLines({"event=refused", "kind=bad-request"}), 4);
    // Also shows that four refused records did not cost the client its connection.
    EXPECT_NE(odd.Respawn(), 0u) << "a proper record still works";
}

// A custom room takes only compiled records the customisation catalogue allows; every other one is
// refused with "#09" and spawns nothing, while a proper one reaches the room in canonical form.
TEST_F(ServerFixture, CustomRoomsRefuseRecordsTheCatalogueDoesNotAllow) {
    StartServer();
    TestClient& host = LoggedIn("host");
    RoomRequest custom;
    custom.gameType = "C";
    const int room = CreateAndEnter(host, custom);
    auto record = [](const std::string& slots, const std::string& techniques) {
        nlohmann::json j;
        j["CustomizeData"] = slots;
        j["TechniqueData"] = techniques;
        return j.dump();
    };
    const std::string good = record(R"([{"Type":0,"Layer":1,"itemId":3,"itemColor":11}])",
                                    R"([{"techniqueId":7,"techniqueColor":0}])");
    const struct {
        const char* what;
        std::string data;
    } hostile[] = {
        {"a character id", "00"},
        {"not JSON", "{broken"},
        {"list text not a list", record("{}", "[]")},
        {"unknown item", record(R"([{"Type":0,"Layer":0,"itemId":99,"itemColor":0}])", "[]")},
        {"unknown slot", record(R"([{"Type":2,"Layer":0,"itemId":0,"itemColor":0}])", "[]")},
        {"slot twice", record(R"([{"Type":1,"Layer":0,"itemId":0,"itemColor":0},{"Type":1,"Layer":0,"itemId":1,"itemColor":0}])", "[]")},
        {"colour past the list", record(R"([{"Type":0,"Layer":0,"itemId":0,"itemColor":12}])", "[]")},
        {"negative colour", record(R"([{"Type":0,"Layer":0,"itemId":0,"itemColor":-1}])", "[]")},
        {"unknown technique", record("[]", R"([{"techniqueId":8,"techniqueColor":0}])")},
        {"too many techniques", record("[]", R"([{"techniqueId":0},{"techniqueId":1},{"techniqueId":2},{"techniqueId":3}])")},
        {"huge id", record(R"([{"Type":0,"Layer":0,"itemId":99999999999,"itemColor":0}])", "[]")},
        {"too many slot entries", record(std::string("[") + std::string(40, ' ') + "{},{},{},{},{}]", "[]")},
    };
    const std::string upgrades = R"([{"Type":0,"Value":1.0}])";
    auto fighterRecord = [](const std::string& data) {
        nlohmann::ordered_json j;
        j["data"] = data;
        j["characterTransformation"] = 0;
        j["characterSkin"] = 0;
        j["nicknameColor"] = 0;
        return j.dump();
    };
    // A few cases per client, so that no client collects enough strikes to be dropped.
    std::vector<TestClient*> odd;
    for (size_t i = 0; i < std::size(hostile); ++i) {
        if (i % 4 == 0) {
            odd.push_back(&LoggedIn("odd" + std::to_string(i / 4)));
            JoinAndEnter(*odd.back(), room);
        }
        TestClient& c = *odd.back();
        c.ClearCalls();
        ASSERT_TRUE(c.Call(c.RoomView(), "RespawPlayer",
                           {Value(fighterRecord(hostile[i].data)), Value(upgrades), Value(0), Value(0)}));
        auto error = c.WaitCall("Error", 2000, kSessionView);
        ASSERT_TRUE(error) << hostile[i].what;
        EXPECT_EQ(error->args[0].AsString(), "#09") << hostile[i].what;
    }
    for (TestClient* c : odd) {
        EXPECT_EQ(c->Fighter(), 0u);
        EXPECT_EQ(server_.CountLines({"event=spawn", "player=" + std::to_string(c->Id())}), 0);
    }
    TestClient& player = *odd.front();
    EXPECT_TRUE(server_.WaitForLine({"event=refused", "custom fighter: slot 0/0: unknown item 99"}, 2000));

    ASSERT_TRUE(player.Call(player.RoomView(), "RespawPlayer",
                            {Value(fighterRecord(good)), Value(upgrades), Value(0), Value(0)}));
    ASSERT_TRUE(player.WaitFor([&] { return player.Fighter() != 0; }, 3000));
    const ViewId fighter = player.Fighter();
    ASSERT_TRUE(host.WaitFor([&] { return host.HasObject(fighter); }, 3000));
    const auto relayed = nlohmann::json::parse(host.Objects().at(fighter).initialData[3].AsString());
    EXPECT_EQ(relayed["data"].get<std::string>(), good) << "the room gets the record in canonical form";

    // Outside a custom room a compiled record is no fighter either.
    TestClient& plain = LoggedIn("plain");
    CreateAndEnter(plain, RoomRequest{});
    ASSERT_TRUE(plain.Call(plain.RoomView(), "RespawPlayer", {Value(fighterRecord(good)), Value(upgrades), Value(0), Value(0)}));
    EXPECT_TRUE(plain.WaitCall("Error", 2000, kSessionView));
    EXPECT_EQ(plain.Fighter(), 0u);
    EXPECT_NE(plain.Respawn(), 0u);
}

TEST_F(UnderAttack, RecordsBeyondWhatTheGameHasSpawnNothing) {
    TestClient& greedy = LoggedIn("greedy");
    JoinAndEnter(greedy, roomId);
    const std::string plain = testclient::FighterRecordText("00", 0);
    struct Case {
        std::string fighter, upgrades;
    };
    // Kept under the strike limit: each refusal weighs 1.
    const std::vector<Case> cases = {
        {plain, R"([{"Type":0,"Value":1000000}])"},                  // a level no step list has
        {plain, R"([{"Type":0,"Value":1},{"Type":0,"Value":1}])"},   // the same upgrade twice
        {plain, R"([{"Type":2,"Value":6}])"},                        // one past the last step
        {plain, R"([{"Type":0,"Value":1.5}])"},                      // half a step
        {testclient::FighterRecordText("zz", 0), "[]"},              // a character the game lacks
        {testclient::FighterRecordText("01", 2), "[]"},              // a form the character lacks
        {testclient::FighterRecordText("00", 0, 3), "[]"},           // a skin the character lacks
    };
    for (const Case& c : cases)
        ASSERT_TRUE(greedy.Call(greedy.RoomView(), "RespawPlayer", {Value(c.fighter), Value(c.upgrades), Value(0), Value(0)}));
    PumpAll(300);
    EXPECT_EQ(greedy.Fighter(), 0u);
    EXPECT_EQ(server_.CountLines({"event=spawn", "player=" + std::to_string(greedy.Id())}), 0);
    EXPECT_TRUE(greedy.Connected());
    // The most a player can own is accepted.
    ASSERT_TRUE(greedy.Call(greedy.RoomView(), "RespawPlayer",
                            {Value(testclient::FighterRecordText("01", 1, 1)),
                             Value(R"([{"Type":0,"Value":7},{"Type":2,"Value":5.0}])"), Value(0), Value(0)}));
    ASSERT_TRUE(WaitAll([&] { return greedy.Fighter() != 0 && bob->HasObject(greedy.Fighter()); }));
    EXPECT_EQ(bob->Objects().count(greedy.Fighter()) ? bob->Objects().at(greedy.Fighter()).initialData[4].AsString()
                                                      : std::string(),
              R"([{"Type":0,"Value":7},{"Type":2,"Value":5.0}])");
    ExpectPairStillPlays();
}

TEST_F(UnderAttack, CastsBeyondTheRulesAreNotRelayed) {
    // A slot the commands cannot name, energy below nothing: refused.
    ASSERT_TRUE(alice->Call(fa, "NetworkSpecial", {Value(5.0f), Value(3)}));
    ASSERT_TRUE(alice->Call(fa, "NetworkSpecial", {Value(-1.0f), Value(0)}));
    ASSERT_TRUE(alice->Call(fa, "ExternalEnergy", {Value(400.0f)}));
    PumpAll(200);
    EXPECT_EQ(bob->CountCalls("OnNetworkSpecial"), 0);
    // Twenty casts at once: no more than a burst of a dozen goes on.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(alice->Call(fa, "NetworkSpecial", {Value(5.0f), Value(i % 3)}));
    PumpAll(300);
    EXPECT_LE(bob->CountCalls("OnNetworkSpecial"), 13);
    EXPECT_GE(bob->CountCalls("OnNetworkSpecial"), 10);
    EXPECT_GE(server_.CountLines({"event=refused", "kind=flood"}), 5);
    EXPECT_TRUE(alice->Connected());
    ExpectPairStillPlays();
}

TEST_F(UnderAttack, FighterStatesBeyondTheRulesAreBoundedOrRefused) {
    // Map 0 spans x −12…12 and y −9…6.5 (walls, ledges, kill zones); a state may reach 30 beyond
    // its sides and bottom and 1000 above it, and speeds of 100 a second. The states go out as
    // the compact slots a modified client can fill with anything: vectors in 1/100 units.
    // (Non-finite numbers never get this far: the message does not decode, and ends the connection.)
    const auto slots = [](std::array<int, 6> v, std::string anim, float life) {
        Values out;
        for (int c : v) out.emplace_back(c);
        out.emplace_back(std::move(anim));
        out.emplace_back(life);
        return out;
    };
    const auto fighter = [](Vec3 p, Vec3 v, std::string anim, float life) {
        return Values{Value(p), Value(v), Value(std::move(anim)), Value(life)};
    };
    const auto send = [&](const Values& s) {
        const auto now = static_cast<std::int64_t>(alice->Net().NetworkTime() * 1000.0);
        return alice->Net().SendRaw(
            1, engine::net::Encode(engine::net::ClientMessage(engine::net::SlotStateMessage{fa, now, s, {}})), false);
    };
    constexpr int kFar = 400'000'000;  // four million units
    enum Outcome { kKept, kBounded, kRefused };
    struct Case {
        const char* what;
        Values sent;
        Outcome outcome;
        Values relayed;  // what the others see (refused: the last good state stays)
    };
    const std::vector<Case> cases = {
        {"far right", slots({kFar, 100, 0, 0, 0, 0}, "R", 1), kBounded, fighter({42, 1, 0}, {}, "R", 1)},
        {"far down left", slots({-kFar, -kFar, 0, 0, 0, 0}, "R", 1), kBounded, fighter({-42, -39, 0}, {}, "R", 1)},
        {"far up", slots({300, kFar, 0, 0, 0, 0}, "R", 1), kBounded, fighter({3, 1006.5f, 0}, {}, "R", 1)},
        {"off the plane", slots({400, 100, 5000, 0, 0, 0}, "R", 1), kBounded, fighter({4, 1, 0}, {}, "R", 1)},
        {"too fast", slots({500, 100, 0, 50000, -kFar, 300}, "R", 1), kBounded,
         fighter({5, 1, 0}, {100, -100, 0}, "R", 1)},
        {"over full life", slots({600, 100, 0, 0, 0, 0}, "R", 7), kBounded, fighter({6, 1, 0}, {}, "R", 1)},
        {"below no life", slots({600, 100, 0, 0, 0, 0}, "R", -3), kBounded, fighter({6, 1, 0}, {}, "R", 0)},
        {"right at every bound", slots({-4200, 100650, 0, 10000, -10000, 0}, std::string(16, 'A'), 0), kKept,
         fighter({-42, 1006.5f, 0}, {100, -100, 0}, std::string(16, 'A'), 0)},
        {"animation a byte too long", slots({700, 100, 0, 0, 0, 0}, std::string(17, 'A'), 1), kRefused, {}},
        {"animation far too long", slots({700, 100, 0, 0, 0, 0}, std::string(60, 'A'), 1), kRefused, {}},
    };
    int bounded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good state first, so that a refused one has something to leave in place.
        ++moves;
        const Values good = fighter({static_cast<float>(moves), 0, 0}, {}, "R", 1);
        ASSERT_TRUE(send(slots({100 * moves, 0, 0, 0, 0, 0}, "R", 1)));
        ASSERT_TRUE(WaitAll([&] { return bob->LatestState(fa) && bob->LatestState(fa)->values == good; }));
        const int refusedBefore = server_.CountLines({"event=refused", "kind=bad-request", "fighter state"});
        ASSERT_TRUE(send(c.sent));
        if (c.outcome != kRefused) {
            if (c.outcome == kBounded) ++bounded;
            EXPECT_TRUE(WaitAll([&] { return bob->LatestState(fa)->values == c.relayed; }))
                << "relayed as " << Show(bob->LatestState(fa)->values);
        } else {
            EXPECT_TRUE(WaitAll([&] {
                return server_.CountLines({"event=refused", "kind=bad-request", "fighter state"}) > refusedBefore;
            }));
            PumpAll(150);  // three ticks: nothing of it reaches bob
            EXPECT_EQ(bob->LatestState(fa)->values, good);
        }
    }
    EXPECT_TRUE(WaitMetric("arena_states_bounded_total", bounded));
    EXPECT_GE(server_.CountLines({"event=state-bounded", "player="}), 1);
    EXPECT_TRUE(alice->Connected()) << "a bounded state is no strike, two refused ones are no kick";
    ExpectPairStillPlays();
}

TEST_F(UnderAttack, AnHonestFighterAtFullTiltIsNeitherBoundedNorRefused) {
    // Across the whole map at a run, up in a long flight, down through a kill zone, life running
    // out: every state reaches the others as it was sent.
    std::vector<Values> path;
    for (int i = 0; i <= 8; ++i) path.push_back(State(-12.0f + 3.0f * i, 0.4f, "R", 1.0f - 0.1f * i));
    for (float y : {6.5f, 40.0f, 300.0f, -2.5f, -9.0f, -20.0f})
        path.push_back({Value(Vec3{11.5f, y, 0}), Value(Vec3{-30, y > 0 ? 40.0f : -60.0f, 0}), Value("FLY"),
                        Value(0.0f)});
    for (const Values& s : path) {
        ASSERT_TRUE(alice->SendState(fa, s));
        EXPECT_TRUE(WaitAll([&] { return bob->LatestState(fa) && bob->LatestState(fa)->values == s; }))
            << Show(s);
    }
    PumpAll(100);
    EXPECT_EQ(server_.CountLines({"event=state-bounded"}), 0);
    EXPECT_EQ(server_.CountLines({"event=refused"}), 0);
    EXPECT_EQ(Metric(Metrics(), "arena_states_bounded_total"), 0);
    EXPECT_TRUE(alice->Connected());
}

TEST_F(ServerFixture, StatsLinesAppearAtTheInterval) {
    StartServer({"--stats-interval", "0.2"});
    LoggedIn("a");
    // Lines written before the login may show no players, so the wait runs until a later one, at
    // five a second, counts the client.
    EXPECT_TRUE(server_.WaitForLine({"event=stats", "players=1", "dropped_inputs="}, 3000));
}

TEST_F(ServerFixture, StopsCleanlyOnSigtermAndTellsTheClients) {
    StartServer();
    TestClient& a = LoggedIn("a");
    TestClient& b = LoggedIn("b");
    ASSERT_TRUE(a.CreateRoom(RoomRequest{}).ok);
    // Keep servicing the clients while the server says goodbye.
    std::atomic<int> code{-2};
    // Stop returns the exit code, so it has to wait for the process to end. It runs on its own
    // thread so that this one can go on servicing the clients, which need that to receive the
    // goodbye.
    std::thread stopper([&] { code = server_.Stop(SIGTERM); });
    WaitAll([&] { return a.Ended().has_value() && b.Ended().has_value(); }, 5000);
    // Joined before code is read and before the fixture's teardown touches the same server object.
    stopper.join();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(a.Ended());
    EXPECT_EQ(a.Ended()->code, DisconnectCode::ServerShutdown);
    EXPECT_EQ(server_.CountLines({"event=stopped"}), 1);
    EXPECT_EQ(server_.CountLines({"event=stats"}), 1) << "final counters are printed";
}

TEST(ServerCommandLine, HelpVersionAndBadArguments) {
    std::string out;
    EXPECT_EQ(ServerProcess::RunToEnd({"--help"}, &out), 0);
    EXPECT_NE(out.find("Usage: arena-server"), std::string::npos);
    EXPECT_NE(out.find("--max-rooms"), std::string::npos);
    EXPECT_EQ(ServerProcess::RunToEnd({"--version"}, &out), 0);
    EXPECT_NE(out.find("protocol " + std::to_string(engine::net::kProtocolVersion)), std::string::npos);
    EXPECT_NE(out.find("call table "), std::string::npos) << out;
    EXPECT_EQ(ServerProcess::RunToEnd({"--no-such-option"}, &out), 2);
    EXPECT_EQ(ServerProcess::RunToEnd({"--port", "70000"}, &out), 2);
    EXPECT_EQ(ServerProcess::RunToEnd({"--max-players"}, &out), 2);
    // A configured key is never silently ignored.
    EXPECT_EQ(ServerProcess::RunToEnd({"--ticket-key", "00ff"}, &out), 2);
    EXPECT_NE(out.find("ticket"), std::string::npos);
}

}  // namespace
}  // namespace arena::server::test
