// Load tool for arena-server: many protocol clients in rooms, each streaming its fighter's state
// at 20 Hz and sending a relayed call every second, spread over a few threads.
//
//   bench_server_load [--players 1000] [--room-size 10] [--seconds 20] [--threads 8]
//                     [--server-bin PATH | --host H --port P] [--probe on|off]
//
// Reports, over the measuring window (after every fighter has spawned):
//   call relay ms   p50 / p99 / max from a fighter call leaving its owner to its relay arriving
//                   at another member ("UpdateScore" -> "OnUpdateScore"); clients and server
//                   share this machine's clock
//   state age ms    p50 / p99 / max of (receiver's network time - state's sender time): the
//                   whole way of a state, the server's 50 ms batching included
//   down kbit/s     payload received per client, mean and max
// With --probe on (only for a server it starts), the server runs with the timing probe
// (ServerProbe.cpp) preloaded and its own side is printed too: the call's processing from its
// arrival at the server's socket to each relay leaving it, each state batch's lateness after its
// tick's due time, and datagrams the kernel dropped on the server's socket.
// Without --host, it starts the arena-server next to it on a free port and stops it at the end.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/ClientConnection.hpp"
#include "protocol/GameWire.hpp"

#include "LoadArguments.hpp"

namespace {
using namespace engine::net;
using Clock = std::chrono::steady_clock;

// Milliseconds on the steady clock, of use only as differences. Sender and receiver live in this
// process, so their readings can be subtracted directly.
double NowMs() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

struct Options {
    int players = 1000;
    int roomSize = 10;
    int seconds = 20;
    int threads = 8;
    std::string host = "127.0.0.1";
    // 0 means that main starts a server itself and StartServer fills in the real port; any other
    // value is connected to as given.
    int port = 0;
    std::string serverBin = ARENA_SERVER_BIN;
    bool probe = false;
    std::string probeFile;
};

// Size of the direct lookup from view id to owner. Fighters with a higher id still play, but their
// calls yield no relay samples.
constexpr int kMaxViews = 1 << 20;

// All that the workers and main exchange while running. The vectors get their final size in the
// constructor, because atomics can be neither copied nor moved by a later resize.
struct Shared {
    std::vector<std::atomic<int>> roomIds;                    // per room: its server id once created
    // The + 1 leaves 0 free to mean that no client owns the view.
    std::vector<std::atomic<int>> ownerOfView;                // view id -> client index + 1
    // With one call per second, a client's 64 slots come round again after about 64 s; a relay has
    // to arrive before then to be matched with its own send time.
    std::vector<std::array<std::atomic<double>, 64>> sentAt;  // per client: send time by badge
    std::atomic<int> spawned{0};
    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
    explicit Shared(int players, int rooms) : roomIds(rooms), ownerOfView(kMaxViews), sentAt(players) {
        // -1 marks a room not yet created, since members accept any id from 0 upwards.
        for (auto& r : roomIds) r = -1;
    }
};

// One per worker, so recording a sample takes no lock; main merges them after joining the threads.
struct Samples {
    std::vector<double> relayMs;
    std::vector<double> stateAgeMs;
};

// One simulated client. A single worker drives it for the whole run, so its own fields need no
// locking.
struct Bot {
    int index = 0;
    int room = 0;
    bool leader = false;
    std::unique_ptr<ClientConnection> net;
    // Also -1 after a failed or lost connection: the bot then starts nothing more, though Drive
    // still services it.
    int phase = 0;  // 0 connecting, 1 joining, 2 in room, 3 entering, 4 spawning, 5 playing
    ViewId roomView = 0;
    ViewId fighter = 0;
    // 0 lets the first call go out as soon as the fighter has spawned.
    double nextCallMs = 0;
    int badge = 0;
    std::uint64_t bytesAtStart = 0;
    std::uint64_t bytesAtEnd = 0;
};

// One pass for one bot: handle the events that arrived, take the step its phase calls for, then
// flush. The replies carry it forward: connected, room created or joined, Grid_ConnectedToRoom,
// Grid_PlayerJoinedGroup, its own Fighter object, playing. Each request is sent on a phase change,
// so repeated passes don't send it again.
void Drive(Bot& b, Shared& s, Samples& out, const Options& o) {
    for (ClientEvent& e : b.net->Service()) {
        if (std::holds_alternative<ConnectedEvent>(e)) {
            b.phase = 1;
        } else if (auto* f = std::get_if<ConnectFailedEvent>(&e)) {
            std::fprintf(stderr, "client %d: connection failed (%d %s)\n", b.index, static_cast<int>(f->code),
                         f->text.c_str());
            b.phase = -1;
        } else if (auto* c = std::get_if<CallReceivedEvent>(&e)) {
            if (c->method == "Grid_ConnectedToRoom") {
                b.phase = 3;
                b.net->SendCall(kSessionView, "JoinPlayerToGroup", {});
                if (b.leader) {
                    // Picks the number out of the JSON text: "ID": is 5 characters long, and atoi
                    // stops at the first character that isn't a digit, so "ID":42, gives 42.
                    // Storing it releases the room's other members, who wait in phase 1.
                    const auto at = c->args[0].AsString().find("\"ID\":");
                    s.roomIds[b.room] = std::atoi(c->args[0].AsString().c_str() + at + 5);
                }
            } else if (c->method == "Grid_PlayerJoinedGroup") {
                b.phase = 4;
                // Addressed to the room's view, so the Room object's creation event must have been
                // handled before this.
                b.net->SendCall(
                    b.roomView, "RespawPlayer",
                    {Value(
                         R"({"data":"00","characterTransformation":0,"characterSkin":0,"nicknameColor":0})"),
                     Value("[]"), Value(0), Value(0)});
            } else if (c->method == "OnUpdateScore" && s.measuring) {
                // Measured at the receiver, so one call yields a sample for every client its relay
                // reaches. The owner is looked up from the view id because the relay carries just
                // the badge.
                const int owner = c->viewId < kMaxViews ? s.ownerOfView[c->viewId].load() - 1 : -1;
                const int badge = c->args.empty() ? -1 : c->args[0].AsInt();
                if (owner >= 0 && badge >= 0 && badge < 64) {
                    const double sent = s.sentAt[owner][badge].load();
                    // 0 means that this slot has not been used yet.
                    if (sent > 0) out.relayMs.push_back(NowMs() - sent);
                }
            }
        } else if (auto* oc = std::get_if<ObjectCreatedEvent>(&e)) {
            if (oc->templateName == "Room") b.roomView = oc->viewId;
            // Fighters of other members are announced too; only the bot's own may start its play
            // and count as spawned.
            if (oc->isMine && oc->templateName == "Fighter") {
                b.fighter = oc->viewId;
                // Registered before phase 5 allows the first UpdateScore, so the owner is known by
                // the time a relay comes back.
                if (oc->viewId < kMaxViews) s.ownerOfView[oc->viewId] = b.index + 1;
                b.phase = 5;
                ++s.spawned;
            }
        } else if (auto* st = std::get_if<StateReceivedEvent>(&e)) {
            // Network time is in seconds, hence the factor of 1000.
            if (s.measuring) out.stateAgeMs.push_back((b.net->NetworkTime() - st->senderTime) * 1000.0);
        } else if (std::holds_alternative<DisconnectedEvent>(e)) {
            std::fprintf(stderr, "client %d: disconnected\n", b.index);
            b.phase = -1;
        }
    }
    if (b.phase == 1) {
        // The leader creates the room at once; the others come back here on each pass until its id
        // is known.
        if (b.leader) {
            b.net->SendCall(kSessionView, "CreateRoom",
                            {Value("load " + std::to_string(b.room)), Value(""), Value(0), Value(o.roomSize),
                             Value("O"), Value("DM"), Value("A"), Value(true), Value(false), Value(false),
                             Value(0), Value(0), Value("N")});
            b.phase = 2;
        } else if (s.roomIds[b.room] >= 0) {
            b.net->SendCall(kSessionView, "ConnectRoom", {Value(s.roomIds[b.room].load()), Value("")});
            b.phase = 2;
        }
    }
    if (b.phase == 5) {
        // The index shifts each bot along the same oval path, so they don't all send equal
        // positions. The animation name switches between "R" and "I" every second.
        const double t = NowMs() / 1000.0 + b.index;
        // Runs on every pass, with no pacing of states here; only the calls below are timed in
        // this function.
        b.net->SendState(
            b.fighter, {Value(Vec3{static_cast<float>(10 * std::sin(t)), static_cast<float>(std::cos(t)), 0}),
                        Value(Vec3{}), Value(static_cast<int>(t) % 2 ? "R" : "I"), Value(1.0f)});
        const double now = NowMs();
        if (now >= b.nextCallMs) {
            // Counted from now and not from the previous due time, so a delayed pass isn't
            // followed by a burst of calls.
            b.nextCallMs = now + 1000.0;
            b.badge = (b.badge + 1) % 64;
            // Stamped before sending, so that even the fastest relay finds its time in place.
            s.sentAt[b.index][b.badge] = now;
            b.net->SendCall(b.fighter, "UpdateScore", {Value(b.badge)});
        }
    }
    b.net->Flush();
}

// Sorts the caller's vector in place.
void Summarise(const char* name, std::vector<double>& v) {
    if (v.empty()) {
        std::printf("%-16s no samples\n", name);
        return;
    }
    std::sort(v.begin(), v.end());
    // Takes an actual sample without interpolating: for 200 samples, p99 is index 198, the second
    // largest. The clamp keeps the index inside the vector.
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))]; };
    std::printf("%-16s p50 %7.2f   p99 %7.2f   max %7.2f   (%zu samples)\n", name, at(0.5), at(0.99),
                v.back(), v.size());
}

// Returns the child's pid, or -1 if no process could be made. The port is written only once the
// server's start line has been read; if its output ends before that, port stays 0 and main reports
// the failure.
pid_t StartServer(const Options& o, int& port) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        // Set after the fork, so the variables affect the server alone and not this tool.
        if (o.probe) {
            setenv("LD_PRELOAD", ARENA_SERVER_PROBE, 1);
            setenv("ARENA_PROBE_OUT", o.probeFile.c_str(), 1);
        }
        // Leaves 16 places spare. The spare rooms also cover the division rounding down: 1005
        // players in tens need 101 rooms and get 116.
        const std::string maxPlayers = std::to_string(o.players + 16);
        const std::string maxRooms = std::to_string(o.players / o.roomSize + 16);
        execl(o.serverBin.c_str(), o.serverBin.c_str(), "--bind", "127.0.0.1", "--port", "0", "--max-players",
              maxPlayers.c_str(), "--max-rooms", maxRooms.c_str(), "--stats-interval", "5",
              "--max-room-players", std::to_string(std::max(16, o.roomSize)).c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit skips the exit handlers and output buffers copied
        // from the parent, and the closing pipe ends the parent's wait for the start line.
        _exit(127);
    }
    // While the parent held this end open, its reads would not see the end of the output after the
    // server exits.
    close(fds[1]);
    // Read the start line for the port, then keep draining the log in the background.
    std::string text;
    char c;
    // Reading byte by byte takes nothing beyond the start line, so the drain thread picks up
    // exactly where this stops.
    while (read(fds[0], &c, 1) == 1) {
        if (c != '\n') {
            text += c;
            continue;
        }
        const auto at = text.find(" port=");
        if (text.find("event=started") != std::string::npos && at != std::string::npos) {
            // Skips the 6 characters of " port=".
            port = std::atoi(text.c_str() + at + 6);
            break;
        }
        text.clear();
    }
    // An undrained pipe would fill up and block the server in its own logging. The thread holds
    // the descriptor by value and ends when the server closes its output, so it can be detached.
    std::thread([fd = fds[0]] {
        char buf[4096];
        std::string line;
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != '\n') {
                    line += buf[i];
                    continue;
                }
                if (line.find("event=stats") != std::string::npos ||
                    line.find(" warn ") != std::string::npos || line.find(" error ") != std::string::npos)
                    std::fprintf(stderr, "server: %s\n", line.c_str());
                line.clear();
            }
        }
    }).detach();
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    static const char* const kUsage =
        "Usage: bench_server_load [--players 1000] [--room-size 10] [--seconds 20] [--threads 8]\n"
        "                         [--server-bin PATH | --host H --port P] [--probe on|off]\n"
        "Many protocol clients in rooms against arena-server; prints call relay delays, state ages\n"
        "and traffic over the measuring window.\n";
    if (const int code = CheckLoadArguments(argc, argv, kUsage); code >= 0) return code;
    // The check above has refused an incomplete pair, so every name here has its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--players")
            o.players = std::stoi(v);
        else if (k == "--room-size")
            o.roomSize = std::stoi(v);
        else if (k == "--seconds")
            o.seconds = std::stoi(v);
        else if (k == "--threads")
            o.threads = std::stoi(v);
        else if (k == "--host")
            o.host = v;
        else if (k == "--port")
            o.port = std::stoi(v);
        else if (k == "--server-bin")
            o.serverBin = v;
        else if (k == "--probe")
            o.probe = v == "on";
        else {
            std::fprintf(stderr, "unknown argument %s\n", k.c_str());
            return 2;
        }
    }
    // A relay is measured at another member, so at least two players are needed. These limits must
    // come before StartServer, which sizes the server from them, and before the divisions by
    // roomSize.
    o.players = std::max(2, o.players);
    o.roomSize = std::clamp(o.roomSize, 2, 64);
    o.threads = std::clamp(o.threads, 1, 64);
    pid_t server = -1;
    o.probe = o.probe && o.port == 0;
    // The pid keeps the files of simultaneous runs apart.
    o.probeFile = "/tmp/arena-server-probe-" + std::to_string(getpid()) + ".json";
    if (o.port == 0) {
        server = StartServer(o, o.port);
        if (server < 0 || o.port == 0) {
            std::fprintf(stderr, "could not start %s\n", o.serverBin.c_str());
            return 1;
        }
    }
    // Rounds up, so a last, partly filled room counts: 1005 players in tens make 101 rooms.
    const int rooms = (o.players + o.roomSize - 1) / o.roomSize;
    Shared shared(o.players, rooms);
    std::vector<Bot> bots(static_cast<std::size_t>(o.players));
    for (int i = 0; i < o.players; ++i) {
        Bot& b = bots[i];
        b.index = i;
        b.room = i / o.roomSize;
        // The first index of each room, such as 0, 10 and 20 for rooms of 10, so even a partly
        // filled one has exactly one creator.
        b.leader = i % o.roomSize == 0;
        ClientOptions co;
        co.connectTimeoutMs = 20000;
        co.peerTimeoutMs = 30000;
        co.log = [](std::string_view) {};
        co.callNames = engine::net::CallNames(arena::wire::kCallNames);  // arena-server's numbering
        b.net = std::make_unique<ClientConnection>(co);
        b.net->Connect(o.host, static_cast<std::uint16_t>(o.port), "",
                       {Value("1"), Value("bot"), Value(0), Value(""), Value(0), Value(0)});
    }
    std::vector<Samples> samples(static_cast<std::size_t>(o.threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < o.threads; ++t) {
        workers.emplace_back([&, t] {
            while (!shared.stop) {
                // Strides through the bots so that each belongs to one thread: of 8 workers,
                // number 3 drives 3, 11, 19 and so on.
                for (int i = t; i < o.players; i += o.threads) Drive(bots[i], shared, samples[t], o);
                // Events wait until their bot's next pass, so this pause and the length of a pass
                // are part of the measured delays.
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    // After 60 s the run goes on with the fighters that made it; the line printed below shows any
    // shortfall.
    const auto spawnDeadline = Clock::now() + std::chrono::seconds(60);
    while (shared.spawned < o.players && Clock::now() < spawnDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::printf("players %d spawned %d in rooms of %d, %d threads\n", o.players, shared.spawned.load(),
                o.roomSize, o.threads);
    std::this_thread::sleep_for(std::chrono::seconds(2));         // settle
    for (Bot& b : bots) b.bytesAtStart = b.net->Stats().bytesIn;  // a torn read at worst blurs one sample
    if (o.probe) kill(server, SIGUSR1);  // the probe starts its window
    // The window is applied when a message arrives, so a relay sent just before it opens still
    // counts.
    shared.measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    shared.measuring = false;
    if (o.probe) kill(server, SIGUSR2);  // and writes it
    for (Bot& b : bots) b.bytesAtEnd = b.net->Stats().bytesIn;
    shared.stop = true;
    // The workers' sample vectors are plain data and may be read only after this.
    for (auto& w : workers) w.join();

    Samples all;
    for (Samples& s : samples) {
        all.relayMs.insert(all.relayMs.end(), s.relayMs.begin(), s.relayMs.end());
        all.stateAgeMs.insert(all.stateAgeMs.end(), s.stateAgeMs.begin(), s.stateAgeMs.end());
    }
    Summarise("call relay ms", all.relayMs);
    Summarise("state age ms", all.stateAgeMs);
    double sum = 0, top = 0;
    for (const Bot& b : bots) {
        // Bytes to kilobits per second: 250000 bytes over 20 s make 100 kbit/s.
        const double kbit = (b.bytesAtEnd - b.bytesAtStart) * 8.0 / 1000.0 / o.seconds;
        sum += kbit;
        top = std::max(top, kbit);
    }
    std::printf("down kbit/s      mean %7.2f   max %7.2f   (payload per client)\n", sum / o.players, top);
    // Closes the clients while the server is still running, before it is told to stop.
    bots.clear();
    if (server > 0) {
        kill(server, SIGTERM);
        int status = 0;
        // Waiting reaps the child and makes sure the server has ended before its probe file is
        // read.
        waitpid(server, &status, 0);
    }
    if (o.probe) {
        std::FILE* f = std::fopen(o.probeFile.c_str(), "r");
        char line[2048] = "";
        if (f && std::fgets(line, sizeof line, f)) std::printf("server side      %s", line);
        if (f) std::fclose(f);
        std::remove(o.probeFile.c_str());
    }
    return 0;
}
