#pragma once
// The server end: accepts connections and logins, keeps the network objects and which clients
// see them, relays state streams in delta-encoded batches per tick, and reports logins, calls,
// departures and refused input to the game logic. One thread; Poll() and Step() (or Tick())
// drive it. The batches of a tick go out in phase groups spread over the tick, each group in
// chunks, so that the socket is serviced between them and no call waits behind a whole tick.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/net/CallNames.hpp"
#include "platform/net/Protocol.hpp"
#include "platform/net/StateLayout.hpp"
#include "platform/net/Value.hpp"

namespace engine::net {

/// Settings of a server host.
struct ServerOptions {
    std::string bindAddress = "0.0.0.0";   ///< address to listen on
    std::uint16_t port = 0;                ///< UDP port (0: any free port, see Port())
    std::size_t maxPlayers = 1000;         ///< logged-in players at most
    std::size_t extraConnections = 32;     ///< transport slots beyond maxPlayers, to refuse politely
    std::string password;                  ///< connection password; empty accepts any
    Limits limits = Limits::FromClient();  ///< what clients may send
    std::size_t maxStateStringBytes = 64;  ///< longest string inside a state
    std::uint32_t loginTimeoutMs = 5000;   ///< from connection to login
    std::uint32_t peerTimeoutMs = 10000;   ///< silence after which a client counts as lost
    double unreliableRate = 60.0;          ///< states, pings and acks per second per client
    double unreliableBurst = 60.0;         ///< burst allowance for the same
    std::size_t maxQueuedCommands = 8192;  ///< a client with more unsent commands is slow
    std::uint32_t statePhases = 25;        ///< phase groups the batches of a tick are spread over
    std::size_t batchChunk = 64;           ///< batches sent at most by one Step()
    std::uint32_t serviceGapUs = 500;      ///< a Poll() that may wait first lets this much pass since the last
    std::size_t receiveBufferBytes = 4u << 20;  ///< socket receive buffer to ask for; 0: the system's
    CallNames callNames;  ///< the numbering of call names; a login with another list's digest is refused
};

/// What the kernel granted for the socket's receive buffer.
struct ReceiveBuffer {
    std::size_t asked = 0;    ///< bytes asked for (0: left at the system's default)
    std::size_t granted = 0;  ///< bytes granted (the kernel's own figure halved, as asked for)
    bool forced = false;      ///< granted beyond the system's limit (privileged process)
};

/// Kinds of refused client input.
enum class DropKind {
    Malformed,     ///< not a valid message
    Unexpected,    ///< valid message at the wrong time (before login, second login)
    UnknownView,   ///< addressed to an object that does not exist (may be a harmless race)
    NotVisible,    ///< addressed to an object this client was never shown
    NotOwner,      ///< state for an object another player owns
    BadState,      ///< state that does not fit the object's layout
    Flood,         ///< over the rate limit of unreliable messages
    BadAck,        ///< acknowledgement of a batch never sent
    SlowConsumer,  ///< the client does not take what it is sent
    StateRefused,  ///< state that fits the layout but that the state check refused
    UnknownCall,   ///< a call by a number the call table does not have
};

/// The game's look at a state a client offers for an object it owns, before the state is kept:
/// it may bound the slots in place (they are in the layout's form, vectors in 1/100 units), and
/// returns why it refuses the state, or an empty text to keep it.
using StateCheck = std::function<std::string(PlayerId owner, ViewId view, Slots& slots)>;

/// English name of a drop kind, for logs and counters.
std::string_view Describe(DropKind kind);

/// A client asks to log in; answer with Accept or Refuse.
struct LoginRequest {
    PlayerId player = 0;  ///< the client's id (its network player id once accepted)
    std::string address;  ///< "ip:port"
    Values loginValues;   ///< as sent, decoded under the limits
};

/// A client is gone (it left, timed out, or was disconnected by the server).
struct PeerLeft {
    PlayerId player = 0;    ///< the client
    bool loggedIn = false;  ///< it had been accepted
    bool byServer = false;  ///< the server closed it (refusal, kick, time-out of the login)
};

/// A logged-in client called a method on an object it sees (or a built-in view).
struct PeerCall {
    PlayerId player = 0;  ///< caller
    ViewId viewId = 0;    ///< target
    std::string method;   ///< method name
    Values args;          ///< arguments (unchecked: apply the method's signature)
};

/// Input of a client was refused.
struct PeerDrop {
    PlayerId player = 0;  ///< the client
    DropKind kind{};      ///< what kind of input
    std::string detail;   ///< short English description
};

/// The host refused a login by itself (wrong connection password, server full); the client has
/// its Refuse and is being disconnected.
struct LoginRefused {
    PlayerId player = 0;  ///< the client
    std::string address;  ///< "ip:port"
    FailCode code{};      ///< the failure code sent
    std::string reason;   ///< short English description
};

/// Any event of a server host.
using ServerEvent = std::variant<LoginRequest, PeerLeft, PeerCall, PeerDrop, LoginRefused>;

/// Whole-server traffic counters.
struct ServerCounters {
    std::uint64_t connections = 0;    ///< transport connections accepted
    std::uint64_t logins = 0;         ///< logins accepted
    std::uint64_t refusals = 0;       ///< logins refused
    std::uint64_t messagesIn = 0;     ///< messages decoded
    std::uint64_t messagesOut = 0;    ///< messages sent (one per receiving client)
    std::uint64_t bytesIn = 0;        ///< payload bytes received
    std::uint64_t bytesOut = 0;       ///< payload bytes sent
    std::uint64_t dropped = 0;        ///< refused client input
    std::uint64_t statesIn = 0;       ///< state messages accepted
    std::uint64_t batchesOut = 0;     ///< state batches sent
    std::uint64_t batchBytesOut = 0;  ///< payload bytes of those batches
};

/// Per-client traffic counters.
struct PeerCounters {
    std::uint64_t messagesIn = 0;  ///< decoded messages
    std::uint64_t bytesIn = 0;     ///< payload bytes in
    std::uint64_t bytesOut = 0;    ///< payload bytes out
    std::uint64_t dropped = 0;     ///< refused input
};

/// A listening game-server endpoint.
class ServerHost {
public:
    ServerHost();
    /// Stops at once if still running.
    ~ServerHost();
    ServerHost(const ServerHost&) = delete;
    ServerHost& operator=(const ServerHost&) = delete;

    /// Starts listening; false with a reason when the port cannot be opened.
    bool Start(const ServerOptions& options, std::string& error);
    /// Disconnects every client with code and waits up to graceMs for them to confirm.
    void Stop(DisconnectCode code = DisconnectCode::ServerShutdown, std::uint32_t graceMs = 1000);
    /// True between Start and Stop.
    bool Running() const;
    /// The UDP port listened on.
    std::uint16_t Port() const;

    /// Waits up to timeoutMs for input, handles all that arrived and appends its events.
    void Poll(int timeoutMs, std::vector<ServerEvent>& out);
    /// Runs the due state step, one chunk of clients at a time: a step's first call commits the
    /// newest states, each call sends up to batchChunk clients of the step's phase group their
    /// batches and flushes. Phase groups without members are skipped. About once a second it also
    /// checks for late logins and slow clients (appending their events). Call again (after
    /// servicing the socket) while NextStepDueMs() has passed.
    void Step(std::vector<ServerEvent>& out);
    /// Server clock time at which Step() has work (in the past while a step is half sent; far in
    /// the future when nobody is connected, so that an idle server sleeps).
    std::int64_t NextStepDueMs() const;
    /// Runs the steps left of the next tick at once, for every phase group.
    void Tick(std::vector<ServerEvent>& out);
    /// Server clock time at which the last step of the next (or unfinished) tick is due.
    std::int64_t NextTickDueMs() const;
    /// The tick of the last step started (0 before the first).
    std::uint32_t CurrentTick() const;
    /// Server clock in milliseconds since Start.
    std::int64_t NowMs() const;
    /// Sends what is queued for every client now (calls relayed since the last service).
    void Flush();
    /// The phase group of a logged-in client (its batches leave at that phase of each tick).
    std::uint32_t PhaseOf(PlayerId player) const;
    /// What the socket's receive buffer was set to.
    const ReceiveBuffer& ReceiveBufferSize() const;

    /// Accepts a pending login: the client gets its player id and the built-in views.
    void Accept(PlayerId player);
    /// Refuses a pending login; the connection closes after the refusal is delivered.
    void Refuse(PlayerId player, FailCode code, std::string text);
    /// Closes a client's connection with a code; it sees nothing more from the server.
    void Disconnect(PlayerId player, DisconnectCode code);
    /// True when the client is logged in and not being disconnected.
    bool IsLoggedIn(PlayerId player) const;
    /// Number of logged-in clients.
    std::size_t PlayerCount() const;
    /// "ip:port" of a client, or empty.
    std::string AddressOf(PlayerId player) const;
    /// Traffic of a client, or null.
    const PeerCounters* CountersOf(PlayerId player) const;

    /// Sends a call to one logged-in client; false when it is not one.
    bool SendCall(PlayerId player, ViewId viewId, std::string_view method, const Values& args);
    /// Sends one call to several clients (encoded once).
    void SendCall(const std::vector<PlayerId>& players, ViewId viewId, std::string_view method,
                  const Values& args);

    /// Creates an object seen by nobody yet. ownerTemplate (if not empty) is the template its
    /// owner gets instead of templateName. stateLayout must parse (letters b i f s y v) or be empty.
    ViewId CreateObject(PlayerId owner, std::string templateName, std::string ownerTemplate,
                        Values initialData, std::string stateLayout);
    /// Shows an object to a logged-in client (sends the creation); false if it already sees it.
    bool Show(ViewId viewId, PlayerId player);
    /// Removes an object from a client (sends the removal); false if it did not see it.
    bool Hide(ViewId viewId, PlayerId player);
    /// Removes an object from everyone and forgets it.
    void DestroyObject(ViewId viewId);
    /// True when the object exists.
    bool Exists(ViewId viewId) const;
    /// The owner of an object (0 for the server or an unknown object).
    PlayerId OwnerOf(ViewId viewId) const;
    /// The clients that see an object (empty for an unknown one).
    const std::vector<PlayerId>& Observers(ViewId viewId) const;
    /// Sets the check every accepted state passes before it is kept (none: states are kept as
    /// they fit the layout). A refused state is reported as a PeerDrop of kind StateRefused.
    void SetStateCheck(StateCheck check);
    /// Replaces an object's initial data for clients it is shown to from now on.
    void SetInitialData(ViewId viewId, Values initialData);
    /// Number of objects.
    std::size_t ObjectCount() const;

    /// Whole-server counters.
    const ServerCounters& Counters() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
