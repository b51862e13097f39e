/*
 * Runs the client's end of a session over ENet and reports what happens as events the caller
 * collects. Service drives it: it feeds transport events to OnTransportDisconnect and OnReceive,
 * lets Timers send pings, states and acknowledgements, then hands out the queued events. SendCall
 * queues a message straight away, while SendState only stores the newest state of a view for
 * Timers to send when due. The connection state decides which messages and calls are accepted, and
 * CloseTransport resets it so that Connect can be used again. There is no locking, so calls must
 * not overlap between threads.
 */
#include "platform/net/ClientConnection.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "platform/net/Codec.hpp"
#include "platform/net/EnetSupport.hpp"
#include "platform/net/NetClock.hpp"
#include "platform/net/StateLayout.hpp"
#include "platform/net/StateReceiver.hpp"

namespace engine::net {
namespace {
// Longest wait in Disconnecting for the server's confirmation before Timers ends the session by
// itself.
constexpr std::int64_t kDisconnectGraceMs = 1000;
// The first pings after the welcome follow each other at the short interval, so the clock gets
// several samples early.
constexpr int kQuickPings = 3;
constexpr std::int64_t kQuickPingIntervalMs = 200;
// Bounds the work of one Service call, so that a steady stream of packets cannot keep it from
// reaching Timers. Events beyond the bound wait for the next call.
constexpr int kMaxEventsPerService = 4096;
// A state batch's acknowledgement waits up to this long for a state message to carry it before it
// is sent alone; a due state waits as long for the next batch's acknowledgement.
constexpr std::int64_t kAckHoldMs = 15;
// A state equal to the last one sent is sent once more at the normal rate (in case that one was
// lost), then only this often.
constexpr std::int64_t kUnchangedStateIntervalMs = 500;

// Checks outgoing values one by one: strings must be valid UTF-8, floats and vector parts finite,
// and sizes within the limits. The size of the whole message is a separate matter, which Connect
// and SendCall check after encoding.
bool FitsLimits(const Values& values, const Limits& limits) {
    if (values.size() > limits.maxValues) return false;
    for (const Value& v : values) {
        if (v.Is(ValueType::String) &&
            (v.AsString().size() > limits.maxStringBytes || !IsValidUtf8(v.AsString())))
            return false;
        if (v.Is(ValueType::Bytes) && v.AsBytes().size() > limits.maxBytesLength) return false;
        if (v.Is(ValueType::Float) && !std::isfinite(v.AsFloat())) return false;
        if (v.Is(ValueType::Vec3)) {
            const Vec3 p = v.AsVec3();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
    }
    return true;
}
}  // namespace

struct ClientConnection::Impl {
    // A view the server has created and not yet removed. Creations whose layout does not parse are
    // refused, so a stored object has a layout, though it may be an empty one.
    struct Object {
        KnownObject info;
        std::optional<StateLayout> layout;
    };
    // One entry per view, overwritten by each SendState, so states handed in faster than they are
    // sent replace each other instead of queueing up.
    struct PendingState {
        Values slots;      // the newest state, as slots (vectors quantised as the server keeps them)
        Values sentSlots;  // the last slots sent
        std::int64_t stampMs = 0;
        // Starts far in the past so that a view's first state is due at once.
        std::int64_t lastSentMs = -1'000'000;
        int repeats = 0;    // times sentValues went out unchanged after the first
        bool dirty = false;
    };

    ClientOptions options;
    EnetLibrary library;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    ConnectionState state = ConnectionState::Disconnected;
    // 0 until the welcome arrives and again after the transport closes.
    PlayerId playerId = 0;
    NetClock clock;
    StateReceiver receiver;
    std::unordered_map<ViewId, Object> objects;
    std::unordered_map<ViewId, PendingState> pendingStates;
    // CloseTransport leaves this list alone, so the event that tells of a failure or an ending
    // still reaches the caller through the next Service.
    std::vector<ClientEvent> events;
    ClientStats stats;
    // Kept from Connect, because the login can go out only once the transport reports the
    // connection.
    std::string password;
    Values loginValues;
    std::int64_t connectStartMs = 0;
    std::int64_t disconnectStartMs = 0;
    std::int64_t lastPingMs = 0;
    std::int64_t ackSinceMs = -1;  // when the waiting acknowledgement became due
    std::int64_t lastBatchMs = -1;  // when the last state batch was applied
    int pingsSent = 0;
    // Held until the transport disconnects, when it supplies the code and text of the failure
    // event.
    std::optional<RefuseMessage> refusal;

    void Log(const std::string& text) const {
        if (options.log)
            options.log(text);
        else
            std::fprintf(stderr, "[net] %s\n", text.c_str());
    }

    // ENet copies the bytes and owns the packet once enet_peer_send succeeds; after a failure it
    // is still ours to destroy. Only queued messages are counted, and they leave at the next flush
    // or service of the host.
    void Send(const Packet& bytes, std::uint8_t channel, bool reliable) {
        if (!peer) return;
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return;
        if (enet_peer_send(peer, channel, packet) != 0) {
            enet_packet_destroy(packet);
            return;
        }
        ++stats.messagesOut;
        stats.bytesOut += bytes.size();
    }

    // Resets everything that belongs to one connection. The peer goes first because its memory
    // belongs to the host. enet_peer_reset sends nothing, so a caller that wants the server to
    // know must send its notice before this. Events, statistics and options stay.
    void CloseTransport() {
        if (peer) enet_peer_reset(peer);
        peer = nullptr;
        if (host) enet_host_destroy(host);
        host = nullptr;
        objects.clear();
        pendingStates.clear();
        receiver.Reset();
        playerId = 0;
        clock = NetClock();
        ackSinceMs = lastBatchMs = -1;
        pingsSent = 0;
        refusal.reset();
        state = ConnectionState::Disconnected;
    }

    // Ends an attempt that never reached Connected. The event is queued after closing, so a caller
    // that handles it finds the state already Disconnected and may connect again.
    void Fail(FailCode code, std::string text) {
        CloseTransport();
        events.emplace_back(ConnectFailedEvent{code, std::move(text)});
    }

    // The counterpart of Fail for a session that had been established.
    void Ended(DisconnectReason reason, DisconnectCode code) {
        CloseTransport();
        events.emplace_back(DisconnectedEvent{reason, code});
    }

    // Local time converted to server time in whole milliseconds, or 0 while the clock has no
    // estimate.
    std::int64_t NetworkMs(std::int64_t localMs) const {
        return clock.Valid() ? static_cast<std::int64_t>(std::llround(clock.ServerTimeMs(localMs))) : 0;
    }

    // The state at the moment of the disconnect decides the event: a failed attempt, the end of
    // our own Disconnect, or an ending from the other side. The state is read first because
    // closing overwrites it.
    void OnTransportDisconnect(std::uint32_t data) {
        const ConnectionState was = state;
        if (was == ConnectionState::Connecting || was == ConnectionState::LoggingIn) {
            if (refusal) {
                // Copied out first, since closing the transport clears the stored refusal.
                RefuseMessage r = *refusal;
                Fail(r.code, r.text);
            } else if (data > kFailCodeDisconnectBase) {
                // Codes above the base carry a failure reason: base + 3 becomes FailCode 3. The
                // base itself and anything below it count as a plain failure to connect.
                Fail(static_cast<FailCode>(data - kFailCodeDisconnectBase), {});
            } else {
                Fail(FailCode::FailedToConnect, {});
            }
            return;
        }
        if (was == ConnectionState::Disconnecting) {
            Ended(DisconnectReason::Disconnected, DisconnectCode::Normal);
            return;
        }
        const auto code = static_cast<DisconnectCode>(data);
        // ENet reports 0 when a peer times out, so during a session 0 is taken as a lost
        // connection.
        if (data == 0)
            Ended(DisconnectReason::LostConnection, DisconnectCode::None);
        else if (code == DisconnectCode::Redirect)
            Ended(DisconnectReason::Redirecting, code);
        else
            Ended(DisconnectReason::Disconnected, code);
    }

    // The message is counted, logged and ignored; the connection goes on.
    void Drop(const std::string& why) {
        ++stats.dropped;
        Log("dropped server message: " + why);
    }

    // Sorts messages by state: a welcome or refusal counts only while logging in, and the rest
    // only once connected. May move strings and values out of the message, so it must not be used
    // afterwards.
    void OnMessage(ServerMessage& message, std::int64_t now) {
        if (auto* m = std::get_if<WelcomeMessage>(&message)) {
            if (state != ConnectionState::LoggingIn) return Drop("unexpected welcome");
            playerId = m->playerId;
            // Gives the clock a first estimate, so states can be stamped before any ping has been
            // answered.
            clock.SetInitial(m->serverTimeMs, now);
            receiver.SetTickMs(m->tickMs == 0 ? kTickMs : m->tickMs);
            state = ConnectionState::Connected;
            lastPingMs = now - options.pingIntervalMs;  // ping at once
            events.emplace_back(ConnectedEvent{playerId});
            return;
        }
        if (auto* m = std::get_if<RefuseMessage>(&message)) {
            if (state != ConnectionState::LoggingIn) return Drop("unexpected refusal");
            refusal = std::move(*m);
            return;
        }
        if (state != ConnectionState::Connected) return Drop("message before the welcome");
        if (auto* m = std::get_if<CreateMessage>(&message)) {
            std::optional<StateLayout> layout = StateLayout::Parse(m->stateLayout);
            // A view id that is already known is refused rather than replaced, so the entry in
            // objects keeps its owner and layout.
            const bool ok = m->viewId >= kFirstDynamicView && !objects.count(m->viewId) && layout.has_value();
            // Every creation counts for the state epoch, even one that is refused here.
            receiver.OnCreate(m->viewId, m->streamSlot, ok ? *layout : StateLayout());
            if (!ok) return Drop("bad creation of view " + std::to_string(m->viewId));
            Object& o = objects[m->viewId];
            o.info = KnownObject{m->viewId, m->ownerId, m->templateName, m->stateLayout};
            o.layout = std::move(layout);
            // Moves the strings out of the message, so this has to follow the copies into info.
            events.emplace_back(ObjectCreatedEvent{
                m->viewId, m->ownerId, m->ownerId == playerId && playerId != 0, std::move(m->templateName),
                std::move(m->initialData), std::move(m->stateLayout)});
            return;
        }
        if (auto* m = std::get_if<DestroyMessage>(&message)) {
            // The receiver hears of the removal before the check for an unknown view, because it
            // was also told of creations that were refused here.
            receiver.OnDestroy(m->viewId);
            pendingStates.erase(m->viewId);
            if (objects.erase(m->viewId) == 0)
                return Drop("removal of unknown view " + std::to_string(m->viewId));
            events.emplace_back(ObjectDestroyedEvent{m->viewId});
            return;
        }
        if (auto* m = std::get_if<CallMessage>(&message)) {
            // A number other than 0 stands for a name in the shared list and is turned back into
            // text here, so the caller sees only names. With 0 the name from the message is used
            // as it came.
            if (m->methodId != 0) {
                const std::string_view name = options.callNames.Name(m->methodId);
                if (name.empty())
                    return Drop("call number " + std::to_string(m->methodId) + " on view " +
                                std::to_string(m->viewId) + " is not in the call table");
                m->method.assign(name);
            }
            // The session and chat views need no creation message, so they are accepted without an
            // entry in objects.
            if (m->viewId != kSessionView && m->viewId != kChatView && !objects.count(m->viewId))
                return Drop("call " + m->method + " on unknown view " + std::to_string(m->viewId));
            events.emplace_back(CallReceivedEvent{m->viewId, std::move(m->method), std::move(m->args)});
            return;
        }
        if (auto* m = std::get_if<StateBatchMessage>(&message)) {
            std::vector<StateUpdate> updates;
            std::string why;
            const StateReceiver::Result r = receiver.Apply(*m, updates, &why);
            if (r == StateReceiver::Result::Malformed) return Drop("state batch: " + why);
            // Other results that are not Applied pass without a log line or a drop count, and they
            // do not count as flowing batches in Timers.
            if (r != StateReceiver::Result::Applied) return;
            ++stats.batchesIn;
            lastBatchMs = now;
            for (StateUpdate& u : updates)
                events.emplace_back(StateReceivedEvent{u.viewId, u.senderTime, std::move(u.values)});
            return;
        }
        if (auto* m = std::get_if<PongMessage>(&message)) {
            clock.AddSample(m->clientTimeMs, m->serverTimeMs, now);
            return;
        }
    }

    // Takes over the packet and destroys it after decoding. bytesIn includes messages that fail to
    // decode, while messagesIn and the counters by kind do not.
    void OnReceive(ENetPacket* packet, std::int64_t now) {
        stats.bytesIn += packet->dataLength;
        ServerMessage message;
        std::string error;
        const bool ok =
            DecodeServerMessage(packet->data, packet->dataLength, options.receiveLimits, message, error);
        // Read before the packet is destroyed, as the counters below still need it.
        const std::size_t size = packet->dataLength;
        enet_packet_destroy(packet);
        if (!ok) return Drop(error);
        ++stats.messagesIn;
        if (std::holds_alternative<StateBatchMessage>(message))
            stats.batchBytesIn += size;
        else if (std::holds_alternative<CallMessage>(message))
            stats.callBytesIn += size;
        else if (std::holds_alternative<CreateMessage>(message) || std::holds_alternative<DestroyMessage>(message))
            stats.objectBytesIn += size;
        OnMessage(message, now);
    }

    // Called by Service and Flush. Deadlines come first and return at once, since Fail and Ended
    // destroy the host; then come the ping, the due states and last an acknowledgement that no
    // state has carried.
    void Timers(std::int64_t now) {
        // One time budget covers both the transport connection and the login, as connectStartMs is
        // not renewed between them.
        if ((state == ConnectionState::Connecting || state == ConnectionState::LoggingIn) &&
            now - connectStartMs > options.connectTimeoutMs) {
            Fail(FailCode::FailedToConnect, "no answer from the server");
            return;
        }
        if (state == ConnectionState::Disconnecting && now - disconnectStartMs > kDisconnectGraceMs) {
            Ended(DisconnectReason::Disconnected, DisconnectCode::Normal);
            return;
        }
        if (state != ConnectionState::Connected) return;
        // Three paces: quick at first, then the normal interval until the clock holds kKeep
        // samples, then the settled interval, which never drops below the normal one.
        const std::int64_t interval = pingsSent < kQuickPings                  ? kQuickPingIntervalMs
                                      : clock.SampleCount() < NetClock::kKeep ? options.pingIntervalMs
                                                                              : std::max(options.pingIntervalMs,
                                                                                         options.settledPingIntervalMs);
        if (now - lastPingMs >= interval) {
            Send(Encode(ClientMessage(PingMessage{now})), kStateChannel, false);
            lastPingMs = now;
            ++pingsSent;
        }
        // States follow the batches: an acknowledgement takes every changing state that is at
        // least half due along, and while batches flow a due state waits a little for the next one.
        if (!receiver.AckDue())
            ackSinceMs = -1;
        else if (ackSinceMs < 0)
            ackSinceMs = now;
        // Batches count as flowing when the last one was applied less than two ticks ago. Without
        // them there is no acknowledgement worth waiting for.
        const bool batchesFlow = lastBatchMs >= 0 && now - lastBatchMs < 2 * kTickMs;
        for (auto& [view, pending] : pendingStates) {
            if (!pending.dirty) continue;
            // Say A is sent, then handed in again: it goes out at the normal rate and repeats
            // becomes 1. From then on A is standing and uses the long interval until the slots
            // change. Sending clears dirty, so nothing repeats unless SendState is called again.
            const bool same = pending.slots == pending.sentSlots;
            const bool standing = same && pending.repeats >= 1;
            const std::int64_t interval = standing ? kUnchangedStateIntervalMs : options.stateIntervalMs;
            const std::int64_t since = now - pending.lastSentMs;
            // With a state interval of 50 ms, a changing state goes after 25 ms if an
            // acknowledgement is due, otherwise after 50 ms, or 65 ms while batches flow. A
            // standing state does not hurry for an acknowledgement and waits 500 or 515 ms.
            const bool go = receiver.AckDue() && !standing ? since >= interval / 2
                                                           : since >= interval + (batchesFlow ? kAckHoldMs : 0);
            if (!go) continue;
            SlotStateMessage m{view, pending.stampMs, pending.slots, std::nullopt};
            std::uint32_t ack;
            if (receiver.TakeAck(ack)) m.ack = ack;
            Send(Encode(ClientMessage(m)), kStateChannel, false);
            ++stats.statesOut;
            pending.repeats = same ? pending.repeats + 1 : 0;
            if (!same) pending.sentSlots = pending.slots;
            pending.lastSentMs = now;
            pending.dirty = false;
        }
        std::uint32_t ack;
        // If the acknowledgement was first seen due at 1000, it goes alone from 1015 on. TakeAck
        // stands last in the condition so that it is not taken while a state may still carry it.
        if (receiver.AckDue() && now - ackSinceMs >= kAckHoldMs && receiver.TakeAck(ack))
            Send(Encode(ClientMessage(AckMessage{ack})), kStateChannel, false);
    }
};

ClientConnection::ClientConnection(ClientOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

// Sends the server a notice without waiting for an answer, unlike Disconnect. Events not yet
// collected are lost with the object.
ClientConnection::~ClientConnection() {
    if (impl_->peer) {
        enet_peer_disconnect_now(impl_->peer, 0);
        enet_host_flush(impl_->host);
    }
    impl_->CloseTransport();
}

// Starts an attempt and returns; success or failure arrives later as an event from Service. A
// false result means that no attempt is running and no event will follow. The limits are checked
// before the host is created, so those refusals leave nothing to clean up.
bool ClientConnection::Connect(const std::string& host, std::uint16_t port, const std::string& password,
                               Values loginValues) {
    Impl& d = *impl_;
    if (d.state != ConnectionState::Disconnected) return false;
    if (!d.library.Ok()) {
        d.Log("transport library unavailable");
        return false;
    }
    const Limits& lim = d.options.sendLimits;
    if (password.size() > lim.maxPasswordBytes || !IsValidUtf8(password) || !FitsLimits(loginValues, lim) ||
        Encode(ClientMessage(LoginMessage{password, loginValues, 0})).size() > lim.maxMessageBytes) {
        d.Log("login does not fit the protocol limits");
        return false;
    }
    ENetAddress address{};
    // May block while the host name is looked up.
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        d.Log("cannot resolve host " + host);
        return false;
    }
    address.port = port;
    // No listening address, a single peer, and no bandwidth limit in either direction.
    d.host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!d.host) {
        d.Log("cannot create a transport host");
        return false;
    }
    // Lets ENet turn away larger packets before they are assembled and reach OnReceive.
    d.host->maximumPacketSize = d.options.receiveLimits.maxMessageBytes;
    // The last argument travels with the connection request, so the server can tell the protocol
    // and its version before any login.
    d.peer = enet_host_connect(d.host, &address, kChannelCount, kProtocolMagic | kProtocolVersion);
    if (!d.peer) {
        // Also destroys the host created just above.
        d.CloseTransport();
        d.Log("cannot start a connection");
        return false;
    }
    // 0 keeps ENet's default for the retry limit. With peerTimeoutMs at 10000, an unresponsive
    // server is given up after between 5 and 10 seconds.
    enet_peer_timeout(d.peer, 0, d.options.peerTimeoutMs / 2, d.options.peerTimeoutMs);
    d.password = password;
    d.loginValues = std::move(loginValues);
    d.state = ConnectionState::Connecting;
    d.connectStartMs = MonotonicMs();
    return true;
}

// An unfinished attempt is closed at once and its failure event waits for the next Service. An
// established session moves to Disconnecting and needs further Service calls until the server
// confirms or the grace time runs out. ENet discards packets still queued for the peer in both
// cases.
void ClientConnection::Disconnect() {
    Impl& d = *impl_;
    if (!d.peer || d.state == ConnectionState::Disconnecting) return;
    if (d.state != ConnectionState::Connected) {
        // Abandoning an attempt: nothing to say goodbye to yet.
        enet_peer_disconnect_now(d.peer, 0);
        enet_host_flush(d.host);
        d.Fail(FailCode::FailedToConnect, "connection attempt cancelled");
        return;
    }
    enet_peer_disconnect(d.peer, 0);
    d.state = ConnectionState::Disconnecting;
    d.disconnectStartMs = MonotonicMs();
}

// Needs to be called regularly, since nothing is received between calls. All packets handled in
// one call share the same arrival time, now.
std::vector<ClientEvent> ClientConnection::Service() {
    Impl& d = *impl_;
    const std::int64_t now = MonotonicMs();
    ENetEvent ev;
    // The host is tested on each round because a disconnect event destroys it. The timeout of 0
    // makes the call return without waiting for traffic.
    for (int n = 0; d.host && n < kMaxEventsPerService && enet_host_service(d.host, &ev, 0) > 0; ++n) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (d.state == ConnectionState::Connecting) {
                    d.state = ConnectionState::LoggingIn;
                    // The digest of the call list goes with the login, as later calls may be sent
                    // by number.
                    d.Send(Encode(ClientMessage(
                               LoginMessage{d.password, d.loginValues, d.options.callNames.Digest()})),
                           kReliableChannel, true);
                }
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                d.OnTransportDisconnect(ev.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                d.OnReceive(ev.packet, now);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    if (d.host) d.Timers(now);
    // Tested again because Timers may have closed the transport.
    if (d.host) enet_host_flush(d.host);
    std::vector<ClientEvent> out;
    // Runs even without a host, so final events are still handed out, each exactly once.
    out.swap(d.events);
    return out;
}

// Sends what is due without reading incoming packets. If a deadline passes here, its event waits
// for the next Service.
void ClientConnection::Flush() {
    Impl& d = *impl_;
    if (!d.host) return;
    d.Timers(MonotonicMs());
    if (d.host) enet_host_flush(d.host);
}

// False means the call was refused and nothing was sent. True means it was passed to the
// transport, not that the server has received it.
bool ClientConnection::SendCall(ViewId viewId, std::string_view method, const Values& args) {
    Impl& d = *impl_;
    if (d.state != ConnectionState::Connected) return false;
    if (viewId != kSessionView && viewId != kChatView && !d.objects.count(viewId)) return false;
    const Limits& lim = d.options.sendLimits;
    if (method.empty() || method.size() > lim.maxNameBytes || !FitsLimits(args, lim)) return false;
    // Id gives 0 for a name outside the list, and such a call travels by its name.
    Packet bytes = EncodeCall(MsgType::Call, viewId, d.options.callNames.Id(method), method, args);
    if (bytes.size() > lim.maxMessageBytes) return false;
    d.Send(bytes, kReliableChannel, true);
    return true;
}

// Accepts a state only for a view this client owns and whose layout has something in it. Of three
// calls between two sends, only the last state goes out.
bool ClientConnection::SendState(ViewId viewId, Values values) {
    Impl& d = *impl_;
    if (d.state != ConnectionState::Connected) return false;
    auto it = d.objects.find(viewId);
    if (it == d.objects.end() || it->second.info.ownerId != d.playerId || !it->second.layout ||
        it->second.layout->Empty())
        return false;
    const Limits& lim = d.options.sendLimits;
    if (!it->second.layout->Check(values, lim.maxStringBytes).empty() || !FitsLimits(values, lim))
        return false;
    Impl::PendingState& p = d.pendingStates[viewId];
    // Comparing slots rather than raw values lets Timers treat a change too small to survive
    // quantisation as no change.
    p.slots = it->second.layout->ToSlots(values);
    // The stamp is the server time of this call, not of the later send, so the wait in Timers does
    // not distort it.
    p.stampMs = d.NetworkMs(MonotonicMs());
    p.dirty = true;
    return true;
}

ConnectionState ClientConnection::State() const {
    return impl_->state;
}

PlayerId ClientConnection::LocalPlayerId() const {
    return impl_->playerId;
}

// Server time in seconds, or 0 before the clock has its first estimate.
double ClientConnection::NetworkTime() const {
    return impl_->clock.Valid() ? impl_->clock.ServerTimeMs(MonotonicMs()) / 1000.0 : 0.0;
}

double ClientConnection::RoundTripMs() const {
    return impl_->clock.RoundTripMs();
}

// The pointer stays valid while other objects come and go, but not past the removal of this one or
// the closing of the connection.
const KnownObject* ClientConnection::Object(ViewId viewId) const {
    auto it = impl_->objects.find(viewId);
    return it == impl_->objects.end() ? nullptr : &it->second.info;
}

// The counters run on across reconnects, as closing the transport does not reset them.
const ClientStats& ClientConnection::Stats() const {
    return impl_->stats;
}

// Skips the state, ownership and size checks of the other senders: a peer and a valid channel are
// enough, even before the login. It flushes at once instead of waiting for Service.
bool ClientConnection::SendRaw(std::uint8_t channel, const std::vector<std::uint8_t>& bytes, bool reliable) {
    Impl& d = *impl_;
    if (!d.peer || channel >= kChannelCount) return false;
    d.Send(bytes, channel, reliable);
    enet_host_flush(d.host);
    return true;
}

// Drops the connection without notifying the server and without queueing an event, so the server
// notices only by its own timeout.
void ClientConnection::Abandon() {
    Impl& d = *impl_;
    if (!d.host) return;
    d.CloseTransport();
}

}  // namespace engine::net
