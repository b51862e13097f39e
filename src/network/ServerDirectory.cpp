/*
 * Turns a directory reply into server entries, joins them with the authored servers and orders the
 * result by measured round trip. The three functions share no state and pass plain vectors along.
 * MergeServers reads the first host of each live entry unchecked, so live entries must carry one,
 * as those from ReadDirectoryList do.
 */
#include "network/ServerDirectory.hpp"

#include <algorithm>

#include "platform/json/Json.hpp"

namespace arena {
namespace {

constexpr const char* kLiveIcon = "icon:map";
constexpr std::size_t kMaxLiveServers = 200;

// Tests length and characters only, not address syntax: "a..b" passes, while a space, slash or
// underscore fails.
bool IsHostText(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':';
    });
}

}  // namespace

std::vector<ServerEntry> ReadDirectoryList(std::string_view body, int& skipped) {
    skipped = 0;
    std::vector<ServerEntry> out;
    const std::optional<engine::Json> json = engine::ParseJson(body);
    if (!json) {
        skipped = -1;
        return out;
    }
    std::vector<engine::JsonReader> rows;
    try {
        rows = engine::JsonReader(*json, "server directory").AsArray();
    } catch (const engine::DataError&) {
        skipped = -1;
        return out;
    }
    for (const engine::JsonReader& row : rows) {
        // Rows past the cap are counted without being read: 205 good rows give 200 entries and 5
        // skipped.
        if (out.size() >= kMaxLiveServers) {
            ++skipped;
            continue;
        }
        // The try sits inside the loop so that a row with a missing or wrong field costs only
        // itself.
        try {
            ServerEntry e;
            e.live = true;
            e.config.country = row.String("name");
            e.config.icon = kLiveIcon;
            e.region = row.String("region", "");
            e.players = row.IntInRange("players", 0, 1000000);
            Host host{row.String("host"), row.IntInRange("port", 1, 65535)};
            if (e.config.country.empty() || e.config.country.size() > 48 || !IsHostText(host.ipToConnect)) {
                ++skipped;
                continue;
            }
            e.config.hostList.push_back(std::move(host));
            out.push_back(std::move(e));
        } catch (const engine::DataError&) {
            ++skipped;
        }
    }
    return out;
}

std::vector<ServerEntry> MergeServers(const std::vector<HostConfig>& authored, const std::vector<ServerEntry>& live) {
    std::vector<ServerEntry> out;
    for (const HostConfig& h : authored) {
        ServerEntry e;
        e.config = h;
        out.push_back(std::move(e));
    }
    for (const ServerEntry& l : live) {
        const Host& lh = l.config.hostList.front();
        // Searches the growing result, so a live server listed twice is added once. Host text is
        // compared exactly, letter case included.
        const bool known = std::any_of(out.begin(), out.end(), [&](const ServerEntry& e) {
            return !e.config.hostList.empty() && e.config.hostList.front().ipToConnect == lh.ipToConnect &&
                   e.config.hostList.front().port == lh.port;
        });
        if (!known) out.push_back(l);
    }
    return out;
}

void SortByPing(std::vector<ServerEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const ServerEntry& a, const ServerEntry& b) {
        // Pings of 80, -1, 30 become 30, 80, -1. Two negative pings compare as equal, which lets
        // the stable sort keep their order.
        if ((a.pingMs < 0) != (b.pingMs < 0)) return b.pingMs < 0;
        return a.pingMs >= 0 && a.pingMs < b.pingMs;
    });
}

}  // namespace arena
