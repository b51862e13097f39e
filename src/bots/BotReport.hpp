#pragma once
// What a run of bots counted, merged over every bot, and its JSON form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arena::bots {

/// Counters of one bot or of a group of bots.
struct BotTally {
    std::uint64_t loggedIn = 0;       ///< bots whose login was accepted
    std::uint64_t kills = 0;          ///< defeats of others credited to the bots
    std::uint64_t deaths = 0;         ///< the bots' own defeats the server confirmed
    std::uint64_t respawns = 0;       ///< fighters the bots obtained (the first spawn included)
    std::uint64_t callsSent = 0;      ///< remote calls sent
    std::uint64_t callsReceived = 0;  ///< remote calls received from the server
    std::uint64_t stateUpdates = 0;   ///< states of other fighters received
    std::uint64_t statesSent = 0;     ///< own fighters' states sent
    std::uint64_t batchesReceived = 0;  ///< state batches received and applied
    std::uint64_t bytesUp = 0;        ///< payload bytes sent
    std::uint64_t bytesDown = 0;      ///< payload bytes received
    std::uint64_t callBytesDown = 0;    ///< of which remote calls
    std::uint64_t objectBytesDown = 0;  ///< of which creations and removals of objects
    std::uint64_t probeBytesDown = 0;   ///< of the calls, the relays of the load tool's own probe
    std::uint64_t errors = 0;         ///< failures: refused or lost connections, error replies, time-outs
    /// Client-observed call relay delays (sender to another member): a uniform random sample of
    /// at most kMaxRelaySamples of them, so a long soak keeps a bounded amount.
    std::vector<double> relayMs;
    std::uint64_t relaySeen = 0;  ///< delays observed in all (0: as many as relayMs holds)
    double relayMaxMs = 0.0;      ///< the largest delay observed

    static constexpr std::size_t kMaxRelaySamples = 10000;

    /// Records one relay delay.
    void AddRelay(double ms);
    /// Adds another tally to this one.
    void Merge(const BotTally& other);
};

/// The summary of a run.
struct BotReport {
    std::string mode;       ///< "light" or "full"
    int clients = 0;        ///< bots that logged in
    int rooms = 0;          ///< rooms the bots fought in
    double seconds = 0.0;   ///< measured wall time of the run
    BotTally tally;         ///< everything counted

    /// The report as one JSON object on one line.
    std::string ToJson() const;
};

/// The q-quantile (0..1) of values (sorted in place); 0 when empty.
double Quantile(std::vector<double>& values, double q);

}  // namespace arena::bots
