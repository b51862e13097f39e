// Server load benchmark driven by arena-bots: for each player count, one arena-server process on
// one core with arena-bots --light load in rooms of 10, measured with the server probe
// (bench/server/ServerProbe.cpp) and the server's counters; then one room of 12 for the
// downstream bandwidth.
//
//   bench_bots_load [--players 500,1000,1500] [--room-size 10] [--seconds 20] [--warmup 8]
//                   [--server-cpu 0] [--bandwidth-room 12] [--threads T] [--probe on|off]
//                   [--server-rcvbuf BYTES] [--phases N] [--batch-chunk N] [--server-rt on|off]
//                   [--server-bin PATH]
//
// --probe off runs the server without the probe (only the bots' and the server's own numbers);
// --server-rcvbuf, --phases and --batch-chunk are passed to the server as --rcvbuf, --state-phases
// and --batch-chunk (by default the server's own defaults apply); --server-rt on runs the server
// under a real-time scheduling class, so that on a shared machine other programs landing on its
// processor do not preempt it (as if it had the processor to itself); --server-bin measures another
// arena-server binary (the probe is told its phase groups with --phases).
//
// For each count it prints
//   relay ms    server's processing of a call: the probe call reaching the server's socket (kernel
//               time stamp) to its relay leaving it, p50/p99/max over every recipient
//   batch ms    each state batch's due time (its tick, less its phase group's advance) to its
//               leaving the socket, p50/p99/max
//   client ms   the same call seen by the bots: sender's send to another member's receipt, p99
//   drops       input the server refused + clients it dropped + datagrams the kernel dropped on the
//               server's socket + bot errors; and about what share of the server's batches the bots
//               applied (the two windows differ by a few milliseconds)
//   cpu         the server's processor time in the window, as a share of one core
// and the largest count at which relay p99 and batch p99 are both under 5 ms with no drops.
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LoadArguments.hpp"

namespace {
using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Options {
    std::vector<int> players{500, 1000, 1500};
    int roomSize = 10;
    double seconds = 20;
    double warmup = 8;
    int serverCpu = 0;
    int bandwidthRoom = 12;
    int threads = 0;
    bool probe = true;
    int serverRcvbuf = -1;
    int phases = 0;
    int batchChunk = 0;
    bool serverRt = false;
    std::string serverBin = ARENA_SERVER_BIN;
};

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> out;
    for (std::string& a : args) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

// Forks a child with its standard output in a pipe: the child runs prepare (processor, scheduling,
// environment), which gives the arguments to exec. The child's pid (-1 when the fork failed) and,
// in readFd, the pipe's read end.
template <class Prepare>
pid_t Spawn(Prepare&& prepare, int& readFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<std::string> args = prepare();
        std::vector<char*> argv = Argv(args);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    readFd = fds[0];
    return pid;
}

int FreeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

void PinTo(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

std::vector<int> OtherCpus(int except) {
    std::vector<int> out;
    const int n = static_cast<int>(std::thread::hardware_concurrency());
    for (int c = 0; c < n; ++c)
        if (c != except) out.push_back(c);
    if (out.empty()) out.push_back(except);
    return out;
}

struct Server {
    pid_t pid = -1;
    int port = 0;
    int metricsPort = 0;
    std::string probeFile;
    std::thread drain;

    bool Start(int players, int rooms, int roomSize, int cpu, bool probe, const Options& o) {
        metricsPort = FreeTcpPort();
        probeFile = "/tmp/arena-bench-probe-" + std::to_string(getpid()) + ".json";
        std::remove(probeFile.c_str());
        int fd = -1;
        pid = Spawn([&] {
            PinTo({cpu});
            if (o.serverRt) {
                sched_param sp{};
                sp.sched_priority = 20;
                if (sched_setscheduler(0, SCHED_FIFO, &sp) != 0) std::perror("sched_setscheduler");
            }
            if (probe) {
                setenv("LD_PRELOAD", ARENA_SERVER_PROBE, 1);
                setenv("ARENA_PROBE_OUT", probeFile.c_str(), 1);
            }
            if (o.phases > 0) setenv("ARENA_PROBE_PHASES", std::to_string(o.phases).c_str(), 1);
            std::vector<std::string> args{o.serverBin, "--bind", "127.0.0.1", "--port", "0", "--max-players",
                                          std::to_string(players + 16), "--max-rooms", std::to_string(rooms + 16),
                                          "--max-room-players", std::to_string(std::max(16, roomSize)),
                                          "--metrics-port", std::to_string(metricsPort), "--stats-interval", "0"};
            if (o.serverRcvbuf >= 0) args.insert(args.end(), {"--rcvbuf", std::to_string(o.serverRcvbuf)});
            if (o.phases > 0 && o.serverBin == ARENA_SERVER_BIN)
                args.insert(args.end(), {"--state-phases", std::to_string(o.phases)});
            if (o.batchChunk > 0) args.insert(args.end(), {"--batch-chunk", std::to_string(o.batchChunk)});
            return args;
        }, fd);
        if (pid < 0) return false;
        std::string line;
        char c;
        while (read(fd, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            const auto at = line.find(" port=");
            if (line.find("event=started") != std::string::npos && at != std::string::npos) {
                port = std::atoi(line.c_str() + at + 6);
                break;
            }
            line.clear();
        }
        drain = std::thread([fd] {
            char buf[1 << 14];
            while (read(fd, buf, sizeof buf) > 0) {
            }
            close(fd);
        });
        return port != 0;
    }

    std::map<std::string, double> Metrics() const {
        std::map<std::string, double> out;
        httplib::Client cli("127.0.0.1", metricsPort);
        cli.set_connection_timeout(2, 0);
        auto res = cli.Get("/metrics");
        if (!res || res->status != 200) return out;
        std::istringstream in(res->body);
        std::string name;
        double value;
        while (in >> name >> value) out[name] = value;
        return out;
    }

    json Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            pid = -1;
        }
        if (drain.joinable()) drain.join();
        std::ifstream in(probeFile);
        json j = in ? json::parse(in, nullptr, false) : json::object();
        std::remove(probeFile.c_str());
        return j;
    }
};

struct Bots {
    pid_t pid = -1;
    int out = -1;

    bool Start(int port, int count, int rooms, double seconds, double warmup, int threads, int serverCpu) {
        pid = Spawn([&] {
            PinTo(OtherCpus(serverCpu));
            std::vector<std::string> args{ARENA_BOTS_BIN, "--light", "--report", "--server",
                                          "127.0.0.1:" + std::to_string(port), "--count", std::to_string(count),
                                          "--rooms", std::to_string(rooms), "--seconds", std::to_string(seconds),
                                          "--warmup", std::to_string(warmup), "--seed", "7"};
            if (threads > 0) {
                args.push_back("--threads");
                args.push_back(std::to_string(threads));
            }
            return args;
        }, out);
        return pid > 0;
    }

    json Finish() {
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        return json::parse(text, nullptr, false);
    }
};

double Num(const json& j, std::initializer_list<const char*> path) {
    const json* at = &j;
    for (const char* k : path) {
        if (!at->is_object() || !at->contains(k)) return std::nan("");
        at = &(*at)[k];
    }
    return at->is_number() ? at->get<double>() : std::nan("");
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) stime = std::stod(f);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Outcome {
    double serverCpu = 0;  // share of one core used by the server in the window
    json probe, bots;
    std::map<std::string, double> m0, m1;
    double Delta(const std::string& k) const {
        auto a = m0.find(k), b = m1.find(k);
        return (a == m0.end() || b == m1.end()) ? std::nan("") : b->second - a->second;
    }
};

bool Run(const Options& o, int players, int roomSize, Outcome& r) {
    const int rooms = (players + roomSize - 1) / roomSize;
    Server server;
    if (!server.Start(players, rooms, roomSize, o.serverCpu, o.probe, o)) {
        std::fprintf(stderr, "could not start %s\n", o.serverBin.c_str());
        server.Stop();
        return false;
    }
    Bots bots;
    const auto t0 = Clock::now();
    if (!bots.Start(server.port, players, rooms, o.warmup + o.seconds, o.warmup, o.threads, o.serverCpu)) {
        server.Stop();
        return false;
    }
    std::this_thread::sleep_until(t0 + std::chrono::duration<double>(o.warmup));
    r.m0 = server.Metrics();
    if (o.probe) kill(server.pid, SIGUSR1);  // without the probe these signals would end the server
    const double cpu0 = CpuSeconds(server.pid);
    std::this_thread::sleep_until(t0 + std::chrono::duration<double>(o.warmup + o.seconds + 0.02));
    if (o.probe) kill(server.pid, SIGUSR2);
    r.serverCpu = (CpuSeconds(server.pid) - cpu0) / o.seconds;
    r.m1 = server.Metrics();
    r.bots = bots.Finish();
    r.probe = server.Stop();
    return r.bots.is_object();
}

std::vector<int> ParseList(const std::string& s) {
    std::vector<int> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');) out.push_back(std::stoi(part));
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    static const char* const kUsage =
        "Usage: bench_bots_load [--players 500,1000,1500] [--room-size 10] [--seconds 20] [--warmup 8]\n"
        "                       [--server-cpu 0] [--bandwidth-room 12] [--threads T] [--probe on|off]\n"
        "                       [--server-rcvbuf BYTES] [--phases N] [--batch-chunk N] [--server-rt on|off]\n"
        "                       [--server-bin PATH]\n"
        "Runs arena-server on one processor under arena-bots --light load for each player count and\n"
        "prints relay and batch delays, drops and processor time; see bench/bots/README.md.\n";
    if (const int code = CheckLoadArguments(argc, argv, kUsage); code >= 0) return code;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--players") o.players = ParseList(v);
        else if (k == "--room-size") o.roomSize = std::stoi(v);
        else if (k == "--seconds") o.seconds = std::stod(v);
        else if (k == "--warmup") o.warmup = std::stod(v);
        else if (k == "--server-cpu") o.serverCpu = std::stoi(v);
        else if (k == "--bandwidth-room") o.bandwidthRoom = std::stoi(v);
        else if (k == "--threads") o.threads = std::stoi(v);
        else if (k == "--probe") o.probe = v != "off";
        else if (k == "--server-rcvbuf") o.serverRcvbuf = std::stoi(v);
        else if (k == "--phases") o.phases = std::stoi(v);
        else if (k == "--batch-chunk") o.batchChunk = std::stoi(v);
        else if (k == "--server-rt") o.serverRt = v == "on";
        else if (k == "--server-bin") o.serverBin = v;
        else {
            std::fprintf(stderr, "unknown argument %s\n", k.c_str());
            return 2;
        }
    }
    std::printf("%s on cpu %d (probe %s%s), arena-bots --light on the other cpus; rooms of %d; "
                "%.0f s warm-up, %.0f s measured\n",
                o.serverBin.c_str(), o.serverCpu, o.probe ? "preloaded" : "off", o.serverRt ? ", real-time" : "",
                o.roomSize, o.warmup, o.seconds);
    std::printf("%7s | %-25s | %-25s | %-9s | %-24s | %-4s | %s\n", "players", "relay ms p50/p99/max",
                "batch ms p50/p99/max", "client p99", "drops in/kick/kern/err", "cpu", "batches applied");
    int best = 0;
    for (int n : o.players) {
        Outcome r;
        if (!Run(o, n, o.roomSize, r)) {
            std::printf("%7d | run failed\n", n);
            continue;
        }
        const double drops = r.Delta("arena_dropped_inputs_total"), kicks = r.Delta("arena_kicked_total");
        const double kernel = o.probe ? Num(r.probe, {"kernelDrops"}) : 0.0, errors = Num(r.bots, {"errors"});
        const double clients = Num(r.bots, {"clients"});
        const double batchesOut =
            o.probe ? Num(r.probe, {"batchLateMs", "samples"}) : r.Delta("arena_state_batches_out_total");
        const double applied = Num(r.bots, {"batchesReceived"}) / batchesOut * 100.0;
        const double relayP99 = Num(r.probe, {"callRelayMs", "p99"});
        const double batchP99 = Num(r.probe, {"batchLateMs", "p99"});
        const bool pass = o.probe && relayP99 < 5.0 && batchP99 < 5.0 && drops == 0 && kicks == 0 && kernel == 0 &&
                          errors == 0 && clients == n;
        if (pass) best = std::max(best, n);
        char relay[64], batch[64], drop[64];
        std::snprintf(relay, sizeof relay, "%.2f / %.2f / %.2f", Num(r.probe, {"callRelayMs", "p50"}), relayP99,
                      Num(r.probe, {"callRelayMs", "max"}));
        std::snprintf(batch, sizeof batch, "%.2f / %.2f / %.2f", Num(r.probe, {"batchLateMs", "p50"}), batchP99,
                      Num(r.probe, {"batchLateMs", "max"}));
        std::snprintf(drop, sizeof drop, "%.0f / %.0f / %.0f / %.0f", drops, kicks, kernel, errors);
        std::printf("%7d | %-25s | %-25s | %9.2f | %-24s | %3.0f%% | ~%.1f%% %s%s\n", n, relay, batch,
                    Num(r.bots, {"callRelayMs", "p99"}), drop, r.serverCpu * 100.0, applied, pass ? "PASS" : "fail",
                    clients == n ? "" : " (not every bot logged in)");
        std::fflush(stdout);
        if (o.probe && n == o.players.front())
            std::printf("        (server socket receive buffer %.0f bytes, %.0f phase groups)\n", Num(r.probe, {"rcvbufBytes"}),
                        Num(r.probe, {"phases"}));
        if (o.probe && n > 0) {
            const double window = std::max(1e-3, Num(r.probe, {"windowSeconds"}));
            std::printf("        datagrams per player per second: %.1f out, %.1f in\n",
                        Num(r.probe, {"datagramsOut"}) / n / window, Num(r.probe, {"datagramsIn"}) / n / window);
        }
    }
    std::printf("most players with relay and batch p99 under 5 ms and no drops: %d\n", best);

    if (o.bandwidthRoom > 0) {
        Outcome r;
        if (Run(o, o.bandwidthRoom, o.bandwidthRoom, r)) {
            const double window = o.probe ? Num(r.probe, {"windowSeconds"}) : o.seconds;
            const double perClient = Num(r.bots, {"bytesDownPerClientPerSecond"}) * 8.0 / 1000.0;
            const double batch = r.Delta("arena_state_batch_bytes_out_total") * 8.0 / 1000.0 / o.bandwidthRoom / window;
            const double calls = Num(r.bots, {"callBytesDownPerClientPerSecond"}) * 8.0 / 1000.0;
            const double objects = Num(r.bots, {"objectBytesDownPerClientPerSecond"}) * 8.0 / 1000.0;
            const double probe = Num(r.bots, {"probeBytesDownPerClientPerSecond"}) * 8.0 / 1000.0;
            std::printf("room of %d: down %.2f kbit/s payload per client (state batches %.2f, calls %.2f of which the "
                        "probe's %.2f, creations and removals %.2f, the rest %.2f); without the probe %.2f; "
                        "up %.2f kbit/s\n",
                        o.bandwidthRoom, perClient, batch, calls, probe, objects,
                        std::max(0.0, perClient - batch - calls - objects), perClient - probe,
                        Num(r.bots, {"bytesUpPerClientPerSecond"}) * 8.0 / 1000.0);
        } else {
            std::printf("room of %d: run failed\n", o.bandwidthRoom);
        }
    }
    return 0;
}
