// The real arena-backend program against hostile traffic at the HTTP level: slow clients,
// header floods, ambiguous framing, connection hoarding. Raw sockets, so nothing is tidied up
// by a client library on the way.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "BackendFixture.hpp"

namespace arena::backend::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// The parts of a reply the tests look at; status 0 when the connection closed without one.
struct RawReply {
    int status = 0;
    std::string head;
    std::string body;
    int Code() const {
        const std::size_t at = head.find("X-Arena-Error: ");
        return at == std::string::npos ? 0 : std::atoi(head.c_str() + at + 15);
    }
};

/// One TCP connection to the backend from a chosen loopback address.
class Raw {
public:
    explicit Raw(int port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~Raw() {
        if (fd_ >= 0) ::close(fd_);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    bool Connected() const { return connected_; }

    /// Sends everything it can; false once the backend stopped taking bytes (closed or reset).
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    /// Reads one reply (head, then Content-Length bytes), waiting at most `limit`.
    RawReply Read(std::chrono::milliseconds limit = 3000ms) {
        RawReply reply;
        const auto until = Clock::now() + limit;
        for (;;) {
            const std::size_t end = buffer_.find("\r\n\r\n");
            if (end != std::string::npos) {
                reply.head = buffer_.substr(0, end + 2);
                const std::size_t at = reply.head.find("Content-Length: ");
                const std::size_t length =
                    at == std::string::npos ? 0 : std::strtoul(reply.head.c_str() + at + 16, nullptr, 10);
                if (buffer_.size() >= end + 4 + length) {
                    reply.status = std::atoi(reply.head.c_str() + 9);
                    reply.body = buffer_.substr(end + 4, length);
                    buffer_.erase(0, end + 4 + length);
                    return reply;
                }
            }
            if (!Fill(until)) return reply;
        }
    }

    /// Whether the backend closed the connection within `limit` (all input read and dropped).
    bool ClosedWithin(std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        while (Fill(until)) {
        }
        return closed_;
    }

private:
    bool Fill(Clock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left < 0 || closed_) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string buffer_;
};

std::string PostHead(const std::string& path, const std::string& extraHeaders, std::size_t length) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

long PeakMemoryKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

class BackendWireTest : public ::testing::Test {
protected:
    void SetUp() override { db_ = TestDatabase::Create("sqlite"); }

    void Start(std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--rate", "0"});
        backend_ = std::make_unique<BackendProcess>(db_->Url(), db_->Folder(), std::move(extra));
        ASSERT_TRUE(backend_->Running());
    }

    /// /health from another address: the service is still there for everyone else.
    void ExpectHealthyFromElsewhere(std::chrono::milliseconds within) {
        Raw other(backend_->Port(), "127.0.0.2");
        ASSERT_TRUE(other.Connected());
        const auto started = Clock::now();
        ASSERT_TRUE(other.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n"));
        const RawReply reply = other.Read(within);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "ok");
        EXPECT_LT(Clock::now() - started, within);
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<BackendProcess> backend_;
};

TEST_F(BackendWireTest, AmbiguousOrOversizeRequestsAreRefusedWithTheirOwnStatus) {
    Start({});
    const std::string code = "code=NOPE&gameId=1";
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status, code;
    };
    const std::vector<Case> cases = {
        {"two different lengths",
         "POST /rewards/code HTTP/1.1\r\nHost: x\r\nContent-Length: 18\r\nContent-Length: 3\r\n\r\n" + code, 400, 3},
        {"a length beside a transfer coding",
         "POST /rewards/code HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 18\r\n\r\n" + code,
         400, 3},
        {"a chunked body", "POST /rewards/code HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         501, 3},
        {"a signed length", "POST /rewards/code HTTP/1.1\r\nHost: x\r\nContent-Length: +18\r\n\r\n" + code, 400, 3},
        {"a header line without a colon", "GET /health HTTP/1.1\r\nHost: x\r\nno colon here\r\n\r\n", 400, 3},
        {"space before the colon", "GET /health HTTP/1.1\r\nHost : x\r\n\r\n", 400, 3},
        {"a folded header", "GET /health HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n 2\r\n\r\n", 400, 3},
        {"an unknown version", "GET /health HTTP/2.0\r\nHost: x\r\n\r\n", 505, 3},
        {"one header over 8 KiB", "GET /health HTTP/1.1\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", 431, 9},
        {"many headers over 8 KiB together",
         [] {
             std::string r = "GET /health HTTP/1.1\r\n";
             for (int i = 0; i < 60; ++i) r += "X-H" + std::to_string(i) + ": " + std::string(150, 'b') + "\r\n";
             return r + "\r\n";
         }(),
         431, 9},
        {"too many headers",
         [] {
             std::string r = "GET /health HTTP/1.1\r\n";
             for (int i = 0; i < 100; ++i) r += "X-" + std::to_string(i) + ": 1\r\n";
             return r + "\r\n";
         }(),
         431, 9},
        {"a request line over 8 KiB", "GET /" + std::string(9000, 'p') + " HTTP/1.1\r\n\r\n", 414, 9},
        {"a type that only starts like a form",
         PostHead("/rewards/code", "Content-Type: application/x-www-form-urlencodedX\r\n", code.size()) + code,
         415, 3},
        {"multipart", PostHead("/rewards/code", "Content-Type: multipart/form-data; boundary=x\r\n", code.size()) + code,
         415, 3},
        {"a form type in capitals with a charset",
         PostHead("/rewards/code", "Content-Type: Application/X-WWW-Form-UrlEncoded; charset=UTF-8\r\n",
                  code.size()) + code,
         200, 11},
        {"the same length twice", PostHead("/rewards/code", form + "Content-Length: 18\r\n", code.size()) + code,
         200, 11},
    };
    for (const auto& c : cases) {
        Raw raw(backend_->Port());
        ASSERT_TRUE(raw.Send(c.request)) << c.what;
        const RawReply reply = raw.Read();
        EXPECT_EQ(reply.status, c.status) << c.what << "\n" << reply.head;
        EXPECT_EQ(reply.Code(), c.code) << c.what << "\n" << reply.head;
        // Refusals of the HTTP layer end the connection: what follows could not be framed.
        if (c.status != 200 && c.status != 415) {
            EXPECT_TRUE(raw.ClosedWithin(2000ms)) << c.what;
        }
    }

    // Two requests in one write get two replies, in order, on the kept-alive connection.
    Raw pipelined(backend_->Port());
    ASSERT_TRUE(pipelined.Send(PostHead("/rewards/code", form, code.size()) + code +
                               "GET /health HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(pipelined.Read().Code(), 11);
    EXPECT_EQ(pipelined.Read().body, "ok");
    ExpectHealthyFromElsewhere(1000ms);
}

TEST_F(BackendWireTest, AnOversizeLengthIsRefusedAsSoonAsTheHeaderIsRead) {
    Start({});
    Raw raw(backend_->Port());
    const auto started = Clock::now();
    ASSERT_TRUE(raw.Send(PostHead("/account/register", "", 1'000'000'000) + "userName=abc"));
    const RawReply reply = raw.Read(4000ms);  // the request time-out is 5 s
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.Code(), 9);
    EXPECT_EQ(reply.body, R"({"id":0,"code":9,"sucess":1,"msg":"request body too large"})");
    EXPECT_LT(Clock::now() - started, 2000ms);
}

TEST_F(BackendWireTest, TricklingClientsAreCutOffAtTheRequestDeadlineAndStarveNobody) {
    // Far more slow connections than event loops, all from one address, each sending a byte
    // every 200 ms: a time-out per read would keep them all open for ever.
    Start({"--threads", "2", "--request-timeout", "2"});
    constexpr int kSlow = 12;
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<Raw>(backend_->Port()));
        ASSERT_TRUE(slow.back()->Send("GET /health HTTP/1.1\r\nX-Slow: "));
    }
    const auto started = Clock::now();
    bool checkedOthers = false;
    std::vector<RawReply> replies(kSlow);
    std::vector<Clock::duration> answeredAfter(kSlow);
    int answered = 0;
    while (Clock::now() - started < 4500ms && answered < kSlow) {
        for (int i = 0; i < kSlow; ++i) {
            if (replies[i].status != 0) continue;
            replies[i] = slow[i]->Read(1ms);
            if (replies[i].status != 0) {
                answeredAfter[i] = Clock::now() - started;
                ++answered;
            } else {
                slow[i]->Send("a");
            }
        }
        if (!checkedOthers && Clock::now() - started > 600ms) {
            ExpectHealthyFromElsewhere(500ms);
            checkedOthers = true;
        }
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(checkedOthers);
    // Each was answered 408 and closed about 2 s after its first byte.
    for (int i = 0; i < kSlow; ++i) {
        EXPECT_EQ(replies[i].status, 408) << replies[i].head;
        EXPECT_GT(answeredAfter[i], 1500ms);
        EXPECT_LT(answeredAfter[i], 3500ms);
        EXPECT_TRUE(slow[i]->ClosedWithin(1500ms));
    }
    // An idle connection (no byte at all) is closed too.
    Raw silent(backend_->Port());
    EXPECT_TRUE(silent.ClosedWithin(3500ms));
}

TEST_F(BackendWireTest, OneAddressCannotHoldMoreThanItsShareOfConnections) {
    Start({"--connections-per-address", "4"});
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<Raw>(backend_->Port()));
        ASSERT_TRUE(held.back()->Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_EQ(held.back()->Read().status, 200);  // kept alive and counted
    }
    Raw fifth(backend_->Port());
    const RawReply refused = fifth.Read();
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.Code(), 8);
    EXPECT_NE(refused.head.find("Retry-After: 1"), std::string::npos);
    ExpectHealthyFromElsewhere(1000ms);

    held.pop_back();  // a place is free again
    std::this_thread::sleep_for(200ms);
    Raw again(backend_->Port());
    ASSERT_TRUE(again.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(again.Read().status, 200);
    // Stopping closes the idle connections at once and flushes the log.
    EXPECT_EQ(backend_->Stop(SIGTERM), 0);
    EXPECT_NE(backend_->Log().find("refused a connection from 127.0.0.1: it has 4 open"), std::string::npos)
        << backend_->Log();
}

TEST_F(BackendWireTest, AHeaderFloodCostsNoMemory) {
    Start({});
    // Twenty clients at once, each trying to send 2 MB of header lines.
    const std::string flood = [] {
        std::string f = "GET /health HTTP/1.1\r\n";
        while (f.size() < 2'000'000) f += "X-Flood: " + std::string(1000, 'f') + "\r\n";
        return f;
    }();
    std::vector<std::thread> clients;
    std::atomic<int> refused{0};
    for (int i = 0; i < 20; ++i) {
        clients.emplace_back([&] {
            Raw raw(backend_->Port());
            raw.Send(flood);  // the backend stops reading long before the end
            if (raw.Read().status == 431) refused.fetch_add(1);
        });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(refused.load(), 20);
    const long peak = PeakMemoryKiB(backend_->Pid());
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024) << "peak resident memory " << peak << " KiB";
    ExpectHealthyFromElsewhere(1000ms);
}


// The nginx configuration shipped for production, in front of the real backend: it passes the
// operations through and enforces its own limits.
TEST_F(BackendWireTest, TheShippedNginxFrontPassesRequestsAndEnforcesItsLimits) {
    const char* nginx = "/usr/sbin/nginx";
    if (::access(nginx, X_OK) != 0) GTEST_SKIP() << "nginx is not installed";
    Start({"--connections-per-address", "0"});

    const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t length = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        ::close(fd);
        return static_cast<int>(ntohs(a.sin_port));
    }();
    std::ifstream shipped(std::string(ARENA_SOURCE_DIR) + "/deploy/nginx/arena-backend.conf");
    std::stringstream text;
    text << shipped.rdbuf();
    std::string conf = text.str();
    const auto replace = [&conf](const std::string& from, const std::string& to) {
        const std::size_t at = conf.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        conf.replace(at, from.size(), to);
    };
    replace("listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
    replace("server 127.0.0.1:8080;", "server 127.0.0.1:" + std::to_string(backend_->Port()) + ";");
    replace("client_header_timeout 5s;", "client_header_timeout 2s;");  // a shorter test
    const std::string folder = db_->Folder() + "/nginx";
    std::filesystem::create_directories(folder + "/logs");
    std::ofstream(folder + "/arena-backend.conf") << conf;
    std::ofstream(folder + "/nginx.conf") << "worker_processes 1;\npid " << folder << "/nginx.pid;\nerror_log "
                                          << folder << "/error.log;\nevents { worker_connections 256; }\n"
                                          << "http {\n  access_log off;\n  include " << folder
                                          << "/arena-backend.conf;\n}\n";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(nginx, nginx, "-p", folder.c_str(), "-c", (folder + "/nginx.conf").c_str(), "-g", "daemon off;",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    struct Stopper {
        pid_t pid;
        ~Stopper() {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    } stopper{pid};
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        Raw probe(port);
        up = probe.Connected();
        if (!up) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(up) << "nginx did not start";

    const auto ask = [port](const std::string& request) {
        Raw raw(port);
        raw.Send(request);
        return raw.Read();
    };
    const RawReply health = ask("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
    const std::string code = "code=NOPE&gameId=1";
    EXPECT_EQ(ask(PostHead("/rewards/code", "Content-Type: application/x-www-form-urlencoded\r\n", code.size()) +
                  code)
                  .Code(),
              11)
        << "an operation's reply and its error header come through";
    EXPECT_EQ(ask("POST /rewards/code HTTP/1.1\r\nHost: x\r\nContent-Length: 18\r\nContent-Length: 3\r\n\r\n" +
                  code)
                  .status,
              400);
    EXPECT_EQ(ask("GET /health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n").status, 400);
    EXPECT_EQ(ask(PostHead("/account/register", "", 9000) + std::string(9000, 'a')).status, 413);

    // A trickled request head is cut off at the header time-out.
    Raw slow(port);
    ASSERT_TRUE(slow.Send("GET /health HTTP/1.1\r\nX-Slow: "));
    const auto started = Clock::now();
    while (Clock::now() - started < 4000ms && slow.Send("a") && !slow.ClosedWithin(200ms)) {
    }
    EXPECT_LT(Clock::now() - started, 3500ms) << "the slow client was not cut off";

    // Requests beyond the burst from one address are refused by nginx.
    int refused = 0;
    Raw busy(port);
    for (int i = 0; i < 80; ++i) {
        busy.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
        refused += busy.Read().status == 429 ? 1 : 0;
    }
    EXPECT_GE(refused, 20);
}

}  // namespace
}  // namespace arena::backend::testing
