#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "Api.hpp"
#include "platform/http/HttpServer.hpp"
#include "RateLimiter.hpp"
#include "RequestLog.hpp"

namespace arena::backend {

/// Settings of the HTTP side.
struct ServerSettings {
    std::string bind = "127.0.0.1";   ///< address to listen on
    int port = 8080;                  ///< port; 0 picks a free one
    int threads = 8;                  ///< event loops, which also run the operations
    std::size_t maxBodyBytes = 8192;  ///< largest request body
    std::size_t maxFormFields = 32;   ///< most fields in one form
    double ratePerSecond = 20;        ///< requests per second per client address; 0 = unlimited
    double rateBurst = 40;            ///< requests a client may make at once
    int readTimeoutSeconds = 5;       ///< a request must arrive whole within this, from its first byte
    int keepAliveSeconds = 2;         ///< idle time before a kept-alive connection is closed
    std::size_t maxConnections = 4096;           ///< open connections in total (more: 503)
    std::size_t maxConnectionsPerAddress = 64;   ///< open connections of one address (more: 429); 0 = any
};

/// The HTTP side of the operations: routing, size and rate limits, the shape of error replies,
/// and one log line per request (never bodies, so never signatures or keys). Reading and
/// framing requests, time-outs and connection limits are the HTTP server's (HttpServer.hpp).
class BackendServer {
public:
    BackendServer(ServerSettings settings, Api& api, RequestLog& log);
    ~BackendServer();

    /// Binds the listening socket; false (with a log line) when it cannot.
    bool Bind();
    /// The bound port.
    int Port() const { return port_; }
    /// Serves until Stop; returns false when the server failed.
    bool Serve();
    /// Stops serving; safe from any thread. Requests in progress finish first.
    void Stop();

private:
    /// Runs the operation at the request's address, after the rate limit and the form checks.
    void Dispatch(const engine::HttpServerRequest& req, engine::HttpServerReply& res);
    /// Writes the request's log line.
    void LogRequest(const engine::HttpServerRequest& req, const engine::HttpServerReply& res,
                    std::chrono::microseconds elapsed);

    ServerSettings settings_;
    Api& api_;
    RequestLog& log_;
    RateLimiter limiter_;
    std::unique_ptr<engine::HttpServer> server_;
    int port_ = 0;
};

}  // namespace arena::backend
