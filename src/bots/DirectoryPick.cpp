/*
 * Reads a list of game servers over HTTP, pings them and returns the one with the shortest round
 * trip. The rows come from outside, so each is checked before its host is contacted. Every failure
 * fills error and returns false before picked is touched.
 */
#include "bots/DirectoryPick.hpp"

#include <httplib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/net/ServerPing.hpp"

namespace arena::bots {
namespace {

constexpr std::size_t kMaxListed = 200;
constexpr int kPingTimeoutMs = 1500;

// The lambda takes unsigned char because std::isalnum is undefined for negative values other than
// EOF.
bool IsHostText(const std::string& host) {
    return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':';
    });
}

}  // namespace

bool PickFastestServer(const std::string& directoryUrl, PickedServer& picked, std::string& error) {
    constexpr std::string_view kScheme = "http://";
    if (directoryUrl.rfind(kScheme, 0) != 0 || directoryUrl.find_first_of("?# ") != std::string::npos) {
        error = "--directory wants an http:// address of the web backend";
        return false;
    }
    const std::size_t slash = directoryUrl.find('/', kScheme.size());
    const std::string origin = directoryUrl.substr(0, slash);
    // For host:8080/api/ after the scheme, origin ends at 8080 and prefix becomes /api once the
    // trailing slash is gone, so the request asks for /api/servers.
    std::string prefix = slash == std::string::npos ? std::string() : directoryUrl.substr(slash);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    httplib::Client client(origin);
    client.set_connection_timeout(3, 0);
    client.set_read_timeout(5, 0);
    const auto reply = client.Get((prefix + "/servers").c_str());
    if (!reply || reply->status != 200) {
        error = "the server directory at " + directoryUrl + " did not answer" +
                (reply ? " (status " + std::to_string(reply->status) + ")" : "");
        return false;
    }
    // With exceptions off, malformed JSON yields a discarded value, which is not an array and so
    // ends in the error below.
    const auto json = nlohmann::json::parse(reply->body, nullptr, false);
    if (!json.is_array()) {
        error = "the server directory at " + directoryUrl + " did not send a server list";
        return false;
    }
    std::vector<PickedServer> servers;
    std::vector<engine::net::PingTarget> targets;
    for (const auto& row : json) {
        if (servers.size() >= kMaxListed) break;
        if (!row.is_object() || !row.contains("host") || !row["host"].is_string() || !row.contains("port") ||
            !row["port"].is_number_integer())
            continue;
        PickedServer s;
        s.host = row["host"].get<std::string>();
        // Read as 64 bits so the range check sees the real number; narrowed first, 65537 would
        // pass as port 1.
        const auto port = row["port"].get<std::int64_t>();
        if (!IsHostText(s.host) || port < 1 || port > 65535) continue;
        s.port = static_cast<std::uint16_t>(port);
        if (row.contains("name") && row["name"].is_string()) s.name = row["name"].get<std::string>().substr(0, 48);
        // targets and servers grow together, so index i means the same server in both, and in ms
        // below.
        targets.push_back({s.host, s.port});
        servers.push_back(std::move(s));
    }
    if (servers.empty()) {
        error = "the server directory at " + directoryUrl + " lists no server";
        return false;
    }
    const std::vector<int> ms = engine::net::PingServers(targets, kPingTimeoutMs);
    // A negative time means no answer. The strict comparison keeps the earlier row on a tie: 40,
    // -1, 25, 25 picks index 2.
    int best = -1;
    for (std::size_t i = 0; i < servers.size(); ++i)
        if (ms[i] >= 0 && (best < 0 || ms[i] < ms[static_cast<std::size_t>(best)])) best = static_cast<int>(i);
    if (best < 0) {
        error = "none of the " + std::to_string(servers.size()) + " listed servers answered";
        return false;
    }
    picked = servers[static_cast<std::size_t>(best)];
    picked.pingMs = ms[static_cast<std::size_t>(best)];
    // Counts the rows accepted above, not those skipped as malformed.
    picked.listed = static_cast<int>(servers.size());
    return true;
}

}  // namespace arena::bots
