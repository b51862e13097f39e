#pragma once
// Reading a request head for the HTTP server: the request line and header lines checked
// against the limits, and how the request is framed. Private to the server's sources.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/HttpServer.hpp"

namespace engine::http_head {

/// Whether a and b are equal, ASCII case ignored.
bool EqualsNoCase(std::string_view a, std::string_view b);

/// The value of the first header called name (case ignored), or empty.
std::string FindHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name);

/// How a request is framed and whether the connection stays open, from its header block.
struct Framing {
    std::size_t bodyBytes = 0;
    bool keepAlive = true;
    bool expectContinue = false;
};

/// Parses the head (request line and header lines, each ended by CRLF or LF, then an empty
/// line). Returns 0 when it is well-formed, else the status of the refusal.
int ParseHead(std::string_view head, const HttpServerLimits& limits, HttpServerRequest& request, Framing& framing);

}  // namespace engine::http_head
