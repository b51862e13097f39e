#pragma once

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

#include <cstddef>
#include <memory>
#include <string>

#include "Api.hpp"
#include "RateLimiter.hpp"
#include "RequestLog.hpp"

namespace arena::backend {

/// Settings of the HTTP side.
struct ServerSettings {
    std::string bind = "127.0.0.1";   ///< address to listen on
    int port = 8080;                  ///< port; 0 picks a free one
    int threads = 8;                  ///< worker threads
    std::size_t maxBodyBytes = 8192;  ///< largest request body
    std::size_t maxFormFields = 32;   ///< most fields in one form
    double ratePerSecond = 20;        ///< requests per second per client address; 0 = unlimited
    double rateBurst = 40;            ///< requests a client may make at once
    int readTimeoutSeconds = 5;       ///< time-out for reading a request
    int keepAliveSeconds = 2;         ///< idle time before a kept-alive connection is closed
};

/// The HTTP server in front of the operations: routing, size and rate limits, the shape of
/// error replies, and one log line per request (never bodies, so never signatures or keys).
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
    /// Sets the library's limits and hooks.
    void Install();
    /// Runs the operation at the request's address, after the rate limit and the form checks.
    void Dispatch(const httplib::Request& req, httplib::Response& res);
    /// Writes the request's log line.
    void LogRequest(const httplib::Request& req, const httplib::Response& res);

    ServerSettings settings_;
    Api& api_;
    RequestLog& log_;
    RateLimiter limiter_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    int listenSocket_ = -1;
};

}  // namespace arena::backend
