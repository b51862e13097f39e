/*
 * A single relay thread moves every datagram through a timed queue. Run polls the listening socket
 * and one upstream socket per client; Impl::Enter decides the fate of each datagram read and
 * queues its copies by due time, and Impl::Deliver sends the copies whose time has come. While it
 * runs, the thread alone uses the sockets, client map, queue and random generator; conditions and
 * stats are shared with callers under the mutex. Start must fill the Impl before the thread
 * begins, and Stop must join the thread before the sockets are closed.
 */
#include "netlab/LinkRelay.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <vector>

namespace arena::netlab {
namespace {
using Clock = std::chrono::steady_clock;

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Both bounds are inclusive. NaN and infinities fail, so the conversions of delays to integer
// microseconds never meet one.
bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Returns a negative descriptor and fills error on failure. The socket is non-blocking because Run
// reads until a read fails; a blocking one would hang the relay thread once drained.
int OpenUdp(std::string& error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) error = std::string("cannot open a UDP socket: ") + std::strerror(errno);
    return fd;
}

// Accepts dotted IPv4 text only, so "localhost" gives false. The port is stored in network byte
// order.
bool Address(const std::string& host, std::uint16_t port, sockaddr_in& out) {
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return ::inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1;
}

// Packs the 32-bit address above the 16-bit port, so two clients on one host get different keys.
// The cast comes before the shift because shifting a 32-bit value would lose its top bits. Both
// parts stay in network byte order: the key is good for identity, not for numeric order.
std::uint64_t KeyOf(const sockaddr_in& a) {
    return (static_cast<std::uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port;
}

// Above the largest UDP payload over IPv4 (65507 bytes), so a read never truncates a datagram.
constexpr std::size_t kMaxDatagram = 65536;
}  // namespace

// Reports the first problem found. The limits also bound the longest delay: 5000 ms of half round
// trip, 5000 ms of jitter and 10000 ms of reordering make 20 s.
std::string LinkConditions::Check() const {
    if (!InRange(rttMs, 0, 10000)) return "round trip must be 0 to 10000 ms";
    if (!InRange(jitterMs, 0, 5000)) return "jitter must be 0 to 5000 ms";
    if (!InRange(reorderMs, 0, 10000)) return "reorder delay must be 0 to 10000 ms";
    if (!InRange(lossPercent, 0, 100) || !InRange(reorderPercent, 0, 100) || !InRange(duplicatePercent, 0, 100))
        return "loss, reorder and duplicate shares must be 0 to 100 %";
    return {};
}

std::string LinkConditions::Describe() const {
    std::string s = "rtt=" + Num(rttMs) + "ms jitter=" + Num(jitterMs) + "ms loss=" + Num(lossPercent) + "%";
    if (reorderPercent > 0) s += " reorder=" + Num(reorderPercent) + "%/" + Num(reorderMs) + "ms";
    if (duplicatePercent > 0) s += " duplicate=" + Num(duplicatePercent) + "%";
    return s;
}

struct LinkRelay::Impl {
    struct Client {
        sockaddr_in address{};
        // Connected to the server. Having one per client gives each its own source port, which is
        // how a reply finds its way back to the right client.
        int upstream = -1;
        // Refreshed by the client's own datagrams only; traffic from the server does not keep a
        // client alive.
        std::int64_t lastHeardUs = 0;
        std::int64_t lastDueUp = 0, lastDueDown = 0;  // jitter keeps a direction's order
    };
    struct Pending {
        std::int64_t dueUs;
        std::uint64_t seq;
        bool toClient;
        // A key rather than a pointer, since the client may be forgotten while the datagram waits.
        std::uint64_t client;
        std::vector<std::uint8_t> bytes;
        // With std::greater this puts the earliest due datagram on top. Ties are common, because
        // Enter raises due times to keep order, and seq then releases them in order of entry.
        bool operator>(const Pending& o) const { return dueUs != o.dueUs ? dueUs > o.dueUs : seq > o.seq; }
    };

    int listen = -1;
    sockaddr_in target{};
    std::map<std::uint64_t, Client> clients;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
    std::uint64_t seq = 0;
    mutable std::mutex mutex;  // guards conditions and stats
    LinkConditions conditions;
    LinkStats stats;
    std::mt19937_64 rng;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kMaxDatagram);

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    // A share of 0 returns before drawing a random number, so a disabled effect does not shift the
    // random sequence of the others. A share of 100 always succeeds, as the draw stays below 100.
    bool Chance(double percent) { return percent > 0 && Uniform(0.0, 100.0) < percent; }

    // Decides the fate of one datagram and queues its copies.
    void Enter(Client& c, std::uint64_t key, bool toClient, const std::uint8_t* data, std::size_t size,
               std::int64_t nowUs) {
        // One copy taken under the lock gives the datagram a consistent set of conditions, even if
        // SetConditions runs meanwhile.
        LinkConditions k;
        {
            std::lock_guard lock(mutex);
            k = conditions;
        }
        LinkDirectionStats local{};
        local.received = 1;
        local.bytes = size;
        // Loss is drawn first, and a lost datagram is never duplicated. With 2 % loss and 10 %
        // duplication, about 2 % leave no copy, 9.8 % leave two and 88.2 % leave one.
        const int copies = Chance(k.lossPercent) ? 0 : (Chance(k.duplicatePercent) ? 2 : 1);
        if (copies == 0) local.lost = 1;
        if (copies == 2) local.duplicated = 1;
        std::int64_t& lastDue = toClient ? c.lastDueDown : c.lastDueUp;
        // Each copy draws its own jitter and reordering, so the two copies of a duplicate can
        // arrive apart, and reordered and overflow count copies.
        for (int i = 0; i < copies; ++i) {
            if (queue.size() >= kMaxQueued) {
                ++local.overflow;
                continue;
            }
            const double jitter = k.jitterMs > 0 ? Uniform(-k.jitterMs, k.jitterMs) : 0.0;
            // A round trip of 120 ms with 15 ms jitter gives 45 to 75 ms. With a 10 ms round trip
            // the sum could reach -10 ms, so it is held at 0.
            const double oneWay = std::max(0.0, k.rttMs / 2.0 + jitter);
            std::int64_t due = nowUs + static_cast<std::int64_t>(oneWay * 1000.0);
            // A held-back copy leaves lastDue alone; recording its late time would push the
            // following datagrams behind it and undo the reordering.
            if (Chance(k.reorderPercent)) {
                due += static_cast<std::int64_t>(k.reorderMs * 1000.0);  // others overtake it
                ++local.reordered;
            } else {
                // If the previous datagram is due at 75 ms and this one draws 50 ms, it is raised
                // to 75 ms and follows on the tie-break.
                due = std::max(due, lastDue);  // a busy link delays but keeps the order
                lastDue = due;
            }
            // The bytes are copied because the next read overwrites the shared receive buffer.
            queue.push(Pending{due, seq++, toClient, key, std::vector<std::uint8_t>(data, data + size)});
        }
        std::lock_guard lock(mutex);
        LinkDirectionStats& s = toClient ? stats.down : stats.up;
        s.received += local.received;
        s.bytes += local.bytes;
        s.lost += local.lost;
        s.duplicated += local.duplicated;
        s.reordered += local.reordered;
        s.overflow += local.overflow;
    }

    void Deliver(std::int64_t nowUs) {
        // Index 0 counts towards the server, 1 towards clients.
        std::uint64_t delivered[2] = {0, 0};
        while (!queue.empty() && queue.top().dueUs <= nowUs) {
            const Pending& p = queue.top();
            auto it = clients.find(p.client);
            // Datagrams of a forgotten client are discarded here and not counted as delivered. A
            // failed send is not retried or counted either.
            if (it != clients.end()) {
                ssize_t r;
                if (p.toClient)
                    r = ::sendto(listen, p.bytes.data(), p.bytes.size(), 0,
                                 reinterpret_cast<const sockaddr*>(&it->second.address), sizeof(sockaddr_in));
                else
                    r = ::send(it->second.upstream, p.bytes.data(), p.bytes.size(), 0);
                if (r >= 0) ++delivered[p.toClient ? 1 : 0];
            }
            queue.pop();
        }
        std::lock_guard lock(mutex);
        stats.up.delivered += delivered[0];
        stats.down.delivered += delivered[1];
    }

    // Finds or creates the client for a source address. Null means the datagram must be dropped:
    // the table is full, or no upstream socket could be set up. Map nodes do not move, so the
    // pointer holds until ForgetIdle or CloseAll removes the client.
    Client* ClientFor(const sockaddr_in& from, std::int64_t nowUs) {
        const std::uint64_t key = KeyOf(from);
        auto it = clients.find(key);
        if (it != clients.end()) return &it->second;
        if (clients.size() >= kMaxClients) {
            std::lock_guard lock(mutex);
            ++stats.refusedClients;
            return nullptr;
        }
        std::string error;
        const int fd = OpenUdp(error);
        if (fd < 0) return nullptr;
        // Connecting a UDP socket fixes its peer, so send needs no address and the kernel passes
        // on only datagrams from the server.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            ::close(fd);
            return nullptr;
        }
        Client& c = clients[key];
        c.address = from;
        c.upstream = fd;
        c.lastHeardUs = nowUs;
        std::lock_guard lock(mutex);
        ++stats.clients;
        return &c;
    }

    void ForgetIdle(std::int64_t nowUs) {
        for (auto it = clients.begin(); it != clients.end();) {
            if (nowUs - it->second.lastHeardUs > static_cast<std::int64_t>(kClientIdleMs) * 1000) {
                ::close(it->second.upstream);
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Must not run beside the relay thread. A second call, as when Stop is followed by the
    // destructor, finds nothing left to close.
    void CloseAll() {
        for (auto& [key, c] : clients) ::close(c.upstream);
        clients.clear();
        if (listen >= 0) ::close(listen);
        listen = -1;
        while (!queue.empty()) queue.pop();
    }
};

LinkRelay::LinkRelay(LinkConditions conditions, std::string targetHost, std::uint16_t targetPort,
                     std::uint16_t listenPort, std::string bindHost)
    : initial_(conditions),
      targetHost_(std::move(targetHost)),
      bindHost_(std::move(bindHost)),
      targetPort_(targetPort),
      listenPort_(listenPort) {}

LinkRelay::~LinkRelay() { Stop(); }

bool LinkRelay::Start(std::string& error) {
    // impl_ survives Stop, so an object starts successfully at most once; a failed Start leaves it
    // empty and may be tried again.
    if (impl_) {
        error = "already started";
        return false;
    }
    if (std::string why = initial_.Check(); !why.empty()) {
        error = why;
        return false;
    }
    auto d = std::make_unique<Impl>();
    d->conditions = initial_;
    d->rng.seed(initial_.seed);
    if (!Address(targetHost_, targetPort_, d->target) || targetPort_ == 0) {
        error = "the server address must be a numeric IPv4 address and a port: " + targetHost_;
        return false;
    }
    sockaddr_in bind{};
    if (!Address(bindHost_, listenPort_, bind)) {
        error = "the listening address must be a numeric IPv4 address: " + bindHost_;
        return false;
    }
    d->listen = OpenUdp(error);
    if (d->listen < 0) return false;
    if (::bind(d->listen, reinterpret_cast<const sockaddr*>(&bind), sizeof bind) != 0) {
        error = "cannot listen on " + bindHost_ + ":" + std::to_string(listenPort_) + ": " + std::strerror(errno);
        d->CloseAll();
        return false;
    }
    // Reads back the bound address, since a listenPort of 0 lets the kernel choose the port.
    socklen_t len = sizeof bind;
    ::getsockname(d->listen, reinterpret_cast<sockaddr*>(&bind), &len);
    port_ = ntohs(bind.sin_port);
    // Run dereferences impl_ at once, so it and stop_ must be set before the thread exists.
    impl_ = std::move(d);
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void LinkRelay::Stop() {
    stop_ = true;
    // The poll wait is at most 20 ms, so the join is short. impl_ is kept afterwards so that Stats
    // still returns the final totals.
    if (thread_.joinable()) thread_.join();
    if (impl_) impl_->CloseAll();
}

LinkStats LinkRelay::Stats() const {
    if (!impl_) return {};
    std::lock_guard lock(impl_->mutex);
    return impl_->stats;
}

// Ignored before Start and when Check finds a problem. A changed seed has no effect, as the
// generator is seeded in Start.
void LinkRelay::SetConditions(const LinkConditions& conditions) {
    if (!impl_ || !conditions.Check().empty()) return;
    std::lock_guard lock(impl_->mutex);
    impl_->conditions = conditions;
}

void LinkRelay::Run() {
    Impl& d = *impl_;
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> keys;  // fds[i + 1] belongs to clients[keys[i]]
    std::int64_t nextSweepUs = NowUs() + 1000000;
    while (!stop_) {
        std::int64_t now = NowUs();
        d.Deliver(now);
        // The sweep runs before the poll list is built, so keys starts out with live clients only.
        if (now >= nextSweepUs) {
            d.ForgetIdle(now);
            nextSweepUs = now + 1000000;
        }
        fds.clear();
        keys.clear();
        fds.push_back({d.listen, POLLIN, 0});
        for (auto& [key, c] : d.clients) {
            fds.push_back({c.upstream, POLLIN, 0});
            keys.push_back(key);
        }
        // Wake for the next due datagram, and at least every 20 ms to notice a stop.
        std::int64_t waitUs = 20000;
        // A datagram due in 3500 us gives that wait, an overdue one 0, and one due in 50000 us the
        // full 20000.
        if (!d.queue.empty()) waitUs = std::clamp<std::int64_t>(d.queue.top().dueUs - now, 0, waitUs);
        timespec ts{0, static_cast<long>(waitUs * 1000)};
        // A timeout or an interrupted wait goes back to the top, which delivers what is due and
        // checks stop_.
        if (::ppoll(fds.data(), fds.size(), &ts, nullptr) <= 0) continue;
        // The wait may have lasted 20 ms, so delays are counted from a fresh time.
        now = NowUs();
        if (fds[0].revents & POLLIN) {
            // The cap keeps one busy socket from starving the others and the deliveries; what
            // remains is reported by the next poll.
            for (int n = 0; n < 256; ++n) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t r = ::recvfrom(d.listen, d.buffer.data(), d.buffer.size(), 0,
                                             reinterpret_cast<sockaddr*>(&from), &len);
                // A negative result usually means the socket is drained. An empty datagram gives 0
                // and is relayed like the rest.
                if (r < 0) break;
                Impl::Client* c = d.ClientFor(from, now);
                if (!c) continue;
                c->lastHeardUs = now;
                d.Enter(*c, KeyOf(from), false, d.buffer.data(), static_cast<std::size_t>(r), now);
            }
        }
        // Clients added just above are not in fds yet; their sockets are polled in the next round.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            auto it = d.clients.find(keys[i - 1]);
            if (it == d.clients.end()) continue;
            for (int n = 0; n < 256; ++n) {
                const ssize_t r = ::recv(it->second.upstream, d.buffer.data(), d.buffer.size(), 0);
                if (r < 0) break;
                d.Enter(it->second, it->first, true, d.buffer.data(), static_cast<std::size_t>(r), now);
            }
        }
    }
}

}  // namespace arena::netlab
