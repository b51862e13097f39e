#pragma once
// The client end of a game-server session. Poll-based and confined to one thread: call
// Service() once per frame from the thread that owns the connection; nothing runs elsewhere.
//
//   ClientConnection net;
//   net.Connect("127.0.0.1", 7777, "", {Value("1"), Value("name"), ...});
//   for (;;) {                                 // each frame
//       for (ClientEvent& e : net.Service()) { /* Connected, CallReceived, ... */ }
//       net.SendCall(kSessionView, "OpenServerList", {});
//       net.Flush();                           // optional: send now rather than next frame
//   }
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/CallNames.hpp"
#include "platform/net/ClientEvents.hpp"
#include "platform/net/Protocol.hpp"
#include "platform/net/Value.hpp"

namespace engine::net {

/// Settings of a client connection.
struct ClientOptions {
    Limits receiveLimits = Limits::FromServer();  ///< what is accepted from the server
    Limits sendLimits = Limits::FromClient();     ///< what the server accepts (checked before sending)
    std::uint32_t connectTimeoutMs = 4000;        ///< from Connect to the welcome (a player waits no longer)
    std::uint32_t peerTimeoutMs = 10000;          ///< silence after which the session counts as lost
    std::uint32_t stateIntervalMs = kTickMs;      ///< each object's state is sent at most this often
    std::uint32_t pingIntervalMs = 2000;          ///< clock pings once connected (quicker at first)
    /// Clock pings once the clock holds a full window of exchanges (it keeps the best of them, so
    /// more frequent pings would only replace good samples by more of the same).
    std::uint32_t settledPingIntervalMs = 6000;
    CallNames callNames;                          ///< the numbering of call names; the server's must match
    std::function<void(std::string_view)> log;    ///< diagnostics; null writes to standard error
};

/// Where a connection stands.
enum class ConnectionState { Disconnected, Connecting, LoggingIn, Connected, Disconnecting };

/// Traffic counters of a connection.
struct ClientStats {
    std::uint64_t messagesIn = 0;   ///< decoded messages received
    std::uint64_t messagesOut = 0;  ///< messages sent
    std::uint64_t bytesIn = 0;      ///< payload bytes received
    std::uint64_t batchBytesIn = 0;   ///< of which state batches
    std::uint64_t callBytesIn = 0;    ///< of which remote calls
    std::uint64_t objectBytesIn = 0;  ///< of which creations and removals of objects
    std::uint64_t bytesOut = 0;     ///< payload bytes sent
    std::uint64_t dropped = 0;      ///< received messages refused (malformed, unexpected, unusable)
    std::uint64_t statesOut = 0;    ///< state messages sent
    std::uint64_t batchesIn = 0;    ///< state batches applied
};

/// A network object this client knows.
struct KnownObject {
    ViewId viewId = 0;         ///< id
    PlayerId ownerId = 0;      ///< owner (0: server)
    std::string templateName;  ///< template it was created with
    std::string stateLayout;   ///< letters of its state values
};

/// A session with a game server.
class ClientConnection {
public:
    /// A disconnected client with these settings.
    explicit ClientConnection(ClientOptions options = {});
    /// Closes the connection at once if one is open.
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    /// Starts connecting; the outcome arrives as ConnectedEvent or ConnectFailedEvent. False (and
    /// no event) when already connecting or connected, or when the address cannot be resolved
    /// or the login does not fit the limits.
    bool Connect(const std::string& host, std::uint16_t port, const std::string& password,
                 Values loginValues);
    /// Closes the session politely; a DisconnectedEvent (reason Disconnected) follows. An attempt
    /// still connecting is abandoned at once, with a ConnectFailedEvent (FailedToConnect).
    void Disconnect();
    /// Receives and sends; returns the events since the last call, in arrival order.
    std::vector<ClientEvent> Service();
    /// Sends what was queued since the last Service() now (for example at the end of a frame),
    /// instead of with the next Service().
    void Flush();

    /// Sends a remote call to the server for a known object or a built-in view; false when not
    /// connected, the view is unknown or the call breaks the limits.
    bool SendCall(ViewId viewId, std::string_view method, const Values& args);
    /// Queues the state of an object this client owns; the newest queued state of each object is
    /// sent at most every stateIntervalMs. False when not connected, not owned or not in layout.
    bool SendState(ViewId viewId, Values values);

    /// Where the connection stands.
    ConnectionState State() const;
    /// True once the server has accepted the login and until the session ends.
    bool IsConnected() const { return State() == ConnectionState::Connected; }
    /// This client's network player id (0 when not connected).
    PlayerId LocalPlayerId() const;
    /// The server clock as estimated from pings, in seconds (0 before the welcome).
    double NetworkTime() const;
    /// The measured round trip in milliseconds (0 before the first ping answer).
    double RoundTripMs() const;
    /// The object of that id, or null.
    const KnownObject* Object(ViewId viewId) const;
    /// Traffic counters.
    const ClientStats& Stats() const;

    /// Sends raw bytes on a channel without any check (tests and protocol tools only).
    bool SendRaw(std::uint8_t channel, const std::vector<std::uint8_t>& bytes, bool reliable);
    /// Drops the connection without telling the server, as a crash or a cut cable would.
    void Abandon();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
