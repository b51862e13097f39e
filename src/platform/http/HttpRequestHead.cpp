/*
 * Turns the raw head of an HTTP request into an HttpServerRequest plus the framing the server
 * needs to find the body. ParseHead walks the head line by line, checks the syntax and the limits,
 * and reports a refusal as an HTTP status, with 0 meaning accepted. The small character and list
 * helpers above it serve those checks. The rest gives requests and replies header access without
 * regard to case, and supplies the text of the status line.
 */
#include "platform/http/HttpRequestHead.hpp"

#include <cstring>

namespace engine {
namespace http_head {
namespace {

// Handles ASCII only and ignores the locale, unlike std::tolower, so header names compare the same
// on every machine.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

namespace {

bool IsTokenChar(unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // strchr also finds the terminating zero of its string, so a zero byte would pass as a token
    // character without the second test.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != 0;
}

bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        if (!IsTokenChar(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// True when the comma-separated list holds the token (ASCII case ignored).
bool ListHas(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // For "Upgrade, close" the first pass compares "Upgrade" and the second "close", its
        // leading space trimmed. Without a comma, substr takes all that is left and the loop ends
        // below.
        if (EqualsNoCase(TrimSpaces(list.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}


}  // namespace

std::string FindHeader(const std::vector<std::pair<std::string, std::string>>& headers,
                       std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return {};
}

// The request is filled in as parsing goes on, so after a refusal it holds the parts read so far;
// the server passes it to its error handler and looks at the method to leave out the body for
// HEAD. Strings are copied out of head, so the caller may change its buffer afterwards.
int ParseHead(std::string_view head, const HttpServerLimits& limits, HttpServerRequest& request,
              Framing& framing) {
    std::size_t at = 0;
    const auto nextLine = [&](std::string_view& line) {
        const std::size_t newline = head.find('\n', at);
        if (newline == std::string_view::npos) return false;
        line = head.substr(at, newline - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = newline + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line)) return 400;

    // Request line: METHOD SP target SP HTTP/1.x
    const std::size_t firstSpace = line.find(' ');
    const std::size_t secondSpace =
        firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    // Exactly two spaces are accepted: "GET /a b HTTP/1.1" has three and is refused, not guessed
    // at.
    if (secondSpace == std::string_view::npos || line.find(' ', secondSpace + 1) != std::string_view::npos) {
        return 400;
    }
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string_view version = line.substr(secondSpace + 1);
    if (!IsToken(method) || target.empty()) return 400;
    for (const char c : target) {
        const auto u = static_cast<unsigned char>(c);
        // Leaves only visible ASCII, 0x21 to 0x7e; other bytes have to arrive percent-encoded.
        if (u <= 0x20 || u >= 0x7f) return 400;
    }
    request.method = std::string(method);
    request.target = std::string(target);
    std::string_view path = target;
    if (path.substr(0, 7) == "http://" || path.substr(0, 8) == "https://") {  // absolute form
        const std::size_t slash = path.find('/', path.find("//") + 2);
        path = slash == std::string_view::npos ? std::string_view("/") : path.substr(slash);
    }
    request.path = std::string(path.substr(0, path.find('?')));
    if (version == "HTTP/1.1") {
        request.minorVersion = 1;
    } else if (version == "HTTP/1.0") {
        request.minorVersion = 0;
    } else if (version.size() == 8 && version.substr(0, 5) == "HTTP/" && version[6] == '.') {
        // "HTTP/2.0" has the right shape but an unsupported version and lands here, while "HTTP/2"
        // or "http/1.1" is malformed and gets 400.
        return 505;
    } else {
        return 400;
    }

    // Header lines.
    bool haveLength = false;
    while (nextLine(line)) {
        if (line.empty()) break;
        if (request.headers.size() >= limits.maxHeaderCount) return 431;
        if (line.front() == ' ' || line.front() == '\t') return 400;  // folded lines are obsolete
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return 400;
        const std::string_view name = line.substr(0, colon);
        if (!IsToken(name)) return 400;  // also refuses white space before the colon
        const std::string_view value = TrimSpaces(line.substr(colon + 1));
        for (const char c : value) {
            const auto u = static_cast<unsigned char>(c);
            // A carriage return inside the line is refused here too, since nextLine strips only
            // one at the end. Bytes from 0x80 up are let through.
            if ((u < 0x20 && u != '\t') || u == 0x7f) return 400;
        }
        request.headers.emplace_back(std::string(name), std::string(value));

        if (EqualsNoCase(name, "Content-Length")) {
            // Signs and lists such as "+5" or "5, 5" fail the digit test. Fifteen digits at most
            // keep the value below 10^15, so stoull cannot overflow or throw.
            if (value.empty() || value.size() > 15 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return 400;
            }
            const std::size_t length = std::stoull(std::string(value));
            if (haveLength && length != framing.bodyBytes) return 400;  // two lengths: framing unclear
            haveLength = true;
            framing.bodyBytes = length;
        } else if (EqualsNoCase(name, "Transfer-Encoding")) {
            framing.bodyBytes = 0;
            haveLength = false;
            request.headers.back().first = "Transfer-Encoding";
        } else if (EqualsNoCase(name, "Expect")) {
            if (!EqualsNoCase(value, "100-continue")) return 417;
            framing.expectContinue = true;
        }
    }
    const bool chunked = !FindHeader(request.headers, "Transfer-Encoding").empty();
    if (chunked) {
        // A length beside a transfer coding is the classic way to make two readers disagree.
        if (!FindHeader(request.headers, "Content-Length").empty()) return 400;
        return 501;
    }
    const std::string connection = FindHeader(request.headers, "Connection");
    // HTTP/1.1 connections stay open unless the client says close; HTTP/1.0 ones close unless it
    // says keep-alive. Connection may be a list, so its items are compared one by one.
    framing.keepAlive =
        request.minorVersion >= 1 ? !ListHas(connection, "close") : ListHas(connection, "keep-alive");
    // Judged from the announced length alone, so the server can refuse a large body before it has
    // buffered it.
    if (framing.bodyBytes > limits.maxBodyBytes) return 413;
    return 0;
}

}  // namespace http_head

using http_head::EqualsNoCase;
using http_head::FindHeader;


std::string HttpServerRequest::Header(std::string_view name) const { return FindHeader(headers, name); }

// Replaces the first header of that name and keeps the spelling it already has, so setting
// "retry-after" and then "Retry-After" leaves one header.
void HttpServerReply::SetHeader(const std::string& name, const std::string& value) {
    for (auto& [key, existing] : headers) {
        if (EqualsNoCase(key, name)) {
            existing = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

std::string HttpServerReply::Header(std::string_view name) const { return FindHeader(headers, name); }

// The phrases are string literals, so the pointer stays valid. A status not listed still gets a
// usable status line, with "Unknown" as its phrase.
const char* HttpReasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 417: return "Expectation Failed";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

}  // namespace engine
