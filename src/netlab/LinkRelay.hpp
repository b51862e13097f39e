#pragma once
// A UDP relay that behaves like a real-world link between clients and one server: each client
// that sends to the relay gets its own upstream socket to the server, and every datagram, in
// both directions, is delayed (half the round trip plus jitter), lost, held back (reordered) or
// duplicated as the conditions say. One background thread; Start/Stop/Stats from any thread.
//
//   LinkConditions c; c.rttMs = 120; c.jitterMs = 15; c.lossPercent = 2;
//   LinkRelay relay(c, "127.0.0.1", serverPort);
//   relay.Start(error);            // clients now connect to 127.0.0.1:relay.Port()
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace arena::netlab {

/// What the link does to each datagram (each direction alike).
struct LinkConditions {
    double rttMs = 0.0;             ///< added round trip; each direction gets half
    double jitterMs = 0.0;          ///< each datagram's delay varies by up to ± this
    double lossPercent = 0.0;       ///< share of datagrams lost
    double reorderPercent = 0.0;    ///< share of datagrams held back by reorderMs (others overtake them)
    double reorderMs = 20.0;        ///< extra delay of a held-back datagram
    double duplicatePercent = 0.0;  ///< share of datagrams delivered twice
    std::uint64_t seed = 1;         ///< random seed (the same seed, the same fate for the same traffic)

    /// Empty when the values are usable, else what is wrong.
    std::string Check() const;
    /// "rtt=120 jitter=15 loss=2 ..." for logs and tables.
    std::string Describe() const;
};

/// Counters of one direction (totals since Start).
struct LinkDirectionStats {
    std::uint64_t received = 0;    ///< datagrams that entered the link
    std::uint64_t delivered = 0;   ///< datagrams that left it (duplicates included)
    std::uint64_t lost = 0;        ///< dropped on purpose
    std::uint64_t reordered = 0;   ///< held back
    std::uint64_t duplicated = 0;  ///< extra copies sent
    std::uint64_t overflow = 0;    ///< dropped because the link's queue was full
    std::uint64_t bytes = 0;       ///< payload bytes received
};

/// Counters of both directions.
struct LinkStats {
    LinkDirectionStats up;    ///< client → server
    LinkDirectionStats down;  ///< server → client
    std::uint64_t clients = 0;  ///< client addresses seen
    std::uint64_t refusedClients = 0;  ///< clients turned away (too many at once)
};

/// The relay.
class LinkRelay {
public:
    /// A relay to targetHost:targetPort (numeric IPv4), listening on bindHost:listenPort (0: a free port).
    LinkRelay(LinkConditions conditions, std::string targetHost, std::uint16_t targetPort,
              std::uint16_t listenPort = 0, std::string bindHost = "127.0.0.1");
    /// Stops the thread.
    ~LinkRelay();
    LinkRelay(const LinkRelay&) = delete;
    LinkRelay& operator=(const LinkRelay&) = delete;

    /// Opens the listening socket and starts the thread; false with a reason when it cannot.
    bool Start(std::string& error);
    /// Stops the thread and closes every socket (datagrams still on the way are dropped).
    void Stop();
    /// The port clients send to (after Start).
    std::uint16_t Port() const { return port_; }
    /// Counters so far.
    LinkStats Stats() const;
    /// Changes the conditions from now on (datagrams already on the way keep their fate).
    void SetConditions(const LinkConditions& conditions);

    /// Most clients served at once; more are turned away.
    static constexpr std::size_t kMaxClients = 4096;
    /// Most datagrams on the way at once; more are dropped (counted as overflow).
    static constexpr std::size_t kMaxQueued = 200000;
    /// A client silent for this long is forgotten (its upstream socket closed).
    static constexpr int kClientIdleMs = 60000;

private:
    struct Impl;
    void Run();

    LinkConditions initial_;
    std::string targetHost_, bindHost_;
    std::uint16_t targetPort_, listenPort_;
    std::uint16_t port_ = 0;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace arena::netlab
