/*
 * Puts the HTTP library's server in front of the operations. The constructor installs limits and
 * hooks, Bind must succeed before Serve, and Serve then blocks until Stop. A request has its start
 * time stamped and then enters Dispatch, which applies the rate limit, route lookup, method check
 * and form checks before the handler runs. Replies made here go through Write, whose error header
 * tells ShapeError to leave them alone and gives LogRequest its error text.
 */
#include "BackendServer.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <exception>
#include <string_view>

#include "Routes.hpp"
#include "Validation.hpp"

namespace arena::backend {

namespace signin = engine::signin;

namespace {

constexpr const char* kErrorHeader = "X-Arena-Error";
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

// One value per worker thread is enough, because the pre-routing hook that sets it and the logger
// that reads it run on the thread handling the request. Zero means that no start time was taken.
thread_local std::chrono::steady_clock::time_point requestStart{};

void Write(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
    res.set_header("Cache-Control", "no-store");
    // Set only when there is an error text, since the header's presence marks a reply as already
    // shaped.
    if (!reply.error.empty()) res.set_header(kErrorHeader, reply.error);
}

// An unknown address has no route to name a reply kind, so its errors are plain text.
ReplyKind KindFor(const std::string& path) {
    const Route* route = FindRoute(path);
    return route ? route->kind : ReplyKind::kText;
}

// Compares the names pair by pair. The quadratic cost stays small for short forms: 32 fields need
// at most 32 * 31 / 2 = 496 comparisons.
bool HasRepeatedName(const signin::Form& form) {
    for (std::size_t i = 0; i < form.size(); ++i) {
        for (std::size_t j = i + 1; j < form.size(); ++j) {
            if (form[i].first == form[j].first) return true;
        }
    }
    return false;
}

// Gives errors of the HTTP layer the shape of the address's replies.
httplib::Server::HandlerResponse ShapeError(const httplib::Request& req, httplib::Response& res) {
    // The library calls this hook for error statuses in general, including those set by Dispatch
    // and the exception handler. Those replies carry the header and keep their own body.
    if (res.has_header(kErrorHeader)) return httplib::Server::HandlerResponse::Unhandled;
    const ReplyKind kind = KindFor(req.path);
    Reply reply;
    switch (res.status) {
        case 413:
            reply = ErrorReply(kind, ErrorCode::kTooLarge, "request body too large");
            break;
        case 414:
            reply = ErrorReplyWithStatus(kind, 414, ErrorCode::kTooLarge, "address too long");
            break;
        case 404:
        case 405:
            reply = ErrorReplyWithStatus(kind, res.status, ErrorCode::kNotFound, "unknown address");
            break;
        case 500:
            reply = ErrorReplyWithStatus(kind, 500, ErrorCode::kUnavailable, "internal error");
            break;
        default:
            reply = ErrorReplyWithStatus(kind, res.status, ErrorCode::kInvalidRequest, "bad request");
            break;
    }
    Write(res, reply);
    return httplib::Server::HandlerResponse::Handled;
}

}  // namespace

// limiter_ reads the rates from settings_, not from the parameter, which has been moved from by
// then. This relies on settings_ being declared before limiter_ in the class.
BackendServer::BackendServer(ServerSettings settings, Api& api, RequestLog& log)
    : settings_(std::move(settings)),
      api_(api),
      log_(log),
      limiter_(settings_.ratePerSecond, settings_.rateBurst),
      server_(std::make_unique<httplib::Server>()) {
    Install();
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// full type to delete it.
BackendServer::~BackendServer() = default;

void BackendServer::Install() {
    httplib::Server& svr = *server_;
    const int threads = settings_.threads < 1 ? 1 : settings_.threads;
    // Runs when listening starts, after this method has returned, so the count is captured by
    // value. The server owns the pool.
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    svr.set_payload_max_length(settings_.maxBodyBytes);
    svr.set_read_timeout(settings_.readTimeoutSeconds, 0);
    svr.set_write_timeout(settings_.readTimeoutSeconds, 0);
    svr.set_keep_alive_timeout(settings_.keepAliveSeconds);
    svr.set_keep_alive_max_count(1000);
    svr.set_tcp_nodelay(true);  // replies go out whole; no waiting on delayed acknowledgements
    // Plain SO_REUSEADDR (no SO_REUSEPORT): a second backend on a taken port fails loudly instead
    // of silently sharing it. The socket is kept to raise the listen backlog after binding.
    svr.set_socket_options([this](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });

    svr.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The catch-all patterns leave route lookup and its errors to Dispatch. HEAD requests arrive
    // through the Get handler too.
    svr.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); });
    svr.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); });
    // Errors raised by the HTTP layer itself (oversize body, malformed request, unknown method)
    // get the same shape and header as the operations' own errors.
    svr.set_error_handler(httplib::Server::HandlerWithResponse(ShapeError));
    svr.set_exception_handler([this](const httplib::Request& req, httplib::Response& res,
                                     std::exception_ptr error) {
        // Stays in place for a null pointer or an exception not derived from std::exception. The
        // client gets only a fixed message; the detail goes to the log.
        std::string what = "unknown exception";
        try {
            if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        log_.Line(LogTimestamp() + " internal error: " + Printable(what, 300));
        Write(res, ErrorReplyWithStatus(KindFor(req.path), 500, ErrorCode::kUnavailable, "internal error"));
    });

    svr.set_logger(
        [this](const httplib::Request& req, const httplib::Response& res) { LogRequest(req, res); });
}

void BackendServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
    // Limited here rather than before routing: the body (bounded in size) has been read, so a
    // kept-alive connection stays in step after the refusal.
    if (!limiter_.Allow(req.remote_addr)) {
        Write(res, ErrorReply(KindFor(req.path), ErrorCode::kTooManyRequests, "too many requests"));
        res.set_header("Retry-After", "1");
        return;
    }
    const Route* route = FindRoute(req.path);
    if (!route) {
        Write(res, ErrorReply(ReplyKind::kText, ErrorCode::kNotFound, "unknown address"));
        return;
    }
    std::string_view method = req.method;
    // HEAD is matched as GET and runs the same handler; the library leaves the body out when
    // sending.
    if (method == "HEAD") method = "GET";
    if (route->method != method) {
        Write(res, ErrorReplyWithStatus(route->kind, 405, ErrorCode::kNotFound,
                                        "use " + std::string(route->method)));
        res.set_header("Allow", std::string(route->method));
        return;
    }
    // Stays empty for a route that is not POST, so query parameters do not reach the handler.
    signin::Form form;
    if (route->method == "POST") {
        const std::string type = req.get_header_value("Content-Type");
        // Only the start is compared, so parameters may follow, as in
        // "application/x-www-form-urlencoded; charset=utf-8". A missing type is accepted.
        if (!type.empty() && type.compare(0, kFormType.size(), kFormType) != 0) {
            Write(res, ErrorReplyWithStatus(route->kind, 415, ErrorCode::kInvalidRequest,
                                            "body must be application/x-www-form-urlencoded"));
            return;
        }
        auto parsed = signin::ParseFormBody(req.body, settings_.maxFormFields);
        if (!parsed) {
            Write(res, ErrorReply(route->kind, ErrorCode::kInvalidRequest, "malformed form body"));
            return;
        }
        // Refusing duplicates means that a handler never has to choose between two values of one
        // name.
        if (HasRepeatedName(*parsed)) {
            Write(res, ErrorReply(route->kind, ErrorCode::kInvalidRequest, "repeated form field"));
            return;
        }
        form = std::move(*parsed);
    }
    // Caught here rather than in the exception hook, so that database trouble can be answered as
    // unavailable while other exceptions become a 500.
    try {
        Write(res, route->handler(api_, form));
    } catch (const StoreError& error) {
        log_.Line(LogTimestamp() + " store error: " + Printable(error.what(), 300));
        Write(res, ErrorReply(route->kind, ErrorCode::kUnavailable, "database unavailable"));
    } catch (const std::exception& error) {
        log_.Line(LogTimestamp() + " internal error: " + Printable(error.what(), 300));
        Write(res, ErrorReplyWithStatus(route->kind, 500, ErrorCode::kUnavailable, "internal error"));
    }
}

void BackendServer::LogRequest(const httplib::Request& req, const httplib::Response& res) {
    // Empty fields become a dash so that the columns keep their positions. The method and path are
    // client input and go through Printable first.
    std::string line = LogTimestamp();
    line += ' ';
    line += req.remote_addr.empty() ? "-" : req.remote_addr;
    line += ' ';
    line += req.method.empty() ? "-" : Printable(req.method, 16);
    line += ' ';
    line += req.path.empty() ? "-" : Printable(req.path, 200);
    line += ' ';
    line += std::to_string(res.status);
    line += ' ';
    line += std::to_string(res.body.size());
    line += ' ';
    if (requestStart.time_since_epoch().count() != 0) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - requestStart)
                                .count();
        // Adding 1000 and dropping the first digit pads the fraction to three digits: for 12007
        // microseconds, 1007 is cut to "007", which gives "12.007ms".
        line += std::to_string(micros / 1000) + "." + std::to_string(1000 + micros % 1000).substr(1) + "ms";
        // Cleared so that a request rejected before the pre-routing hook logs a dash instead of a
        // time measured from an earlier request on this thread.
        requestStart = {};
    } else {
        line += "-";
    }
    const std::string error = res.get_header_value(kErrorHeader);
    if (!error.empty()) line += " error=\"" + Printable(error, 120) + "\"";
    log_.Line(line);
}

bool BackendServer::Bind() {
    // With port 0 the system chooses, and the call returns the chosen port or a negative value on
    // failure.
    if (settings_.port == 0) {
        port_ = server_->bind_to_any_port(settings_.bind.c_str());
    } else if (server_->bind_to_port(settings_.bind.c_str(), settings_.port)) {
        port_ = settings_.port;
    } else {
        port_ = -1;
    }
    if (port_ <= 0) {
        log_.Line(LogTimestamp() + " cannot listen on " + settings_.bind + ":" +
                  std::to_string(settings_.port));
        return false;
    }
    // The HTTP library listens with a backlog of 5, which overflows (and resets connections)
    // as soon as a few dozen clients connect at once; listening again only raises the backlog.
    if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
    return true;
}

bool BackendServer::Serve() {
    return server_->listen_after_bind();
}

void BackendServer::Stop() {
    server_->stop();
}

}  // namespace arena::backend
