#pragma once
// Measures the round trip to game servers before choosing one: the time the transport's
// connection handshake takes (one round trip), then the connection is dropped at once, before
// any login. Blocking: run it off the frame thread.
#include <string>
#include <vector>

namespace engine::net {

/// One server to measure.
struct PingTarget {
    std::string host;  ///< name or address
    int port = 0;      ///< UDP port
};

/// The round trip in milliseconds to each target, in the same order; -1 for a target that did
/// not answer within timeoutMs (or whose name did not resolve). All targets are measured at once.
std::vector<int> PingServers(const std::vector<PingTarget>& targets, int timeoutMs);

}  // namespace engine::net
