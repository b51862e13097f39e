// arena-netlab: a real-world link between game clients and a game server, for trying the game
// and for measurements. Clients send to the relay's port; it forwards to the server with the
// asked delay, jitter, loss, reordering and duplication.
//
//   arena-netlab --server 127.0.0.1:7777 --listen 7778 --rtt 120 --jitter 15 --loss 2
//   arena --server 127.0.0.1:7778
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "netlab/LinkRelay.hpp"
#include "platform/process/StopSignals.hpp"

namespace {
const char* kHelp = R"(Usage: arena-netlab --server HOST:PORT [options]

Relays UDP between game clients and a game server as a real network would: each datagram is
delayed by half the round trip plus jitter, and may be lost, held back (reordered) or duplicated.
Point the game at the relay: arena --server 127.0.0.1:LISTEN.

  --server HOST:PORT     the game server (numeric IPv4)
  --listen PORT          port clients send to (default 7778; 0 takes a free one)
  --bind ADDR            address to listen on (default 127.0.0.1)
  --rtt MS               added round trip (default 0)
  --jitter MS            each datagram's delay varies by up to +/- MS (default 0)
  --loss PCT             share of datagrams lost, each direction (default 0)
  --reorder PCT          share of datagrams held back so that later ones overtake them (default 0)
  --reorder-ms MS        how long a held-back datagram waits extra (default 20)
  --duplicate PCT        share of datagrams delivered twice (default 0)
  --seed N               random seed (default 1)
  --report-s S           seconds between counter lines (default 5; 0 for none)
  --help                 this text

Stops on SIGINT or SIGTERM with a last counter line.
)";

// strtod stops at the first character it cannot use, so the text counts as a number only if that
// is the terminator: "15ms" stops at the m and is refused. Empty text needs its own test, because
// there too the end pointer stands on the terminator. `out` is overwritten even when the result is
// false.
bool Number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Takes one snapshot and prints the whole line from it, rather than asking the relay again for
// each figure. Both directions share the single overflow figure at the end.
void Report(const arena::netlab::LinkRelay& relay) {
    const arena::netlab::LinkStats s = relay.Stats();
    std::printf(
        "netlab: clients=%llu up: in=%llu out=%llu lost=%llu reordered=%llu duplicated=%llu | down: in=%llu "
        "out=%llu lost=%llu reordered=%llu duplicated=%llu | overflow=%llu\n",
        static_cast<unsigned long long>(s.clients), static_cast<unsigned long long>(s.up.received),
        static_cast<unsigned long long>(s.up.delivered), static_cast<unsigned long long>(s.up.lost),
        static_cast<unsigned long long>(s.up.reordered), static_cast<unsigned long long>(s.up.duplicated),
        static_cast<unsigned long long>(s.down.received), static_cast<unsigned long long>(s.down.delivered),
        static_cast<unsigned long long>(s.down.lost), static_cast<unsigned long long>(s.down.reordered),
        static_cast<unsigned long long>(s.down.duplicated),
        static_cast<unsigned long long>(s.up.overflow + s.down.overflow));
    // Piped output is buffered in blocks, so without the flush a script reading the counters would
    // get them late.
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    arena::netlab::LinkConditions c;
    std::string server, bind = "127.0.0.1";
    // Kept as doubles so that the one pointer table below can serve every numeric option; they are
    // narrowed to integers after the range checks.
    double listen = 7778, report = 5, seed = 1;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // --help is the one option without a value, so any other option standing last is
        // incomplete, known or not.
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "arena-netlab: unknown option or missing value: %s\n(try --help)\n", a.c_str());
            return 2;
        }
        // Whatever follows is taken as the value, even another option: "--jitter --loss" is
        // reported as --jitter needing a number.
        const std::string& v = args[++i];
        // Null here means --server, --bind or an unknown name, which is why the two text options
        // are tested before the null check below.
        double* number = a == "--listen"       ? &listen
                         : a == "--rtt"        ? &c.rttMs
                         : a == "--jitter"     ? &c.jitterMs
                         : a == "--loss"       ? &c.lossPercent
                         : a == "--reorder"    ? &c.reorderPercent
                         : a == "--reorder-ms" ? &c.reorderMs
                         : a == "--duplicate"  ? &c.duplicatePercent
                         : a == "--seed"       ? &seed
                         : a == "--report-s"   ? &report
                                               : nullptr;
        if (a == "--server") {
            server = v;
        } else if (a == "--bind") {
            bind = v;
        } else if (!number) {
            std::fprintf(stderr, "arena-netlab: unknown option: %s\n(try --help)\n", a.c_str());
            return 2;
        } else if (!Number(v, *number)) {
            std::fprintf(stderr, "arena-netlab: %s needs a number, not '%s'\n", a.c_str(), v.c_str());
            return 2;
        }
    }
    const std::size_t colon = server.rfind(':');
    double port = 0;
    if (colon == std::string::npos || !Number(server.substr(colon + 1), port) || port < 1 || port > 65535) {
        std::fprintf(stderr, "arena-netlab: --server needs HOST:PORT%s\n(try --help)\n",
                     server.empty() ? "" : (", not '" + server + "'").c_str());
        return 2;
    }
    // Port 0 is allowed here but not for --server: the relay can listen on any free port, but must
    // know where to send.
    if (listen < 0 || listen > 65535 || report < 0 || seed < 0) {
        std::fprintf(stderr, "arena-netlab: --listen must be 0 to 65535; --report-s and --seed not negative\n");
        return 2;
    }
    // The fraction is dropped, so --seed 2.7 runs as seed 2.
    c.seed = static_cast<std::uint64_t>(seed);
    // An empty text from Check means the conditions are usable. Bad options exit with 2, a relay
    // that cannot start with 1.
    if (const std::string why = c.Check(); !why.empty()) {
        std::fprintf(stderr, "arena-netlab: %s\n", why.c_str());
        return 2;
    }
    // Done before the relay starts, so that a stop signal during the run ends the loop below and
    // the last counter line still gets printed.
    engine::InstallStopSignals();
    arena::netlab::LinkRelay relay(c, server.substr(0, colon), static_cast<std::uint16_t>(port),
                                   static_cast<std::uint16_t>(listen), bind);
    std::string error;
    if (!relay.Start(error)) {
        std::fprintf(stderr, "arena-netlab: %s\n", error.c_str());
        return 1;
    }
    // Prints the port asked from the relay, not the option, since --listen 0 leaves the choice
    // open.
    std::printf("netlab: relaying %s:%u -> %s (%s)\n", bind.c_str(), relay.Port(), server.c_str(),
                c.Describe().c_str());
    std::fflush(stdout);
    auto next = std::chrono::steady_clock::now() + std::chrono::duration<double>(report);
    while (!engine::StopRequested()) {
        // Sets how late a stop request or a counter line can be noticed, about 100 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (report > 0 && std::chrono::steady_clock::now() >= next) {
            // Steps on from the time that was due, not from now, so the lateness of the polling
            // does not add up: 5, 10, 15 seconds.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(report));
            Report(relay);
        }
    }
    // Stopped before the last report, so that line is read after the relay's work has ended.
    relay.Stop();
    Report(relay);
    return 0;
}
