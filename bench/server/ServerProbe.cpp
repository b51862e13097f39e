// Timing probe for an unmodified arena-server, loaded with LD_PRELOAD by the load benchmarks.
//
// It wraps the transport's socket calls (recvmsg, sendmsg) and reads the messages inside the
// datagrams, measuring on the server's own socket:
//   call relay  from a fighter probe call ("UpdateScore" with a badge) reaching the server's socket
//               (kernel receive time stamp, so time spent waiting in the socket buffer counts) to
//               each relay ("OnUpdateScore", same view and badge) leaving it, once per recipient
//   batch late  from a batch's due time to its leaving the socket: how late its step ran plus its
//               place in the step. The server spreads a tick's batches over phase groups: the
//               client with player id p is in group g = p mod phases, whose batch of tick k is due
//               at k x 50 - (phases - 1 - g) x 50 / phases ms of the server clock (the player id
//               is read from the Welcome sent to each address)
//   drops       datagrams the kernel dropped because the server's receive buffer was full
//
//   ARENA_PROBE_OUT=FILE     where the summary (one JSON object) is written
//   ARENA_PROBE_PHASES=N     the server's phase groups; by default its --state-phases, else 10
//   SIGUSR1                  starts a new measuring window (forgets what was measured)
//   SIGUSR2                  writes the summary of the window so far
// The summary also names the receive buffer the server's socket has (rcvbufBytes).
// The summary is also written at exit.
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "protocol/GameWire.hpp"

namespace {
using RecvMsgFn = ssize_t (*)(int, struct msghdr*, int);
using SendMsgFn = ssize_t (*)(int, const struct msghdr*, int);

constexpr double kTickMs = 50.0;
constexpr int kDefaultPhases = 25;
constexpr int kHeaderSentTime = 0x8000;
constexpr int kHeaderCompressed = 0x4000;
// Sizes of the transport's command headers, by command number.
constexpr std::size_t kCommandSize[13] = {0, 8, 48, 44, 8, 4, 6, 8, 24, 8, 12, 16, 24};
constexpr int kSendReliable = 6, kSendUnreliable = 7, kSendFragment = 8, kSendUnsequenced = 9,
              kSendUnreliableFragment = 12;
constexpr int kMsgCall = 2, kMsgWelcome = 64, kMsgServerCall = 68, kMsgStateBatch = 69, kMsgPong = 70;

double RealMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Just enough of a MessagePack reader for the heads of our messages.
struct Reader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool ok = true;

    std::uint64_t Big(int n) {
        if (end - p < n) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | *p++;
        return v;
    }
    std::size_t Array() {
        const std::uint8_t b = static_cast<std::uint8_t>(Big(1));
        if ((b & 0xf0) == 0x90) return b & 0x0f;
        if (b == 0xdc) return static_cast<std::size_t>(Big(2));
        if (b == 0xdd) return static_cast<std::size_t>(Big(4));
        ok = false;
        return 0;
    }
    std::int64_t Int() {
        const std::uint8_t b = static_cast<std::uint8_t>(Big(1));
        if (b <= 0x7f) return b;
        if (b >= 0xe0) return static_cast<std::int8_t>(b);
        switch (b) {
            case 0xcc: return static_cast<std::int64_t>(Big(1));
            case 0xcd: return static_cast<std::int64_t>(Big(2));
            case 0xce: return static_cast<std::int64_t>(Big(4));
            case 0xcf: return static_cast<std::int64_t>(Big(8));
            case 0xd0: return static_cast<std::int8_t>(Big(1));
            case 0xd1: return static_cast<std::int16_t>(Big(2));
            case 0xd2: return static_cast<std::int32_t>(Big(4));
            case 0xd3: return static_cast<std::int64_t>(Big(8));
            default: ok = false; return 0;
        }
    }
    std::string Str() {
        const std::uint8_t b = static_cast<std::uint8_t>(Big(1));
        std::size_t n = 0;
        if ((b & 0xe0) == 0xa0) n = b & 0x1f;
        else if (b == 0xd9) n = static_cast<std::size_t>(Big(1));
        else if (b == 0xda) n = static_cast<std::size_t>(Big(2));
        else if (b == 0xdb) n = static_cast<std::size_t>(Big(4));
        else ok = false;
        if (!ok || static_cast<std::size_t>(end - p) < n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
    // A call's method: its name, or (when it travels as its number in the game's call list) the
    // name of that number.
    std::string Method() {
        if (p < end && ((*p & 0xe0) == 0xa0 || *p == 0xd9 || *p == 0xda || *p == 0xdb)) return Str();
        const std::int64_t id = Int();
        if (!ok || id < 1 || id > static_cast<std::int64_t>(arena::wire::kCallNames.size())) return {};
        return std::string(arena::wire::kCallNames[static_cast<std::size_t>(id - 1)]);
    }
};

struct Pending {
    double receivedMs = 0;
    std::unordered_set<std::uint64_t> recipients;
    double worstMs = 0;
};

struct Probe {
    std::mutex mutex;
    RecvMsgFn realRecv = nullptr;
    SendMsgFn realSend = nullptr;
    std::set<int> prepared;                       // sockets with receive time stamps turned on
    std::unordered_map<std::uint64_t, Pending> pending;  // probe call (view, badge) -> its relays
    std::vector<double> relayMs;                  // per recipient
    std::vector<double> relayWorstMs;             // per call: its last recipient
    std::vector<std::pair<double, double>> batches;  // send time, due time on the server clock
    std::unordered_map<std::uint64_t, std::uint64_t> playerOf;  // address -> player id (from the Welcome)
    int phases = 1;
    int rcvbufBytes = 0;
    double clockBase = 1e300;                     // real time of server clock 0 (ms)
    std::uint64_t datagramsIn = 0, datagramsOut = 0;
    std::uint32_t kernelDrops = 0, kernelDropsAtReset = 0;
    double windowStartMs = 0;
    double lastPruneMs = 0;
    bool dumped = false;
    std::atomic<bool> resetAsked{false}, dumpAsked{false};

    void Reset() {
        pending.clear();
        relayMs.clear();
        relayWorstMs.clear();
        batches.clear();
        datagramsIn = datagramsOut = 0;
        kernelDropsAtReset = kernelDrops;
        windowStartMs = RealMs();
        dumped = false;
    }

    static void Summary(std::string& out, const char* name, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        auto q = [&](double f) {
            return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(f * static_cast<double>(v.size())))];
        };
        char buf[256];
        std::snprintf(buf, sizeof buf, "\"%s\":{\"samples\":%zu,\"p50\":%.3f,\"p99\":%.3f,\"max\":%.3f}", name,
                      v.size(), q(0.5), q(0.99), v.empty() ? 0.0 : v.back());
        out += buf;
    }

    void Dump() {
        const char* path = std::getenv("ARENA_PROBE_OUT");
        if (!path || !*path) return;
        std::vector<double> worst = relayWorstMs;
        for (auto& [k, p] : pending)
            if (!p.recipients.empty()) worst.push_back(p.worstMs);
        std::vector<double> late;
        late.reserve(batches.size());
        if (clockBase < 1e299)
            for (auto& [sent, due] : batches) late.push_back(sent - (clockBase + due));
        std::string out = "{";
        char buf[256];
        std::snprintf(buf, sizeof buf, "\"windowSeconds\":%.3f,", (RealMs() - windowStartMs) / 1000.0);
        out += buf;
        Summary(out, "callRelayMs", relayMs);
        out += ",";
        Summary(out, "callRelayLastRecipientMs", worst);
        out += ",";
        Summary(out, "batchLateMs", late);
        std::snprintf(buf, sizeof buf,
                      ",\"datagramsIn\":%llu,\"datagramsOut\":%llu,\"kernelDrops\":%u,\"phases\":%d,"
                      "\"rcvbufBytes\":%d}\n",
                      static_cast<unsigned long long>(datagramsIn), static_cast<unsigned long long>(datagramsOut),
                      kernelDrops - kernelDropsAtReset, phases, rcvbufBytes);
        out += buf;
        const std::string tmp = std::string(path) + ".tmp";
        if (FILE* f = std::fopen(tmp.c_str(), "w")) {
            std::fputs(out.c_str(), f);
            std::fclose(f);
            std::rename(tmp.c_str(), path);
        }
        dumped = true;
    }

    void Requests() {
        if (resetAsked.exchange(false)) Reset();
        if (dumpAsked.exchange(false)) Dump();
    }

    // Calls each payload (message bytes) of a datagram.
    template <class F>
    static void Payloads(const std::uint8_t* d, std::size_t n, F&& f) {
        if (n < 2) return;
        const int peer = (d[0] << 8) | d[1];
        if (peer & kHeaderCompressed) return;
        std::size_t off = (peer & kHeaderSentTime) ? 4 : 2;
        while (off + 4 <= n) {
            const int cmd = d[off] & 0x0f;
            if (cmd <= 0 || cmd >= 13) return;
            const std::size_t size = kCommandSize[cmd];
            if (off + size > n) return;
            std::size_t dataLength = 0, lengthAt = 0;
            if (cmd == kSendReliable) lengthAt = off + 4;
            else if (cmd == kSendUnreliable || cmd == kSendUnsequenced || cmd == kSendFragment ||
                     cmd == kSendUnreliableFragment)
                lengthAt = off + 6;
            if (lengthAt) dataLength = static_cast<std::size_t>((d[lengthAt] << 8) | d[lengthAt + 1]);
            if (off + size + dataLength > n) return;
            if (cmd == kSendReliable || cmd == kSendUnreliable || cmd == kSendUnsequenced)
                f(d + off + size, dataLength);
            off += size + dataLength;
        }
    }

    void OnReceived(const std::uint8_t* d, std::size_t n, double atMs) {
        ++datagramsIn;
        Payloads(d, n, [&](const std::uint8_t* m, std::size_t len) {
            Reader r{m, m + len};
            if (r.Array() != 4 || r.Int() != kMsgCall) return;
            const std::int64_t view = r.Int();
            if (r.Method() != "UpdateScore" || r.Array() != 1) return;
            const std::int64_t badge = r.Int();
            if (!r.ok) return;
            Pending& p = pending[(static_cast<std::uint64_t>(view) << 8) | static_cast<std::uint64_t>(badge & 0xff)];
            if (!p.recipients.empty()) relayWorstMs.push_back(p.worstMs);
            p = Pending{};
            p.receivedMs = atMs;
        });
    }

    void OnSent(const std::uint8_t* d, std::size_t n, std::uint64_t recipient, double atMs) {
        ++datagramsOut;
        Payloads(d, n, [&](const std::uint8_t* m, std::size_t len) {
            Reader r{m, m + len};
            const std::size_t fields = r.Array();
            const std::int64_t code = r.Int();
            if (!r.ok) return;
            if ((code == kMsgWelcome && fields == 4) || (code == kMsgPong && fields == 3)) {
                const std::int64_t first = r.Int();
                const std::int64_t serverMs = r.Int();
                if (!r.ok) return;
                clockBase = std::min(clockBase, atMs - static_cast<double>(serverMs));
                if (code == kMsgWelcome) playerOf[recipient] = static_cast<std::uint64_t>(first);
            } else if (code == kMsgStateBatch && fields == 5) {
                const std::int64_t tick = r.Int();
                if (!r.ok) return;
                double early = 0;  // how long before the tick's nominal time this client's batch is due
                auto who = playerOf.find(recipient);
                if (who != playerOf.end()) {
                    const int group = static_cast<int>(who->second % static_cast<std::uint64_t>(phases));
                    early = static_cast<double>(((phases - 1 - group) * 50) / phases);
                }
                batches.emplace_back(atMs, static_cast<double>(tick) * kTickMs - early);
            } else if (code == kMsgServerCall && fields == 4) {
                const std::int64_t view = r.Int();
                if (r.Method() != "OnUpdateScore" || r.Array() != 1) return;
                const std::int64_t badge = r.Int();
                if (!r.ok) return;
                auto it = pending.find((static_cast<std::uint64_t>(view) << 8) | static_cast<std::uint64_t>(badge & 0xff));
                if (it == pending.end() || !it->second.recipients.insert(recipient).second) return;
                const double delay = atMs - it->second.receivedMs;
                relayMs.push_back(delay);
                it->second.worstMs = std::max(it->second.worstMs, delay);
            }
        });
        if (atMs - lastPruneMs > 1000.0) {
            lastPruneMs = atMs;
            for (auto it = pending.begin(); it != pending.end();) {
                if (atMs - it->second.receivedMs > 5000.0) {
                    if (!it->second.recipients.empty()) relayWorstMs.push_back(it->second.worstMs);
                    it = pending.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
};

Probe& TheProbe() {
    static Probe* probe = new Probe();  // never destroyed: the process may still send while exiting
    return *probe;
}

std::uint64_t AddressKey(const void* name, socklen_t len) {
    if (!name || len < sizeof(sockaddr_in)) return 0;
    const auto* a = static_cast<const sockaddr_in*>(name);
    return (static_cast<std::uint64_t>(a->sin_addr.s_addr) << 16) | a->sin_port;
}

extern "C" void OnProbeSignal(int sig) {
    if (sig == SIGUSR1) TheProbe().resetAsked = true;
    if (sig == SIGUSR2) TheProbe().dumpAsked = true;
}

// The server's phase groups: ARENA_PROBE_PHASES, else its --state-phases, else its default.
int ServerPhases() {
    if (const char* env = std::getenv("ARENA_PROBE_PHASES"); env && std::atoi(env) > 0) return std::atoi(env);
    std::string args;
    const int fd = open("/proc/self/cmdline", O_RDONLY);
    if (fd >= 0) {
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) args.append(buf, static_cast<std::size_t>(n));
        close(fd);
    }
    std::vector<std::string> words;
    for (std::size_t at = 0; at < args.size();) {
        const std::size_t end = args.find('\0', at);
        words.push_back(args.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--state-phases" && i + 1 < words.size()) return std::max(1, std::atoi(words[i + 1].c_str()));
        if (words[i].rfind("--state-phases=", 0) == 0) return std::max(1, std::atoi(words[i].c_str() + 15));
    }
    return kDefaultPhases;
}

__attribute__((constructor)) void StartProbe() {
    Probe& p = TheProbe();
    p.phases = ServerPhases();
    p.realRecv = reinterpret_cast<RecvMsgFn>(dlsym(RTLD_NEXT, "recvmsg"));
    p.realSend = reinterpret_cast<SendMsgFn>(dlsym(RTLD_NEXT, "sendmsg"));
    p.windowStartMs = RealMs();
    struct sigaction sa {};
    sa.sa_handler = OnProbeSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
    sigaction(SIGUSR2, &sa, nullptr);
}

__attribute__((destructor)) void StopProbe() {
    Probe& p = TheProbe();
    std::lock_guard lock(p.mutex);
    if (!p.dumped) p.Dump();
}
}  // namespace

extern "C" ssize_t recvmsg(int fd, struct msghdr* msg, int flags) {
    Probe& p = TheProbe();
    if (!p.realRecv) p.realRecv = reinterpret_cast<RecvMsgFn>(dlsym(RTLD_NEXT, "recvmsg"));
    std::lock_guard lock(p.mutex);
    p.Requests();
    if (p.prepared.insert(fd).second) {
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
        int bytes = 0;
        socklen_t len = sizeof bytes;
        if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &len) == 0) p.rcvbufBytes = bytes / 2;
    }
    // Our own control buffer, for the receive time stamp and the drop counter.
    alignas(cmsghdr) char control[256];
    void* const theirControl = msg->msg_control;
    const std::size_t theirControlLen = msg->msg_controllen;
    msg->msg_control = control;
    msg->msg_controllen = sizeof control;
    const ssize_t n = p.realRecv(fd, msg, flags);
    double atMs = 0;
    if (n > 0) {
        for (cmsghdr* c = CMSG_FIRSTHDR(msg); c; c = CMSG_NXTHDR(msg, c)) {
            if (c->cmsg_level != SOL_SOCKET) continue;
            if (c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec ts{};
                std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                atMs = static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
            } else if (c->cmsg_type == SO_RXQ_OVFL) {
                std::memcpy(&p.kernelDrops, CMSG_DATA(c), sizeof p.kernelDrops);
            }
        }
    }
    msg->msg_control = theirControl;
    msg->msg_controllen = theirControl ? theirControlLen : 0;
    if (n > 0 && msg->msg_iovlen >= 1 && !(msg->msg_flags & MSG_TRUNC)) {
        if (atMs == 0) atMs = RealMs();
        p.OnReceived(static_cast<const std::uint8_t*>(msg->msg_iov[0].iov_base),
                     std::min<std::size_t>(static_cast<std::size_t>(n), msg->msg_iov[0].iov_len), atMs);
    }
    return n;
}

extern "C" ssize_t sendmsg(int fd, const struct msghdr* msg, int flags) {
    Probe& p = TheProbe();
    if (!p.realSend) p.realSend = reinterpret_cast<SendMsgFn>(dlsym(RTLD_NEXT, "sendmsg"));
    const ssize_t n = p.realSend(fd, msg, flags);
    if (n <= 0) return n;
    const double atMs = RealMs();
    thread_local std::vector<std::uint8_t> joined;
    joined.clear();
    for (std::size_t i = 0; i < msg->msg_iovlen && joined.size() < 65536; ++i) {
        const auto* b = static_cast<const std::uint8_t*>(msg->msg_iov[i].iov_base);
        joined.insert(joined.end(), b, b + msg->msg_iov[i].iov_len);
    }
    std::lock_guard lock(p.mutex);
    p.Requests();
    p.OnSent(joined.data(), joined.size(), AddressKey(msg->msg_name, msg->msg_namelen), atMs);
    return n;
}
