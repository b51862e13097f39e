/*
 * Turns HTTP requests into calls of the web operations and writes their replies back. A request
 * goes through Dispatch, which applies the rate limit, finds the route, checks the method and
 * parses the form before the route's handler runs; the first check that fails writes its reply and
 * ends the request. Refusals made by the HTTP server itself go through ShapeError, so a client
 * meets one reply format per address. The constructor connects these functions to the server as
 * callbacks, and Bind has to succeed before Serve is called.
 */
#include "BackendServer.hpp"

#include <chrono>
#include <exception>
#include <string_view>

#include "Routes.hpp"
#include "Validation.hpp"

namespace arena::backend {

namespace signin = engine::signin;

namespace {

// Write sets this header and LogRequest reads it back, because the logger is given the HTTP reply
// and not the Reply it came from.
constexpr const char* kErrorHeader = "X-Arena-Error";
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

// Replies can hold a session ticket or an account's data, so "no-store" tells browsers and proxies
// not to keep them. Dispatch adds extra headers such as Allow after this call.
void Write(engine::HttpServerReply& res, const Reply& reply) {
    res.status = reply.status;
    res.body = reply.body;
    res.SetHeader("Content-Type", reply.contentType);
    res.SetHeader("Cache-Control", "no-store");
    if (!reply.error.empty()) res.SetHeader(kErrorHeader, reply.error);
}

// Independent of the locale, unlike std::tolower; bytes outside A to Z come back unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when a Content-Type names the form media type: the type and subtype compared without
// regard to ASCII case, parameters (such as charset) ignored.
bool IsFormType(std::string_view type) {
    // Without a ';' find gives npos and the whole text is kept. "Application/X-WWW-Form-Urlencoded
    // ; charset=utf-8" is cut at the ';', loses its trailing space and then matches.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    // The loop below indexes both texts with one counter, so the lengths have to be equal first.
    if (type.size() != kFormType.size()) return false;
    for (std::size_t i = 0; i < type.size(); ++i) {
        // The received side alone is lowered, so kFormType has to stay in lower case.
        if (LowerAscii(type[i]) != kFormType[i]) return false;
    }
    return true;
}

// Falls back to plain text when no route matches, so a refusal has a shape even for an unknown
// path.
ReplyKind KindFor(const std::string& path) {
    const Route* route = FindRoute(path);
    return route ? route->kind : ReplyKind::kText;
}

// Compares each pair of fields once. The cost grows with the square of the field count, which
// maxFormFields keeps small: 32 fields make at most 496 comparisons. Names must match exactly, so
// "a" and "A" count as different.
bool HasRepeatedName(const signin::Form& form) {
    for (std::size_t i = 0; i < form.size(); ++i) {
        for (std::size_t j = i + 1; j < form.size(); ++j) {
            if (form[i].first == form[j].first) return true;
        }
    }
    return false;
}

// Gives refusals of the HTTP server the shape of the address's replies.
void ShapeError(const engine::HttpServerRequest& req, engine::HttpServerReply& res) {
    const ReplyKind kind = KindFor(req.path);
    Reply reply;
    switch (res.status) {
        case 413:
            // ErrorReply is left to choose the status here; the cases below pass theirs, because
            // several statuses share one error code.
            reply = ErrorReply(kind, ErrorCode::kTooLarge, "request body too large");
            break;
        case 414:
            reply = ErrorReplyWithStatus(kind, 414, ErrorCode::kTooLarge, "request line too long");
            break;
        case 431:
            reply = ErrorReplyWithStatus(kind, 431, ErrorCode::kTooLarge, "request header too large");
            break;
        case 408:
            reply = ErrorReplyWithStatus(kind, 408, ErrorCode::kInvalidRequest, "request not complete in time");
            break;
        case 429:
            reply = ErrorReplyWithStatus(kind, 429, ErrorCode::kTooManyRequests,
                                         "too many connections from this address");
            break;
        case 503:
            reply = ErrorReplyWithStatus(kind, 503, ErrorCode::kUnavailable, "too many connections");
            break;
        case 501:
            reply = ErrorReplyWithStatus(kind, 501, ErrorCode::kInvalidRequest, "transfer codings are not accepted");
            break;
        case 505:
            reply = ErrorReplyWithStatus(kind, 505, ErrorCode::kInvalidRequest, "HTTP version not supported");
            break;
        case 500:
            reply = ErrorReplyWithStatus(kind, 500, ErrorCode::kUnavailable, "internal error");
            break;
        default:
            // Keeps the status the server chose, so a 400 stays a 400 and gains the body format of
            // the address.
            reply = ErrorReplyWithStatus(kind, res.status, ErrorCode::kInvalidRequest, "malformed request");
            break;
    }
    Write(res, reply);
}

}  // namespace

// The limiter reads settings_ and not the parameter, which has been moved from by then. This
// relies on settings_ being declared before limiter_.
BackendServer::BackendServer(ServerSettings settings, Api& api, RequestLog& log)
    : settings_(std::move(settings)), api_(api), log_(log), limiter_(settings_.ratePerSecond, settings_.rateBurst) {
    engine::HttpServerLimits limits;
    // A setting of 0 or below still gives one thread.
    limits.threads = settings_.threads < 1 ? 1 : settings_.threads;
    limits.maxBodyBytes = settings_.maxBodyBytes;
    limits.requestTimeout = std::chrono::seconds(settings_.readTimeoutSeconds);
    limits.keepAlive = std::chrono::seconds(settings_.keepAliveSeconds);
    limits.maxConnections = settings_.maxConnections;
    limits.maxConnectionsPerAddress = settings_.maxConnectionsPerAddress;
    // The callbacks capture this and use api_, log_ and limiter_. server_ is declared after those
    // members, so it is destroyed before them.
    server_ = std::make_unique<engine::HttpServer>(
        limits, [this](const engine::HttpServerRequest& req, engine::HttpServerReply& res) {
            Dispatch(req, res);
        });
    server_->SetErrorHandler(ShapeError);
    server_->SetLogger([this](const engine::HttpServerRequest& req, const engine::HttpServerReply& res,
                              std::chrono::microseconds elapsed) { LogRequest(req, res, elapsed); });
    server_->SetNotice([this](const std::string& line) { log_.Line(LogTimestamp() + " " + line); });
}

BackendServer::~BackendServer() = default;

void BackendServer::Dispatch(const engine::HttpServerRequest& req, engine::HttpServerReply& res) {
    // Limited here rather than before routing: the body (bounded in size) has been read, so a
    // kept-alive connection stays in step after the refusal.
    if (!limiter_.Allow(req.remoteAddress)) {
        // Routing has not happened yet, so the reply kind is looked up from the path.
        Write(res, ErrorReply(KindFor(req.path), ErrorCode::kTooManyRequests, "too many requests"));
        res.SetHeader("Retry-After", "1");
        return;
    }
    const Route* route = FindRoute(req.path);
    if (!route) {
        Write(res, ErrorReply(ReplyKind::kText, ErrorCode::kNotFound, "unknown address"));
        return;
    }
    std::string_view method = req.method;
    // A HEAD request is matched as GET, so GET routes answer it too.
    if (method == "HEAD") method = "GET";
    if (route->method != method) {
        // HTTP requires a 405 reply to name the permitted method in an Allow header, which is
        // added after Write.
        Write(res, ErrorReplyWithStatus(route->kind, 405, ErrorCode::kNotFound,
                                        "use " + std::string(route->method)));
        res.SetHeader("Allow", std::string(route->method));
        return;
    }
    // Stays empty for routes that are not POST; their handlers receive a form without fields.
    signin::Form form;
    if (route->method == "POST") {
        const std::string type = req.Header("Content-Type");
        // A missing Content-Type is let through and the body is then parsed as a form; a type that
        // is present has to match.
        if (!type.empty() && !IsFormType(type)) {
            Write(res, ErrorReplyWithStatus(route->kind, 415, ErrorCode::kInvalidRequest,
                                            "body must be application/x-www-form-urlencoded"));
            return;
        }
        auto parsed = signin::ParseFormBody(req.body, settings_.maxFormFields);
        if (!parsed) {
            Write(res, ErrorReply(route->kind, ErrorCode::kInvalidRequest, "malformed form body"));
            return;
        }
        // The form is a list of pairs, so a repeated name survives parsing. Refusing
        // "score=1&score=9" here spares the operations from choosing between two values.
        if (HasRepeatedName(*parsed)) {
            Write(res, ErrorReply(route->kind, ErrorCode::kInvalidRequest, "repeated form field"));
            return;
        }
        form = std::move(*parsed);
    }
    try {
        // Write runs after the handler has returned, so a handler that throws leaves the reply
        // untouched for the catch blocks. The exception's text goes to the log, and the client
        // gets a general message.
        Write(res, route->handler(api_, form));
    } catch (const StoreError& error) {
        log_.Line(LogTimestamp() + " store error: " + Printable(error.what(), 300));
        Write(res, ErrorReply(route->kind, ErrorCode::kUnavailable, "database unavailable"));
    } catch (const std::exception& error) {
        log_.Line(LogTimestamp() + " internal error: " + Printable(error.what(), 300));
        Write(res, ErrorReplyWithStatus(route->kind, 500, ErrorCode::kUnavailable, "internal error"));
    }
}

// Fields are separated by spaces: time, address, method, path, status, body size in bytes,
// duration and, if there was one, the error. "-" takes the place of an empty address, method or
// path so that later fields keep their position.
void BackendServer::LogRequest(const engine::HttpServerRequest& req, const engine::HttpServerReply& res,
                               std::chrono::microseconds elapsed) {
    std::string line = LogTimestamp();
    line += ' ';
    line += req.remoteAddress.empty() ? "-" : req.remoteAddress;
    line += ' ';
    line += req.method.empty() ? "-" : Printable(req.method, 16);
    line += ' ';
    line += req.path.empty() ? "-" : Printable(req.path, 200);
    line += ' ';
    line += std::to_string(res.status);
    line += ' ';
    line += std::to_string(res.body.size());
    line += ' ';
    const auto micros = elapsed.count();
    // Adding 1000 and dropping the first digit pads the fraction to three digits: 12045
    // microseconds give "12", then "1045" without its 1, so "12.045ms".
    line += std::to_string(micros / 1000) + "." + std::to_string(1000 + micros % 1000).substr(1) + "ms";
    const std::string error = res.Header(kErrorHeader);
    if (!error.empty()) line += " error=\"" + Printable(error, 120) + "\"";
    log_.Line(line);
}

bool BackendServer::Bind() {
    std::string why;
    if (!server_->Bind(settings_.bind, settings_.port, &why)) {
        log_.Line(LogTimestamp() + " cannot listen on " + settings_.bind + ":" +
                  std::to_string(settings_.port) + ": " + why);
        // -1 marks a failed bind, as opposed to the initial 0 before any attempt.
        port_ = -1;
        return false;
    }
    // Asked from the server and not copied from the settings, where 0 means that a free port is
    // picked.
    port_ = server_->Port();
    return true;
}

bool BackendServer::Serve() { return server_->Serve(); }

void BackendServer::Stop() { server_->Stop(); }

}  // namespace arena::backend
