#pragma once
// The server choice's list: the authored servers plus the live ones the web backend's server
// directory names, each with its measured round trip, fastest first.
#include <string>
#include <string_view>
#include <vector>

#include "network/HostConfig.hpp"

namespace arena {

/// One entry of the server choice.
struct ServerEntry {
    HostConfig config;    ///< label (country), icon and the one host
    bool live = false;    ///< from the directory (else authored)
    std::string region;   ///< directory region tag (live entries)
    int players = -1;     ///< players on it as the directory last heard (-1: unknown)
    int pingMs = -1;      ///< measured round trip (-1: not measured or no answer)
    bool pinged = false;  ///< the round trip was measured (pingMs -1: no answer)
};

/// The directory's GET /servers reply as entries; rows that are not servers are skipped and
/// counted in `skipped`. A body that is not a JSON array gives nothing, with `skipped` -1.
std::vector<ServerEntry> ReadDirectoryList(std::string_view body, int& skipped);

/// The authored servers, then the live ones not already among them (same host and port).
std::vector<ServerEntry> MergeServers(const std::vector<HostConfig>& authored, const std::vector<ServerEntry>& live);

/// Fastest first; the entries that did not answer keep their order after the others.
void SortByPing(std::vector<ServerEntry>& entries);

}  // namespace arena
