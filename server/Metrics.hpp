#pragma once
// The server's counters: rendered as text lines for the periodic stats line and served over a
// tiny HTTP endpoint (GET /metrics) from a thread of its own.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/ServerHost.hpp"

namespace arena::server {

/// Counters kept by the game logic (the transport's own are in engine::net::ServerCounters).
struct GameCounters {
    std::uint64_t rejectedCalls = 0;    ///< calls refused by the game (arguments, rights, state)
    std::uint64_t rateLimited = 0;      ///< calls dropped by the rate limits
    std::uint64_t statesBounded = 0;    ///< fighter states relayed with values brought to their bounds
    std::uint64_t kicked = 0;           ///< clients dropped for misbehaving
    std::uint64_t roomsCreated = 0;     ///< rooms opened
    std::uint64_t roomsClosed = 0;      ///< rooms closed when empty
    std::uint64_t fightersSpawned = 0;  ///< fighters created
    std::uint64_t kills = 0;            ///< deaths reported
    std::uint64_t chatLines = 0;        ///< chat lines relayed
    std::uint64_t gadgetsSpawned = 0;   ///< gadgets placed
    std::uint64_t gadgetsTaken = 0;     ///< gadgets picked up
};

/// A point-in-time view of everything counted.
struct MetricsSnapshot {
    std::uint64_t players = 0;        ///< logged-in players
    std::uint64_t rooms = 0;          ///< open rooms
    std::uint64_t objects = 0;        ///< network objects
    std::uint64_t uptimeSeconds = 0;  ///< since start
    engine::net::ServerCounters net;  ///< transport counters
    GameCounters game;                ///< game counters
};

/// "name value" lines, one per counter (the endpoint's body).
std::string RenderMetrics(const MetricsSnapshot& m);
/// One line of the main counters, for the periodic log line.
std::string RenderStatsFields(const MetricsSnapshot& m);

/// Serves the newest published snapshot text at GET /metrics.
class MetricsEndpoint {
public:
    MetricsEndpoint();
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    /// Starts listening on address:port; false with a reason when it cannot.
    bool Start(const std::string& address, std::uint16_t port, std::string& error);
    /// Replaces the text served.
    void Publish(std::string text);
    /// Stops the endpoint and its thread.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace arena::server
