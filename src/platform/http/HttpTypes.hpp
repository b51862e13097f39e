#pragma once
// Requests, replies and settings of the HTTP client.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Fields of a URL-encoded form in posting order: (name, value), both plain text.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

/// Time-outs and limits of one engine's HTTP client.
struct HttpSettings {
    /// Longest time spent connecting (name lookup and TCP/TLS handshake), in milliseconds.
    long connectTimeoutMs = 5000;
    /// Longest time a whole request may take, connecting included, in milliseconds.
    long requestTimeoutMs = 15000;
    /// Largest reply body accepted; a larger reply is dropped as if none had arrived.
    std::size_t maxReplyBytes = 1024 * 1024;
    /// Most requests waiting or running at once; further requests are refused at once.
    std::size_t maxPending = 64;
    /// Most connections open to one host at once; further requests to it wait for a free one
    /// (so a burst of requests never ties up more than this many of a server's workers). Fixed
    /// when the client starts its first request.
    long maxConnectionsPerHost = 4;
    /// Keep connections open for later requests. Off by default: a game client asks rarely, and
    /// an idle open connection holds one of the web backend's workers until it times out.
    bool keepAlive = false;
    /// Redirects followed (to http and https addresses only); 0 follows none.
    long maxRedirects = 0;
    /// The User-Agent header sent with every request.
    std::string userAgent = "arena-client/1";
};

/// How a request ended.
enum class HttpOutcome {
    Ok,              ///< a reply with a 2xx status arrived
    HttpError,       ///< a reply with another status arrived (its body is kept)
    Timeout,         ///< no complete reply within the time-outs
    ConnectFailed,   ///< the host could not be found or refused the connection
    TooLarge,        ///< the reply was larger than HttpSettings::maxReplyBytes
    InvalidAddress,  ///< the address is not an http or https address
    Refused,         ///< too many requests were pending
    Failed,          ///< any other transport failure (TLS, broken connection, ...)
};

/// A short English description of an outcome, for logs.
std::string_view Describe(HttpOutcome outcome);

/// What a request gave. `body` is empty whenever no reply arrived.
struct HttpReply {
    HttpOutcome outcome = HttpOutcome::Failed;  ///< how it ended
    int status = 0;                             ///< the HTTP status; 0 when no reply arrived
    std::string body;                           ///< the reply body
    std::string error;                          ///< what went wrong, when no reply arrived

    /// True when a complete reply arrived, whatever its status.
    bool Arrived() const { return outcome == HttpOutcome::Ok || outcome == HttpOutcome::HttpError; }
    /// True when a reply with a 2xx status arrived.
    bool Succeeded() const { return outcome == HttpOutcome::Ok; }
};

/// Identifies a started request; 0 names none.
using HttpRequestId = std::uint64_t;

/// Encodes a form as an application/x-www-form-urlencoded body (every byte other than
/// A-Z a-z 0-9 - . _ ~ percent-encoded), fields in list order.
std::string EncodeForm(const HttpForm& form);

/// Whether `address` is an http or https address this client will request: scheme "http://" or
/// "https://" (any letter case), a non-empty host, only printable ASCII without spaces, and at
/// most 4096 characters.
bool IsHttpAddress(std::string_view address);

}  // namespace engine
