#pragma once
// A small event-driven HTTP/1.1 server. A few event loops read requests without blocking, so a
// slow, silent or half-finished client costs one socket and a few kilobytes, never a thread.
// Every request must arrive whole within a deadline counted from its first byte; the request
// line, the header block, the header count and the body are bounded; framing that could be read
// two ways (conflicting lengths, a length beside a transfer coding, a header line without a
// colon) is refused; one address may hold only so many connections.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One request as read from the wire.
struct HttpServerRequest {
    std::string method;         ///< as sent (methods are case-sensitive)
    std::string target;         ///< the request target as sent
    std::string path;           ///< the target's path, without query
    int minorVersion = 1;       ///< 0 for HTTP/1.0, 1 for HTTP/1.1
    std::vector<std::pair<std::string, std::string>> headers;  ///< in arrival order
    std::string body;           ///< exactly Content-Length bytes
    std::string remoteAddress;  ///< the TCP peer's address, numeric

    /// The value of the first header of that name (ASCII case ignored); empty when absent.
    std::string Header(std::string_view name) const;
};

/// The answer to one request. Content-Length and Connection are added by the server.
struct HttpServerReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// Sets a header, replacing any of the same name.
    void SetHeader(const std::string& name, const std::string& value);
    /// The value of that header; empty when absent.
    std::string Header(std::string_view name) const;
};

/// Limits of the server. Each has a refusal: 414 (request line), 431 (header block or count),
/// 413 (body, answered as soon as the header is read), 408 (deadline), 429 (connections of one
/// address), 503 (connections in total).
struct HttpServerLimits {
    std::size_t maxRequestLineBytes = 8192;  ///< longest request line
    std::size_t maxHeaderBytes = 8192;       ///< all header lines together, line ends included
    std::size_t maxHeaderCount = 64;         ///< most header lines
    std::size_t maxBodyBytes = 8192;         ///< largest Content-Length
    /// From a request's first byte to its last; also the longest time to write a reply.
    std::chrono::milliseconds requestTimeout{5000};
    std::chrono::milliseconds keepAlive{2000};    ///< idle time before a connection is closed
    std::size_t maxConnections = 4096;            ///< open connections in total
    std::size_t maxConnectionsPerAddress = 64;    ///< open connections of one address; 0: no limit
    int threads = 4;                              ///< event loops; handlers run on them
};

class HttpServer {
public:
    /// Answers a complete request. Runs on an event loop thread; may block briefly.
    using Handler = std::function<void(const HttpServerRequest&, HttpServerReply&)>;
    /// Fills in a refusal by the server itself: reply.status is set; the request holds what was
    /// read of it (possibly nothing). May add headers and a body.
    using ErrorHandler = std::function<void(const HttpServerRequest&, HttpServerReply&)>;
    /// Called once per answered request, refusals included, with the time from its first byte.
    using Logger =
        std::function<void(const HttpServerRequest&, const HttpServerReply&, std::chrono::microseconds)>;
    /// Receives one line about events that belong to no request (refused connections).
    using Notice = std::function<void(const std::string&)>;

    HttpServer(HttpServerLimits limits, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void SetErrorHandler(ErrorHandler handler);
    void SetLogger(Logger logger);
    void SetNotice(Notice notice);

    /// Binds and listens on a numeric address ("0.0.0.0", "::", "127.0.0.1"); port 0 picks a
    /// free port. False, with the reason in *error, when it cannot.
    bool Bind(const std::string& address, int port, std::string* error);
    /// The bound port (0 before Bind).
    int Port() const;
    /// Serves until Stop; false when it could not run. Requests in progress finish first.
    bool Serve();
    /// Stops accepting and ends Serve once requests in progress are answered; any thread.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The standard reason phrase of a status ("Not Found"); "Unknown" for others.
const char* HttpReasonPhrase(int status);

}  // namespace engine
