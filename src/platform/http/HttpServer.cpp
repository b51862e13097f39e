/*
 * Serves HTTP/1.x over epoll with one accepting thread and a fixed set of loop threads. Serve()
 * accepts on the calling thread, deals connections out to the loops through their inboxes, and
 * returns after Stop(). Once adopted, a connection is touched by its loop's thread only:
 * OnReadable reads bytes, Process parses them, calls the handler and queues a reply, and Flush
 * writes it. The threads share the connection counts, under countMutex, and the stopping flag.
 * Bind must succeed before Serve, and the callbacks must be set before it, because the threads
 * read them without a lock.
 */
#include "platform/http/HttpServer.hpp"

#include "platform/http/HttpRequestHead.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kReadChunk = 16 * 1024;
// Input that arrives meanwhile does not extend this time, so a client that keeps sending cannot
// hold the connection open.
constexpr milliseconds kLinger{1000};        // reading what a refused client still sends
// It is also the epoll_wait timeout, so a quiet loop still wakes to check deadlines and the
// stopping flag. A deadline can therefore be noticed about 100 ms late.
constexpr milliseconds kSweepInterval{100};  // how often deadlines are checked

using http_head::EqualsNoCase;
using http_head::Framing;
using http_head::ParseHead;


// A connection goes from idle to reading to writing, then back to idle, or to lingering when the
// reply was its last. One refused on arrival starts in kWriting. The meaning of deadline depends
// on the state.
enum class State {
    kIdle,       // waiting for the first byte of a request
    kReading,    // a request has begun; its deadline runs
    kWriting,    // a reply is going out
    kLingering,  // refused: output shut down, reading what the client still sends, then closing
};

// One thread at a time uses a connection: the accepting thread builds it, the inbox lock hands it
// over, and the loop owns it from then on, so its fields need no lock. Nothing here closes fd by
// itself; Close does that.
struct Connection {
    int fd = -1;
    std::string address;
    bool counted = true;  // holds a place in the per-address count
    State state = State::kIdle;
    Clock::time_point deadline;
    Clock::time_point requestStart;
    std::string in;
    std::size_t scanned = 0;  // bytes of `in` searched for the end of the head
    bool headDone = false;    // the head of the current request is read and parsed
    std::size_t headEnd = 0;
    Framing framing;
    HttpServerRequest request;
    std::string out;
    std::size_t written = 0;
    bool closeAfterWrite = false;
    // The epoll events currently watched; 0 means the socket has not been added to epoll yet.
    unsigned events = 0;
};

// The inbox is the only part filled from another thread and the only part under inboxMutex. The
// connections map, keyed by descriptor, belongs to the loop's own thread.
struct Loop {
    int epoll = -1;
    int wake = -1;
    std::thread thread;
    std::mutex inboxMutex;
    std::vector<std::unique_ptr<Connection>> inbox;
    std::unordered_map<int, std::unique_ptr<Connection>> connections;
};

// An eventfd takes exactly eight bytes. The result can be ignored: the write would block only when
// the counter is full, and then the descriptor is readable anyway.
void WakeFd(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
}

// One read sets the counter back to zero, so several wake-ups may collapse into one; whoever
// drains must take all the waiting work.
void DrainFd(int fd) {
    std::uint64_t value = 0;
    [[maybe_unused]] const auto n = ::read(fd, &value, sizeof value);
}

}  // namespace


struct HttpServer::Impl {
    HttpServerLimits limits;
    // Runs on the loop threads, so with more than one of them it can be called at the same time
    // for different connections.
    Handler handler;
    ErrorHandler errorHandler;
    Logger logger;
    Notice notice;

    int listenFd = -1;
    int stopFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<Loop>> loops;

    // Guards perAddress and total, which the accepting thread raises and the loops lower.
    std::mutex countMutex;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::size_t total = 0;

    std::mutex noticeMutex;
    Clock::time_point lastRefusalNotice{};
    std::size_t refusalsUnreported = 0;

    // ---- connections -------------------------------------------------------------------

    void Watch(Loop& loop, Connection& c, unsigned events) {
        if (c.events == events) return;
        epoll_event ev{};
        ev.events = events;
        ev.data.fd = c.fd;
        ::epoll_ctl(loop.epoll, c.events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c.fd, &ev);
        c.events = events;
    }

    // Frees the Connection, so references to it are dead afterwards. An unknown descriptor is
    // ignored.
    void Close(Loop& loop, int fd) {
        const auto found = loop.connections.find(fd);
        if (found == loop.connections.end()) return;
        Connection& c = *found->second;
        ::epoll_ctl(loop.epoll, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        // Connections refused on arrival were never counted, so lowering the counts for them would
        // let in more than the limits allow.
        if (c.counted) {
            std::lock_guard lock(countMutex);
            --total;
            const auto entry = perAddress.find(c.address);
            // Entries that reach zero are erased, or the map would keep growing with each new
            // client address.
            if (entry != perAddress.end() && --entry->second == 0) perAddress.erase(entry);
        }
        loop.connections.erase(found);
    }

    void Log(const HttpServerRequest& request, const HttpServerReply& reply, Clock::time_point start) {
        if (!logger) return;
        logger(request, reply,
               std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
    }

    // Serialises a reply; `head` leaves the body out (HEAD requests).
    void Queue(Connection& c, const HttpServerReply& reply, bool head, bool close, bool sayKeepAlive) {
        std::string& out = c.out;
        out.clear();
        c.written = 0;
        out += "HTTP/1.1 ";
        out += std::to_string(reply.status);
        out += ' ';
        out += HttpReasonPhrase(reply.status);
        out += "\r\n";
        for (const auto& [name, value] : reply.headers) {
            // The server works these two out itself. A handler's own values could contradict the
            // body length or what happens to the connection next.
            if (EqualsNoCase(name, "Content-Length") || EqualsNoCase(name, "Connection")) continue;
            out += name;
            out += ": ";
            out += value;
            out += "\r\n";
        }
        out += "Content-Length: ";
        out += std::to_string(reply.body.size());
        out += "\r\n";
        if (close) {
            out += "Connection: close\r\n";
        } else if (sayKeepAlive) {
            out += "Connection: keep-alive\r\n";  // an HTTP/1.0 client asked for it
        }
        out += "\r\n";
        // Content-Length above still gives the size of the full body, as a HEAD reply should.
        if (!head) out += reply.body;
        c.closeAfterWrite = close;
        c.state = State::kWriting;
        // Set once for the whole reply: partial writes do not extend it, so a client that reads
        // too slowly is closed by Sweep.
        c.deadline = Clock::now() + limits.requestTimeout;
    }

    // Answers with a refusal of the server itself and closes the connection afterwards.
    void Refuse(Connection& c, int status, const HttpServerRequest& request, bool log = true) {
        HttpServerReply reply;
        reply.status = status;
        if (errorHandler) {
            try {
                errorHandler(request, reply);
            } catch (...) {
            }
            // The error handler may shape the body and headers, but the status stays the one
            // decided by the server, even if the handler changed it or threw halfway.
            reply.status = status;
        }
        if (status == 429 || status == 503) reply.SetHeader("Retry-After", "1");
        // Must come before Queue, which changes the state to kWriting. Without a request under
        // way, requestStart means nothing, so the logged duration is about zero.
        if (log) Log(request, reply, c.state == State::kReading ? c.requestStart : Clock::now());
        Queue(c, reply, request.method == "HEAD", true, false);
        // Bytes already received are dropped. After a refusal it is unclear where the next request
        // would start, and the connection closes anyway.
        c.in.clear();
        c.scanned = 0;
        c.headDone = false;
    }

    // Looks for the blank line that ends the head, searching only bytes not searched before,
    // and parses the head once it is complete. False while it is incomplete or when refused.
    bool ReadHead(Connection& c) {
        std::size_t headEnd = std::string::npos;
        std::size_t from = c.scanned;
        const std::size_t size = c.in.size();
        for (;;) {
            const std::size_t newline = c.in.find('\n', from);
            if (newline == std::string::npos) {
                c.scanned = from;
                break;
            }
            if (newline + 1 >= size) {
                // The newline is the last byte so far, so the search resumes on it once more
                // arrives. After the 16 bytes "GET / HTTP/1.1\r\n" it sits at index 15, scanned
                // becomes 15, and a following "\r\n" completes the head.
                c.scanned = newline;
                break;
            }
            if (c.in[newline + 1] == '\n') {
                headEnd = newline + 2;
                break;
            }
            if (c.in[newline + 1] == '\r') {
                // Only half of a possible "\r\n" is here, so the same newline is looked at again
                // next time.
                if (newline + 2 >= size) {
                    c.scanned = newline;
                    break;
                }
                if (c.in[newline + 2] == '\n') {
                    headEnd = newline + 3;
                    break;
                }
            }
            from = newline + 1;
        }
        const std::size_t lineEnd = c.in.find('\n');
        HttpServerRequest request;
        request.remoteAddress = c.address;
        // The request line and the header block each have their own bound.
        const bool lineTooLong = lineEnd == std::string::npos ? size > limits.maxRequestLineBytes + 2
                                                              : lineEnd > limits.maxRequestLineBytes + 1;
        if (lineTooLong) {
            Refuse(c, 414, request);
            return false;
        }
        if (lineEnd != std::string::npos) {
            const std::size_t headerBytes = (headEnd == std::string::npos ? size : headEnd) - lineEnd - 1;
            if (headerBytes > limits.maxHeaderBytes + 2) {
                Refuse(c, 431, request);
                return false;
            }
        }
        if (headEnd == std::string::npos) return false;
        Framing framing;
        const int refusal = ParseHead(std::string_view(c.in).substr(0, headEnd), limits, request, framing);
        if (refusal != 0) {
            Refuse(c, refusal, request);
            return false;
        }
        // The parsed head is kept with the connection, so while the body trickles in Process only
        // compares sizes and does not parse again.
        c.headDone = true;
        c.headEnd = headEnd;
        c.framing = framing;
        c.request = std::move(request);
        // The interim reply is sent only when part of the body is still to come. It can bypass the
        // out buffer because no reply is being written while a request is read.
        if (framing.expectContinue && size < headEnd + framing.bodyBytes) {
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto n =
                ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        return true;
    }

    // Handles whatever complete requests `in` holds; stops at the first reply not yet written.
    void Process(Loop& loop, Connection& c) {
        while (c.state == State::kIdle || c.state == State::kReading) {
            if (c.state == State::kIdle) {
                // Empty lines before a request are allowed and ignored.
                std::size_t skip = 0;
                while (skip < c.in.size() && (c.in[skip] == '\r' || c.in[skip] == '\n')) ++skip;
                // The head then starts at index 0 of the buffer, which scanned, headEnd and the
                // erase further down rely on.
                c.in.erase(0, skip);
                if (c.in.empty()) return;
                c.state = State::kReading;
                c.requestStart = Clock::now();
                // Covers head and body together and is not renewed when bytes arrive, so sending
                // one byte at a time does not buy more time.
                c.deadline = c.requestStart + limits.requestTimeout;
                c.scanned = 0;
            }
            if (!c.headDone && !ReadHead(c)) {
                if (c.state == State::kWriting) Flush(loop, c);  // refused
                return;
            }
            const std::size_t headEnd = c.headEnd;
            const Framing framing = c.framing;
            if (c.in.size() < headEnd + framing.bodyBytes) {
                return;  // the head is complete; only the body is awaited
            }
            HttpServerRequest request = std::move(c.request);
            request.body = c.in.substr(headEnd, framing.bodyBytes);
            // Only this request is removed; bytes of a pipelined one stay at the front of the
            // buffer for the next round.
            c.in.erase(0, headEnd + framing.bodyBytes);
            c.scanned = 0;
            c.headDone = false;

            HttpServerReply reply;
            try {
                // Called directly on the loop's thread, so the other connections of this loop wait
                // until it returns.
                handler(request, reply);
            } catch (...) {
                // Starts from a fresh reply, so nothing the handler had set before it threw
                // reaches the client.
                reply = HttpServerReply{};
                reply.status = 500;
                try {
                    if (errorHandler) errorHandler(request, reply);
                } catch (...) {
                }
                reply.status = 500;
            }
            Log(request, reply, c.requestStart);
            // Once stopping has begun the reply still goes out in full, but the client is told to
            // close, which lets the loop run empty.
            const bool close = !framing.keepAlive || stopping.load();
            Queue(c, reply, request.method == "HEAD", close, request.minorVersion == 0);
            Flush(loop, c);
            return;  // Flush continues with pipelined requests once the reply is out
        }
    }

    // Writes what is pending; then reads on, lingers or closes.
    void Flush(Loop& loop, Connection& c) {
        while (c.written < c.out.size()) {
            const ssize_t n =
                ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket buffer is full. Only EPOLLOUT is watched until the rest is out, so
                // further requests stay in the kernel and a client that does not read replies is
                // held back.
                Watch(loop, c, EPOLLOUT);
                return;
            }
            Close(loop, c.fd);
            return;
        }
        c.out.clear();
        c.written = 0;
        if (c.closeAfterWrite) {
            // Shut the output and read on for a moment before closing: closing with unread input
            // would reset the connection and could destroy the reply before the client reads it.
            ::shutdown(c.fd, SHUT_WR);
            c.state = State::kLingering;
            c.deadline = Clock::now() + kLinger;
            c.in.clear();
            Watch(loop, c, EPOLLIN | EPOLLRDHUP);
            return;
        }
        c.state = State::kIdle;
        c.deadline = Clock::now() + limits.keepAlive;
        // After a request that took more than 64 KiB (four chunks of 16 KiB), the memory is
        // offered back, so idle connections do not hold on to large buffers.
        if (c.in.capacity() > 4 * kReadChunk) c.in.shrink_to_fit();
        Watch(loop, c, EPOLLIN | EPOLLRDHUP);
        if (!c.in.empty()) Process(loop, c);  // a pipelined request is already here
    }

    // Reads one chunk at most per call. Epoll is level-triggered here, so what is left is reported
    // again and one busy client cannot keep the others waiting.
    void OnReadable(Loop& loop, Connection& c) {
        const std::size_t before = c.in.size();
        c.in.resize(before + kReadChunk);
        // Flags of 0 are enough because accept4 made the socket non-blocking.
        const ssize_t n = ::recv(c.fd, c.in.data() + before, kReadChunk, 0);
        c.in.resize(before + (n > 0 ? static_cast<std::size_t>(n) : 0));
        // Zero means the client has closed its side. EAGAIN and EINTR are not errors of the
        // connection, which simply waits for its next event.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close(loop, c.fd);
            return;
        }
        if (n < 0) return;
        if (c.state == State::kLingering) {
            c.in.clear();
            return;
        }
        Process(loop, c);
    }

    // Whether bytes wait unread on a connection.
    static bool InputWaiting(int fd) {
        char byte = 0;
        return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    // Expired descriptors are collected first, because Close erases from the map being walked.
    // Each one is then looked up again.
    void Sweep(Loop& loop, Clock::time_point now) {
        std::vector<int> expired;
        for (auto& [fd, c] : loop.connections) {
            const bool idleWhileStopping = stopping.load() && c->state == State::kIdle;
            if (now >= c->deadline || idleWhileStopping) expired.push_back(fd);
        }
        for (const int fd : expired) {
            const auto found = loop.connections.find(fd);
            if (found == loop.connections.end()) continue;
            Connection& c = *found->second;
            // Only a request that has begun earns a 408. An idle connection is closed without a
            // reply, as is one whose writing or lingering has run out of time.
            if (c.state == State::kReading && now >= c.deadline) {
                HttpServerRequest partial;
                partial.remoteAddress = c.address;
                Refuse(c, 408, partial);
                Flush(loop, c);
            } else if (c.state == State::kIdle && !stopping.load() && InputWaiting(c.fd)) {
                // A request came in while this loop was held up (a loaded machine): it arrived
                // within the idle time, so it is served, not cut off with its connection.
                OnReadable(loop, c);
            } else {
                Close(loop, fd);
            }
        }
    }

    void Adopt(Loop& loop) {
        std::vector<std::unique_ptr<Connection>> arrived;
        {
            std::lock_guard lock(loop.inboxMutex);
            // The swap keeps the lock short: the accepting thread does not wait while replies are
            // written below.
            arrived.swap(loop.inbox);
        }
        for (auto& c : arrived) {
            Connection& ref = *c;
            loop.connections.emplace(ref.fd, std::move(c));
            // A connection refused on arrival comes with its reply already queued; Flush sends it
            // and registers the socket with epoll.
            if (ref.state == State::kWriting) {
                Flush(loop, ref);
            } else {
                Watch(loop, ref, EPOLLIN | EPOLLRDHUP);
            }
        }
    }

    void RunLoop(Loop& loop) {
        std::vector<epoll_event> events(256);
        Clock::time_point lastSweep = Clock::now();
        Clock::time_point giveUp{};
        for (;;) {
            const int n = ::epoll_wait(loop.epoll, events.data(), static_cast<int>(events.size()),
                                       static_cast<int>(kSweepInterval.count()));
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == loop.wake) {
                    // Drained before adopting: a connection added after the swap raises the
                    // counter again. In the other order its wake-up could be wiped out and the
                    // connection left waiting.
                    DrainFd(loop.wake);
                    Adopt(loop);
                    continue;
                }
                // Looked up for each event, since an earlier one in the same batch may have closed
                // this connection.
                const auto found = loop.connections.find(fd);
                if (found == loop.connections.end()) continue;
                Connection& c = *found->second;
                if (c.state == State::kWriting) {
                    if (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) Flush(loop, c);
                } else {
                    OnReadable(loop, c);
                }
            }
            const Clock::time_point now = Clock::now();
            if (now - lastSweep >= kSweepInterval || stopping.load()) {
                lastSweep = now;
                Sweep(loop, now);
            }
            if (stopping.load()) {
                // Fixed on the first pass after stopping: requests under way get one request
                // timeout plus the linger time, and what is still open then is closed below.
                if (giveUp == Clock::time_point{}) giveUp = now + limits.requestTimeout + kLinger;
                Adopt(loop);
                if (loop.connections.empty() || now >= giveUp) break;
            }
        }
        std::vector<int> left;
        for (const auto& entry : loop.connections) left.push_back(entry.first);
        for (const int fd : left) Close(loop, fd);
    }

    // ---- accepting ---------------------------------------------------------------------

    void ReportRefusal(const std::string& line) {
        if (!notice) return;
        std::lock_guard lock(noticeMutex);
        const Clock::time_point now = Clock::now();
        if (now - lastRefusalNotice < std::chrono::seconds(1)) {
            ++refusalsUnreported;
            return;
        }
        std::string text = line;
        if (refusalsUnreported > 0) {
            text += " (" + std::to_string(refusalsUnreported) + " more refused since the last report)";
        }
        refusalsUnreported = 0;
        lastRefusalNotice = now;
        notice(text);
    }

    // next goes up only when a connection was taken, which is how Serve learns that nothing more
    // is waiting.
    void Accept(std::size_t& next) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        // Linux does not pass the listening socket's non-blocking flag on to accepted ones, so it
        // is asked for here.
        const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                ReportRefusal("cannot accept connections: " + std::string(std::strerror(errno)));
                // With descriptors or memory exhausted, the waiting connection keeps the listening
                // socket readable, and poll would spin without this pause.
                std::this_thread::sleep_for(milliseconds(50));
            }
            return;
        }
        char text[INET6_ADDRSTRLEN] = "-";
        if (peer.ss_family == AF_INET) {
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
        } else if (peer.ss_family == AF_INET6) {
            ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text, sizeof text);
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);

        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->address = text;
        int refusal = 0;
        std::size_t open = 0;
        {
            std::lock_guard lock(countMutex);
            std::size_t& mine = perAddress[c->address];
            if (total >= limits.maxConnections) {
                refusal = 503;
            } else if (limits.maxConnectionsPerAddress != 0 && mine >= limits.maxConnectionsPerAddress) {
                refusal = 429;
            } else {
                ++mine;
                ++total;
            }
            open = refusal == 429 ? mine : total;
            // Looking up the address created an entry; if the total limit refused its only
            // connection, the entry must go again.
            if (mine == 0) perAddress.erase(c->address);
        }
        const Clock::time_point now = Clock::now();
        // A new connection gets the request timeout for its first byte; the keep-alive time
        // applies only between requests.
        c->deadline = now + limits.requestTimeout;
        if (refusal != 0) {
            c->counted = false;
            HttpServerRequest nothing;
            nothing.remoteAddress = c->address;
            // Only fills the out buffer; the loop that adopts the connection sends it. It is left
            // out of the request log, as the throttled notice below reports it.
            Refuse(*c, refusal, nothing, false);
            ReportRefusal(refusal == 429 ? "refused a connection from " + c->address + ": it has " +
                                               std::to_string(open) + " open"
                                         : "refused a connection from " + c->address + ": " +
                                               std::to_string(open) + " connections open in total");
        }
        // Loops take turns: with three of them, connections go to 0, 1, 2, 0 and so on.
        Loop& loop = *loops[next++ % loops.size()];
        {
            std::lock_guard lock(loop.inboxMutex);
            loop.inbox.push_back(std::move(c));
        }
        WakeFd(loop.wake);
    }
};

HttpServer::HttpServer(HttpServerLimits limits, Handler handler) : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    if (impl_->limits.threads < 1) impl_->limits.threads = 1;
    impl_->handler = std::move(handler);
    impl_->stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// Serve must have returned before this runs, since its threads use Impl. It leaves listenFd at -1,
// so the socket is not closed a second time here.
HttpServer::~HttpServer() {
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    if (impl_->stopFd >= 0) ::close(impl_->stopFd);
}

void HttpServer::SetErrorHandler(ErrorHandler handler) { impl_->errorHandler = std::move(handler); }
void HttpServer::SetLogger(Logger logger) { impl_->logger = std::move(logger); }
void HttpServer::SetNotice(Notice notice) { impl_->notice = std::move(notice); }
int HttpServer::Port() const { return impl_->port; }

bool HttpServer::Bind(const std::string& address, int port, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        if (impl_->listenFd >= 0) ::close(impl_->listenFd);
        impl_->listenFd = -1;
        return false;
    };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric addresses are taken, so no name lookup can block startup, and a host name such
    // as "localhost" is reported as an error.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        return fail("not a numeric address: " + address);
    }
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ::freeaddrinfo(found);
        return fail(std::strerror(errno));
    }
    impl_->listenFd = fd;
    // Plain SO_REUSEADDR (no SO_REUSEPORT): a second server on a taken port fails loudly.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const int bound = ::bind(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (bound != 0 || ::listen(fd, SOMAXCONN) != 0) return fail(std::strerror(errno));
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    impl_->port = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                                    : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    return true;
}

// Blocks until Stop() is called and the loops have finished. The stopping flag is never cleared,
// so one object serves only one run.
bool HttpServer::Serve() {
    Impl& s = *impl_;
    if (s.listenFd < 0 || s.stopFd < 0) return false;
    for (int i = 0; i < s.limits.threads; ++i) {
        auto loop = std::make_unique<Loop>();
        loop->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        loop->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (loop->epoll < 0 || loop->wake < 0) return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = loop->wake;
        ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, loop->wake, &ev);
        s.loops.push_back(std::move(loop));
    }
    // Threads start only after each loop has its descriptors, so a failure above returns with no
    // thread running.
    for (auto& loop : s.loops) {
        Loop* raw = loop.get();
        raw->thread = std::thread([&s, raw] { s.RunLoop(*raw); });
    }
    std::size_t next = 0;
    while (!s.stopping.load()) {
        pollfd fds[2] = {{s.listenFd, POLLIN, 0}, {s.stopFd, POLLIN, 0}};
        const int n = ::poll(fds, 2, 1000);
        if (n <= 0) continue;
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            // Takes up to 64 waiting connections per poll, looking at the stopping flag between
            // them, so a flood of clients cannot delay Stop for long.
            for (int i = 0; i < 64 && !s.stopping.load(); ++i) {
                const std::size_t before = next;
                s.Accept(next);
                if (next == before) break;  // nothing more waiting
            }
        }
    }
    ::close(s.listenFd);
    s.listenFd = -1;
    s.stopping.store(true);
    for (auto& loop : s.loops) WakeFd(loop->wake);
    // Each thread is joined before its descriptors are closed, because RunLoop uses them until it
    // returns.
    for (auto& loop : s.loops) {
        loop->thread.join();
        ::close(loop->epoll);
        ::close(loop->wake);
    }
    s.loops.clear();
    return true;
}

// Can be called from another thread while Serve blocks. The flag is set before the wake-up, and
// stopFd is never drained, so a call made before Serve reaches poll still takes effect.
void HttpServer::Stop() {
    impl_->stopping.store(true);
    if (impl_->stopFd >= 0) WakeFd(impl_->stopFd);
}

}  // namespace engine
