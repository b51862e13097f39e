// The server choice with a real web backend's directory and real game servers: the live servers
// join the authored ones, each with its measured round trip, fastest first; without the
// directory the authored ones are still there.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "NetworkTestSupport.hpp"
#include "TestDatabase.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/Log.hpp"
#include "ScratchFolder.hpp"
#include "ServedBackend.hpp"
#include "ServerProcess.hpp"
#include "network/NetworkServerChoice.hpp"

namespace arena::test {
namespace {

using arena::server::test::ServerProcess;

// Runs the server program once just to print the public key that belongs to the key file. The
// backend is started with this key and the game servers with the file itself, so both sides of the
// directory use one key pair. The line end is stripped because the result is passed on as a
// command-line argument.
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
        // The check for an empty list is needed because all_of is true for no elements. An entry
        // counts as measured once its ping is over, answered or not: a silent server ends with
        // pinged set and a time of -1.
        if (!choice.entries.empty() &&
            std::all_of(choice.entries.begin(), choice.entries.end(), [](const ServerEntry& e) { return e.pinged; }))
            return true;
        // Backend, servers and pings run in real time, so the loop gives them some between frames
        // instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ServerChoiceOnline, LiveServersJoinTheAuthoredOnesWithTheirRoundTripFastestFirst) {
    // Declared first, so it is destroyed last, after the processes that keep their files in it.
    test_support::ScratchFolder folder{"arena-choice"};
    const std::string key = (folder / "machine.key").string();
    test_support::ServedBackend backend(ARENA_BACKEND_BIN, (folder / "backend.db").string(), folder.path().string(),
                                        {"--rate", "0", "--directory-key", PublicKeyOf(key)});
    ASSERT_TRUE(backend.Running());
    // The backend runs on a clock set by the test. It starts at the real time because the servers
    // stamp their beats with the real time.
    backend.SetTime(std::time(nullptr));
    const std::string directory = "http://127.0.0.1:" + std::to_string(backend.Port());
    ServerProcess alpha, beta;
    // Both servers sign with the same key file and differ in name only, apart from the port each
    // one gets.
    for (auto [server, name] : {std::pair{&alpha, "Alpha"}, std::pair{&beta, "Beta"}})
        ASSERT_TRUE(server->Start({"--directory", directory, "--receipt-key-file", key, "--server-name", name,
                                   "--region", "test", "--beat-interval-ms", "500"}));
    // Opening the choice before both servers are listed could fetch a shorter list and make the
    // counts below depend on timing.
    ASSERT_TRUE(alpha.WaitForLine({"directory-beat", "state=listed"}));
    ASSERT_TRUE(beta.WaitForLine({"directory-beat", "state=listed"}));

    ClientWorld w("choice");
    auto* choice = w.e.CreateObject("Servers")->AddComponent<NetworkServerChoice>();
    FakeWindow window;
    FakeNotice notice;
    choice->window = &window;
    choice->notice = &notice;
    // The silent server costs its full timeout, so 700 ms keeps the measuring far below the 8000
    // ms allowed further down.
    choice->pingTimeoutMs = 700;
    // Authored: one server nobody answers at, and Alpha under its authored name.
    choice->hostConfig = {HostConfig{"Silent", "", {Host{"127.0.0.1", 9}}},
                          HostConfig{"Alpha (authored)", "server:local", {Host{"127.0.0.1", alpha.Port()}}}};
    // The trailing slash is deliberate: an address with one has to work as well as the plain form
    // used in the other test.
    choice->directoryAddress = directory + "/";
    int shown = 0;
    // Set before Open(), so that the first change of the list is counted too.
    choice->entriesChanged = [&shown] { ++shown; };
    choice->Open();
    EXPECT_TRUE(window.open);
    // Checked before any frame has run, so the hint is there from the moment the window opens.
    EXPECT_EQ(choice->feedback.Text(), "Looking for servers..");
    ASSERT_TRUE(PumpUntilPinged(w, *choice, 8000));

    // Two authored and two live servers make three entries, not four: Alpha is in both lists with
    // the same address and port, so it appears once and keeps its authored name.
    ASSERT_EQ(choice->entries.size(), 3u);
    EXPECT_EQ(shown, 2) << "once with the live servers, once with the round trips";
    EXPECT_EQ(choice->entries[2].config.country, "Silent");
    // -1 stands for no answer. Such an entry goes to the end, although -1 is smaller than each
    // real round trip.
    EXPECT_EQ(choice->entries[2].pingMs, -1);
    // Which of the two local servers answers faster varies from run to run, so the names are
    // sorted and compared as a set, and the times are checked separately.
    std::vector<std::string> answered{choice->entries[0].config.country, choice->entries[1].config.country};
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::string>{"Alpha (authored)", "Beta"}));
    EXPECT_GE(choice->entries[0].pingMs, 0);
    EXPECT_LE(choice->entries[0].pingMs, choice->entries[1].pingMs);
    for (const ServerEntry& e : choice->entries)
        if (e.config.country == "Beta") {
            // Beta was never authored, so its region, player count and port can only have come
            // from the directory.
            EXPECT_TRUE(e.live);
            EXPECT_EQ(e.region, "test");
            EXPECT_EQ(e.players, 0);
            EXPECT_EQ(e.config.hostList.at(0).port, beta.Port());
        }
    // hostConfig started with two servers and now has three in the same order as the entries. An
    // index into the shown list therefore means the same server in both.
    ASSERT_EQ(choice->hostConfig.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(choice->hostConfig[i].country, choice->entries[i].config.country) << "the choice follows the list";
    EXPECT_EQ(choice->feedback.Text(), "");

    // The directory gone: the authored servers stay, measured all the same.
    backend.Stop(SIGTERM);
    choice->RefreshServers();
    // Waits for exactly two entries rather than using PumpUntilPinged, because the three old
    // entries are already measured and could satisfy that at once. 800 rounds of 10 ms allow at
    // least 8 seconds.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 800; ++i) {
            w.Frame();
            if (choice->entries.size() == 2 && choice->entries[0].pinged) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }());
    // Beta is gone because it was known only through the directory. Alpha is still running and
    // answers, so it comes before the silent server.
    EXPECT_EQ(choice->entries[0].config.country, "Alpha (authored)");
    EXPECT_GE(choice->entries[0].pingMs, 0);
    EXPECT_EQ(choice->entries[1].config.country, "Silent");
}

// Lets the system choose a port: the socket is bound to port 0 on loopback, the number it got is
// read back, and the socket is closed so that another process can bind to it.
int FreeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialising leaves sin_port at 0, which is what asks for a free port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // getsockname reads this as the size of the buffer and overwrites it, so it must be set before
    // the call.
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    // The port is held in network byte order and has to be turned round before it is used as a
    // number.
    return ntohs(a.sin_port);
}

/// The shipped nginx front over several backends, on a loopback port; stopped when it goes.
class NginxFront {
public:
    // Takes the deployed configuration, swaps in the test's own port and backends, starts nginx on
    // it and waits until it answers. A failure at any step doesn't throw but leaves Up() false, so
    // callers check that first.
    NginxFront(const std::string& folder, const std::vector<int>& backendPorts) {
        std::ifstream shipped(std::string(ARENA_SOURCE_DIR) + "/deploy/nginx/arena-backend.conf");
        std::stringstream text;
        text << shipped.rdbuf();
        std::string conf = text.str();
        port_ = FreeTcpPort();
        std::string upstream;
        for (int p : backendPorts) upstream += "server 127.0.0.1:" + std::to_string(p) + ";\n    ";
        for (auto [from, to] : {std::pair<std::string, std::string>{"listen 80;", "listen 127.0.0.1:" + std::to_string(port_) + ";"},
                                {"server 127.0.0.1:8080;", upstream}}) {
            const std::size_t at = conf.find(from);
            // If the shipped file no longer contains the expected text, nothing is started: pid_
            // stays at -1 and Up() stays false.
            if (at == std::string::npos) return;
            conf.replace(at, from.size(), to);
        }
        // This also creates the folder itself, which must exist before the two files below are
        // written, since ofstream doesn't create directories.
        std::filesystem::create_directories(folder + "/logs");
        std::ofstream(folder + "/arena-backend.conf") << conf;
        // The shipped file is only a part meant to be included, so this adds the surrounding main
        // configuration. The pid file and error log go into the test's folder, away from any nginx
        // already on the machine.
        std::ofstream(folder + "/nginx.conf") << "worker_processes 1;\npid " << folder << "/nginx.pid;\nerror_log "
                                              << folder << "/error.log;\nevents { worker_connections 256; }\n"
                                              << "http {\n  access_log off;\n  include " << folder
                                              << "/arena-backend.conf;\n}\n";
        // Nginx is started with "daemon off", so it remains this child process and pid_ is the one
        // to signal and wait for. In the child, execl returns only on failure, and _exit then ends
        // it without running the test program's own cleanup.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(kNginx, kNginx, "-p", folder.c_str(), "-c", (folder + "/nginx.conf").c_str(), "-g", "daemon off;",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        httplib::Client probe("127.0.0.1", port_);
        // Up to 100 tries with 50 ms between them, so about five seconds. The request goes through
        // the front, so a 200 shows that the rewritten configuration was accepted.
        for (int i = 0; i < 100; ++i) {
            if (auto r = probe.Get("/health"); r && r->status == 200) {
                up_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~NginxFront() {
        // The test on pid_ matters: kill with -1 would signal each process this user may signal.
        // Waiting afterwards makes sure nginx is gone before its folder and backends are removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Up() const { return up_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    static constexpr const char* kNginx = "/usr/sbin/nginx";

private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool up_ = false;
};

/// Three game servers, two backends on one database behind nginx, two clients: each client picks
/// the fastest server; one server is killed, leaves both backends' lists, and its player, told
/// the connection is gone, joins another.
TEST(ServerChoiceOnline, ClientsSpreadOverTheDirectoryAndMoveOnWhenTheirServerDies) {
    if (::access(NginxFront::kNginx, X_OK) != 0) GTEST_SKIP() << "nginx is not installed";
    // The database engine depends on the environment variable alone: PostgreSQL when it is set,
    // SQLite otherwise.
    const char* engine = std::getenv(arena::backend::testing::kPgUrlEnv) ? "postgresql" : "sqlite";
    // Database, backends, front, servers and players are declared in order of dependence. They are
    // destroyed in reverse, so each one stops before the things it relies on.
    auto db = arena::backend::testing::TestDatabase::Create(engine);
    ASSERT_TRUE(db);
    const std::string key = db->Folder() + "/machine.key";
    const std::string serverKey = PublicKeyOf(key);
    std::vector<std::unique_ptr<test_support::ServedBackend>> backends;
    std::vector<int> ports;
    for (int i = 0; i < 2; ++i) {
        const std::string folder = db->Folder() + "/backend" + std::to_string(i);
        std::filesystem::create_directories(folder);
        // Both backends get the same database address and the same public key but a folder each. A
        // beat accepted by one is therefore visible through the other.
        backends.push_back(std::make_unique<test_support::ServedBackend>(
            ARENA_BACKEND_BIN, db->Url(), folder,
            std::vector<std::string>{"--rate", "0", "--connections-per-address", "0", "--directory-key", serverKey}));
        ASSERT_TRUE(backends.back()->Running());
        backends.back()->SetTime(std::time(nullptr));
        ports.push_back(backends.back()->Port());
    }
    // The front can only be written once the backends have their ports.
    NginxFront front(db->Folder() + "/nginx", ports);
    ASSERT_TRUE(front.Up());

    ServerProcess servers[3];
    const char* names[] = {"One", "Two", "Three"};
    // The servers know the front's address only, so either backend may receive a given beat.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(servers[i].Start({"--directory", front.Url(), "--receipt-key-file", key, "--server-name", names[i],
                                      "--beat-interval-ms", "500"}));
    for (auto& s : servers) ASSERT_TRUE(s.WaitForLine({"directory-beat", "state=listed"}));

    // Short enough to see the dead server within seconds, long enough that this process being
    // held up for a second or two by a loaded machine (while connecting, say) loses nothing.
    engine::net::ClientOptions quick;
    quick.peerTimeoutMs = 3000;
    struct Player {
        std::unique_ptr<ClientWorld> world;
        NetworkServerChoice* choice = nullptr;
        FakeWindow window;
        FakeNotice notice;
        int shown = 0;
    };
    Player players[2];
    // Refreshes the list, joins the first server and returns its port, or -1 on failure. It
    // reports through ADD_FAILURE because the ASSERT macros return void and can't be used in a
    // lambda that returns a number.
    const auto pick = [&](Player& p, std::size_t expected) {
        // A refresh shows the list twice: with the live servers, then with their round trips.
        const int before = p.shown;
        // The count is taken before the refresh, so changes from an earlier call don't end the
        // wait. If shown was 2, the loop runs until it reaches 4.
        p.choice->RefreshServers();
        for (int i = 0; i < 800 && p.shown < before + 2; ++i) {
            p.world->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (p.shown < before + 2 || p.choice->entries.size() != expected) {
            ADD_FAILURE() << "listed " << p.choice->entries.size() << " servers, expected " << expected;
            return -1;
        }
        // Checks the order, fastest first. It also fails when a silent server follows one that
        // answered: times of 3, 5 and -1 stop at 5 > -1.
        for (std::size_t i = 1; i < p.choice->entries.size(); ++i)
            if (p.choice->entries[i - 1].pingMs > p.choice->entries[i].pingMs) return -1;
        p.choice->ChooseServer(0);  // the fastest
        for (int i = 0; i < 500 && !p.world->client->IsConnected(); ++i) {
            p.world->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!p.world->client->IsConnected()) ADD_FAILURE() << "no connection: " << p.choice->feedback.Text();
        // The port identifies the server from here on, since all three run on the same address.
        return p.world->client->IsConnected() ? p.choice->entries[0].config.hostList[0].port : -1;
    };
    int onPort[2];
    for (int i = 0; i < 2; ++i) {
        Player& p = players[i];
        p.world = std::make_unique<ClientWorld>("player" + std::to_string(i), nullptr, quick);
        p.choice = p.world->e.CreateObject("Servers")->AddComponent<NetworkServerChoice>();
        p.choice->window = &p.window;
        p.choice->notice = &p.notice;
        p.choice->pingTimeoutMs = 700;
        p.choice->directoryAddress = front.Url();
        p.choice->client = p.world->client;  // each world its own session (the registry holds the last)
        // The callback keeps a reference to the player, which is why the players sit in a fixed
        // array and are never moved.
        p.choice->entriesChanged = [&p] { ++p.shown; };
        onPort[i] = pick(p, 3);
        ASSERT_GT(onPort[i], 0) << "player " << i << " found no server";
    }

    // The first player's server dies without a word.
    ServerProcess* dead = nullptr;
    // Finds the process behind the first player's connection by its port.
    for (auto& s : servers)
        if (s.Port() == onPort[0]) dead = &s;
    ASSERT_NE(dead, nullptr);
    // SIGKILL gives the server no chance to say goodbye to its players or the directory, so the
    // client has to notice the silence by itself, through the 3000 ms peer timeout set above.
    dead->Stop(SIGKILL);
    Player& moved = players[0];
    // Both worlds are run, although only the first is waited for, so that the second client keeps
    // handling its own connection meanwhile. At least 8 seconds are allowed for a 3-second
    // timeout.
    for (int i = 0; i < 800 && moved.world->client->IsConnected(); ++i) {
        moved.world->Frame();
        players[1].world->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(moved.world->client->IsConnected()) << "the lost connection was not noticed";

    // Ten seconds without its beats: it is off both backends' lists.
    for (auto& b : backends) b->SetTime(std::time(nullptr) + 10);
    // The others keep beating (with real time stamps, still inside the window).
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Each backend is asked directly, because a request through the front would show the list of
    // only one of them.
    for (auto& b : backends) {
        auto reply = b->Client()->Get("/servers");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body.find("\"port\":" + std::to_string(onPort[0])), std::string::npos) << reply->body;
    }
    // One of the three servers is dead, so exactly two must be listed.
    const int again = pick(moved, 2);
    // The client's log is added to the test output only when the second choice failed, to show
    // why.
    if (again <= 0)
        for (const auto& entry : engine::LogSink::Current().Entries()) ADD_FAILURE() << entry.text;
    EXPECT_GT(again, 0);
    EXPECT_NE(again, onPort[0]);
    // The other player, unless it was on the same server, never noticed.
    for (int i = 0; i < 300 && onPort[1] == onPort[0] && players[1].world->client->IsConnected(); ++i) {
        // Reached only if both players had picked the server that was killed; this one then gets
        // time to notice the loss as well. With different servers the loop ends before its first
        // round.
        players[1].world->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One check covers both outcomes: still connected if the players were on different servers,
    // disconnected if they shared the dead one.
    EXPECT_EQ(players[1].world->client->IsConnected(), onPort[1] != onPort[0]);
}

}  // namespace
}  // namespace arena::test
