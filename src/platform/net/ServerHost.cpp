/*
 * Runs the server's end of the connections on ENet. Poll services the transport, turns its events
 * into changes of the peer records and hands the caller a list of ServerEvents. A login takes two
 * steps: OnLogin checks it and emits a request, then the caller answers with Accept or Refuse.
 * Objects and clients refer to each other by id, through each peer's visible set and each object's
 * observers, and both sides must change together. A peer being closed goes through MarkClosing
 * first, while its record stays until OnDisconnect or Stop removes it.
 */
#include "platform/net/ServerHost.hpp"

#include <algorithm>
#include <cstddef>
#include <chrono>
#include <thread>

#include "platform/net/ServerHostImpl.hpp"
#include "platform/net/StateLayout.hpp"

namespace engine::net {
namespace {
// Bounds one Poll() so that the calls it found are handled (and their relays sent) soon.
constexpr int kMaxEventsPerPoll = 512;
// Oldest age a client's state stamp may claim; Offer pulls older stamps up to this edge.
constexpr std::int64_t kMaxStampAgeMs = 1000;
// Input for an object removed from its client less than this long ago crossed the removal on the
// way: it is ignored without counting against the client.
constexpr std::int64_t kRemovalGraceMs = 2000;
// Bounds the memory one client can take up when many objects are removed within the grace time.
constexpr std::size_t kMaxRecentRemovals = 64;

// Milliseconds from `earlier` to `now` on the transport's wrapping clock (never negative).
enet_uint32 TransportTimeSince(enet_uint32 now, enet_uint32 earlier) {
    // Unsigned subtraction survives the wrap: now 5 and earlier 0xFFFFFFFB give 10. When earlier
    // is really one ahead, the result is 0xFFFFFFFF, which the next line turns into 0.
    const enet_uint32 d = now - earlier;
    return d >= 86400000u ? 0u : d;
}

// Network byte order, read byte by byte so that the address needs no alignment: 0x01 0x2c gives
// 300.
std::uint16_t Read16(const std::uint8_t* at) { return static_cast<std::uint16_t>((at[0] << 8) | at[1]); }
std::uint32_t Read32(const std::uint8_t* at) {
    // Each of the high bytes is widened to unsigned before its shift; a byte promoted to int could
    // overflow when shifted by 24.
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

}  // namespace

std::string_view Describe(DropKind kind) {
    switch (kind) {
        case DropKind::Malformed:
            return "malformed";
        case DropKind::Unexpected:
            return "unexpected";
        case DropKind::UnknownView:
            return "unknown-view";
        case DropKind::NotVisible:
            return "not-visible";
        case DropKind::NotOwner:
            return "not-owner";
        case DropKind::BadState:
            return "bad-state";
        case DropKind::Flood:
            return "flood";
        case DropKind::BadAck:
            return "bad-ack";
        case DropKind::SlowConsumer:
            return "slow-consumer";
        case DropKind::StateRefused:
            return "state-refused";
        case DropKind::UnknownCall:
            return "unknown-call";
    }
    // Reached only by a value outside the enumerators above.
    return "unknown";
}

// Registers the object with the client's state sender first, because the slot that Add returns
// travels in the message. Callers add the view to the visible set and the observers themselves.
void ServerHost::Impl::SendCreate(Peer& peer, const Object& o) {
    const std::uint32_t slot = peer.sender.Add(o.id, o.history != nullptr);
    CreateMessage m;
    m.viewId = o.id;
    m.streamSlot = slot;
    m.ownerId = o.owner;
    // The owner may see another template than everyone else; without an owner template it gets the
    // common one.
    m.templateName = (o.owner == peer.id && !o.ownerTemplate.empty()) ? o.ownerTemplate : o.templateName;
    // Copied rather than moved: the object needs the data again for the next client it is shown
    // to.
    m.initialData = o.initialData;
    m.stateLayout = o.layoutLetters;
    SendBytes(peer, Encode(ServerMessage(std::move(m))), kReliableChannel, true);
}

// Stops state for the view and remembers the removal, so that input the client sent before hearing
// of it is not held against it.
void ServerHost::Impl::SendDestroy(Peer& peer, ViewId view) {
    peer.sender.Remove(view);
    const std::int64_t now = Now();
    // Expired entries go first, so that the cap below pushes out a recent one only when it has to.
    std::erase_if(peer.removed, [now](const auto& r) { return now - r.second > kRemovalGraceMs; });
    // Entries are appended in time order, so the first is the oldest.
    if (peer.removed.size() >= kMaxRecentRemovals) peer.removed.erase(peer.removed.begin());
    peer.removed.emplace_back(view, now);
    SendBytes(peer, Encode(ServerMessage(DestroyMessage{view})), kReliableChannel, true);
}

// Forgets a client in every object it saw, without sending anything to it.
void ServerHost::Impl::Unobserve(Peer& peer) {
    for (ViewId v : peer.visible) {
        auto it = objects.find(v);
        if (it == objects.end()) continue;
        auto& obs = it->second.observers;
        obs.erase(std::remove(obs.begin(), obs.end(), peer.id), obs.end());
    }
    // Cleared after the loop, since the loop walks this set.
    peer.visible.clear();
}

// Takes the client out of the visible sets, the group and the login counts, but sends nothing and
// keeps the record. The closing flag makes a second call harmless, so the counts are not lowered
// twice.
void ServerHost::Impl::MarkClosing(Peer& peer) {
    if (peer.closing) return;
    Unobserve(peer);
    if (peer.loggedIn) LeaveGroup(peer);
    if (peer.loggedIn) --loggedInCount;
    // A peer counts as pending from its login message until Accept or closing; an accepted one was
    // already taken off by Accept.
    if (peer.loginRequested && !peer.loggedIn) --pendingLogins;
    // Cleared only now, because the lines above depend on it.
    peer.loggedIn = false;
    peer.closing = true;
}

// Creates the record before checking the version, so a refused client also has an entry that its
// later disconnect event can find.
void ServerHost::Impl::OnConnect(ENetPeer* p, std::uint32_t data) {
    auto peer = std::make_unique<Peer>();
    peer->id = nextPlayer++;
    peer->enet = p;
    peer->address = AddressText(p->address);
    peer->connectedMs = Now();
    peer->unreliable = TokenBucket(options.unreliableRate, options.unreliableBurst);
    // Stores the id instead of a pointer to the record, so erasing the record leaves no stale
    // address in the transport.
    p->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(peer->id));
    // The transport's own time-out only acts when a resend falls due, which can be anywhere
    // between half and twice the setting; DropSilentPeers keeps the setting exactly, and the
    // transport's limit stays behind it as a backstop.
    enet_peer_timeout(p, 0, options.peerTimeoutMs, options.peerTimeoutMs * 2);
    ++counters.connections;
    // Stays valid after the move: only the owning pointer moves, not the Peer it points to.
    Peer& ref = *peer;
    peers[peer->id] = std::move(peer);
    // The connect data must match exactly; with version 2 that is 0x41524E02.
    if (data != (kProtocolMagic | kProtocolVersion)) {
        Dropped(ref, DropKind::Malformed, "unsupported protocol " + std::to_string(data));
        ++counters.refusals;
        MarkClosing(ref);
        // This client gets no Refuse message, so the reason travels in the disconnect data alone:
        // 100 + 4 = 104.
        enet_peer_disconnect(
            p, kFailCodeDisconnectBase + static_cast<std::uint32_t>(FailCode::VersionMismatch));
    }
}

// Handles both the transport's disconnect event and the time-outs found by DropSilentPeers.
void ServerHost::Impl::OnDisconnect(ENetPeer* p) {
    Peer* peer = FromEnet(p);
    // The transport reuses its peer slots, so the old id must not stay behind.
    p->data = nullptr;
    if (!peer) return;
    // Both flags are read before MarkClosing, which changes them. byServer is true only when the
    // closing began on this side.
    const bool wasLoggedIn = peer->loggedIn;
    const bool byServer = peer->closing;
    MarkClosing(*peer);
    // Copied out because the record is gone after the erase, while the event still needs the id.
    const PlayerId id = peer->id;
    peers.erase(id);
    Emit(PeerLeft{id, wasLoggedIn, byServer});
}

// Checks the password, then the call table, then the room left. A refused login is both answered
// and reported, so the caller sees attempts it was never asked about.
void ServerHost::Impl::OnLogin(Peer& peer, LoginMessage& m) {
    // The flag is not cleared again, so a connection gets a single attempt.
    if (peer.loginRequested) return Dropped(peer, DropKind::Unexpected, "second login");
    peer.loginRequested = true;
    ++pendingLogins;
    // Without a configured password, whatever the client sent is accepted.
    if (!options.password.empty() && !SameSecret(m.password, options.password)) {
        RefuseNow(peer, FailCode::InvalidPassword, "wrong connection password");
        Emit(LoginRefused{peer.id, peer.address, FailCode::InvalidPassword, "wrong connection password"});
        return;
    }
    if (m.callTable != options.callNames.Digest()) {
        // Another build of the game: its call numbers would mean other calls here.
        const std::string why = "the client's remote-call table (" + std::to_string(m.callTable) +
                                ") differs from the server's (" + std::to_string(options.callNames.Digest()) +
                                "): another version of the game";
        RefuseNow(peer, FailCode::VersionMismatch, why);
        Emit(LoginRefused{peer.id, peer.address, FailCode::VersionMismatch, why});
        return;
    }
    // This login is already in pendingLogins, hence the strict comparison. With a limit of 10,
    // nine players plus this one make 10 and pass; ten players make 11 and are refused. Counting
    // pending logins keeps several undecided ones from claiming the same last place.
    if (loggedInCount + pendingLogins > options.maxPlayers) {
        RefuseNow(peer, FailCode::ServerFull, "the server is full");
        Emit(LoginRefused{peer.id, peer.address, FailCode::ServerFull, "the server is full"});
        return;
    }
    // Nothing is sent to the client yet; it waits until the caller uses Accept or Refuse.
    Emit(LoginRequest{peer.id, peer.address, std::move(m.loginValues)});
}

// The refusal is queued before the peer is marked as closing, and a peer already closing gets no
// second one.
void ServerHost::Impl::RefuseNow(Peer& peer, FailCode code, std::string text) {
    if (peer.closing) return;
    ++counters.refusals;
    SendBytes(peer, Encode(ServerMessage(RefuseMessage{code, std::move(text)})), kReliableChannel, true);
    MarkClosing(peer);
    // The delayed form lets the queued refusal go out first; a plain disconnect would discard it.
    enet_peer_disconnect_later(peer.enet, kFailCodeDisconnectBase + static_cast<std::uint32_t>(code));
}

bool ServerHost::Impl::RecentlyRemoved(const Peer& peer, ViewId view) const {
    const std::int64_t now = Now();
    // The age is tested here as well, because expired entries are only cleaned out at the next
    // removal.
    for (const auto& [v, at] : peer.removed)
        if (v == view && now - at <= kRemovalGraceMs) return true;
    return false;
}

// The object a state message of this client may stream, or null (the refusal is counted).
ServerHost::Impl::Object* ServerHost::Impl::StreamOf(Peer& peer, ViewId viewId) {
    auto it = objects.find(viewId);
    // Input that crossed a removal is ignored quietly. This applies only to objects that no longer
    // exist; one merely hidden goes on to the ownership check.
    if (it == objects.end() && RecentlyRemoved(peer, viewId)) return nullptr;
    if (it == objects.end()) {
        Dropped(peer, DropKind::UnknownView, "state for unknown view " + std::to_string(viewId));
        return nullptr;
    }
    Object& o = it->second;
    if (o.owner != peer.id) {
        Dropped(peer, DropKind::NotOwner, "state for view " + std::to_string(viewId) + " of another");
        return nullptr;
    }
    // Objects created with an empty layout have no history, so there is nowhere to put the state.
    if (!o.history) {
        Dropped(peer, DropKind::BadState, "view " + std::to_string(viewId) + " has no state stream");
        return nullptr;
    }
    return &o;
}

// Common end of both state forms: the values are already checked against the layout and split into
// slots. An empty answer from the state check means accepted; other text is the reason for the
// refusal.
void ServerHost::Impl::Offer(Peer& peer, Object& o, Slots slots, std::int64_t senderTimeMs) {
    if (stateCheck) {
        std::string why = stateCheck(peer.id, o.id, slots);
        if (!why.empty()) return Dropped(peer, DropKind::StateRefused, std::move(why));
    }
    const std::int64_t now = Now();
    // Keeps the client's time within the last second of the server clock. At now 5000, a stamp of
    // 6200 becomes 5000, 3000 becomes 4000 and 4500 is kept.
    const std::int64_t stamp = std::clamp<std::int64_t>(senderTimeMs, now - kMaxStampAgeMs, now);
    // Asked before the new state goes in, so that an object already waiting is not listed a second
    // time.
    if (!o.history->HasPending()) offered.push_back(o.id);
    o.history->Offer(std::move(slots), stamp);
    ++counters.statesIn;
}

// Takes whole values, where a vector is one entry; they are checked before ToSlots splits them,
// since that step relies on the layout matching.
void ServerHost::Impl::OnState(Peer& peer, StateMessage& m) {
    Object* o = StreamOf(peer, m.viewId);
    if (!o) return;
    std::string why = o->history->Layout().Check(m.values, options.maxStateStringBytes);
    if (!why.empty()) return Dropped(peer, DropKind::BadState, why);
    Offer(peer, *o, o->history->Layout().ToSlots(m.values), m.senderTimeMs);
}

// Takes values already split into slots, so they are checked slot by slot and need no conversion
// beyond int to float.
void ServerHost::Impl::OnSlotState(Peer& peer, SlotStateMessage& m) {
    Object* o = StreamOf(peer, m.viewId);
    if (!o) return;
    const StateLayout& layout = o->history->Layout();
    std::string why = layout.CheckSlots(m.slots, options.maxStateStringBytes);
    if (!why.empty()) return Dropped(peer, DropKind::BadState, why);
    // An int sent for a float slot is widened, as in the value form: batches carry the slot's kind.
    for (std::size_t i = 0; i < m.slots.size(); ++i)
        if (layout.SlotType(i) == ValueType::Float && m.slots[i].Is(ValueType::Int)) m.slots[i] = Value(m.slots[i].AsFloat());
    Offer(peer, *o, std::move(m.slots), m.senderTimeMs);
}

// Owns the packet and must destroy it on each path. Login is handled before the logged-in test,
// calls before the rate limit, and the remaining kinds share that limit.
void ServerHost::Impl::OnReceive(ENetPeer* p, ENetPacket* packet, std::uint8_t channel) {
    Peer* peer = FromEnet(p);
    const std::size_t size = packet->dataLength;
    // The host's total also counts bytes from peers that are closing or unknown; the per-client
    // count does not.
    counters.bytesIn += size;
    if (!peer || peer->closing) {
        enet_packet_destroy(packet);
        return;
    }
    peer->counters.bytesIn += size;
    ClientMessage message;
    std::string error;
    const bool ok = DecodeClientMessage(packet->data, size, options.limits, message, error);
    // Can go as soon as decoding is done: only the decoded message is used from here on.
    enet_packet_destroy(packet);
    if (!ok) return Dropped(*peer, DropKind::Malformed, error);
    ++counters.messagesIn;
    ++peer->counters.messagesIn;

    if (auto* m = std::get_if<LoginMessage>(&message)) {
        if (channel != kReliableChannel)
            return Dropped(*peer, DropKind::Unexpected, "login off the reliable channel");
        return OnLogin(*peer, *m);
    }
    // A client has to wait for the Welcome. Anything but a login sent earlier is dropped here.
    if (!peer->loggedIn)
        return Dropped(*peer, DropKind::Unexpected, "message before the login was accepted");
    if (auto* m = std::get_if<CallMessage>(&message)) {
        if (channel != kReliableChannel)
            return Dropped(*peer, DropKind::Unexpected, "call off the reliable channel");
        // Number 0 means the method came as text. Other numbers are turned into names, so the
        // caller sees names in both cases.
        if (m->methodId != 0) {
            const std::string_view name = options.callNames.Name(m->methodId);
            if (name.empty())
                return Dropped(*peer, DropKind::UnknownCall,
                               "call number " + std::to_string(m->methodId) + " on view " +
                                   std::to_string(m->viewId) + " is not in the call table");
            m->method.assign(name);
        }
        // Built-in objects are shown without a creation message and so are not in the visible set.
        const bool builtIn = m->viewId == kSessionView || m->viewId == kChatView;
        if (!builtIn && !peer->visible.count(m->viewId)) {
            if (RecentlyRemoved(*peer, m->viewId)) return;
            // Separates an object that exists but was not shown to this client from one that does
            // not exist, since the two are counted as different kinds.
            if (objects.count(m->viewId))
                return Dropped(
                    *peer, DropKind::NotVisible,
                    "call " + m->method + " on view " + std::to_string(m->viewId) + " never shown");
            return Dropped(*peer, DropKind::UnknownView,
                           "call " + m->method + " on unknown view " + std::to_string(m->viewId));
        }
        Emit(PeerCall{peer->id, m->viewId, std::move(m->method), std::move(m->args)});
        return;
    }
    // Everything else is unreliable traffic under one rate limit.
    if (!peer->unreliable.Take(Now()))
        return Dropped(*peer, DropKind::Flood, "over the rate of state messages");
    if (auto* m = std::get_if<StateMessage>(&message)) {
        // The acknowledgement is handled on its own: a bad one is counted, yet the state beside it
        // is still used unless the peer is closing by now.
        if (m->ack && !peer->sender.Acknowledge(*m->ack))
            Dropped(*peer, DropKind::BadAck, "ack of tick " + std::to_string(*m->ack) + " never sent");
        if (peer->closing) return;
        return OnState(*peer, *m);
    }
    if (auto* m = std::get_if<SlotStateMessage>(&message)) {
        if (m->ack && !peer->sender.Acknowledge(*m->ack))
            Dropped(*peer, DropKind::BadAck, "ack of tick " + std::to_string(*m->ack) + " never sent");
        if (peer->closing) return;
        return OnSlotState(*peer, *m);
    }
    if (auto* m = std::get_if<PingMessage>(&message)) {
        // Echoes the client's own time, so the client can work out the round trip while the server
        // remembers nothing about the ping.
        SendBytes(*peer, Encode(ServerMessage(PongMessage{m->clientTimeMs, Now()})), kStateChannel,
                  false);
        return;
    }
    if (auto* m = std::get_if<AckMessage>(&message)) {
        if (!peer->sender.Acknowledge(m->tick))
            Dropped(*peer, DropKind::BadAck, "ack of tick " + std::to_string(m->tick) + " never sent");
        return;
    }
}

// The transport's callback receives only the host, so Poll leaves its Impl here for the length of
// one service call. Being per thread, it keeps servers polled on different threads apart.
thread_local ServerHost::Impl* ServerHost::Impl::reading = nullptr;

// Looks at every datagram before the transport does, for the first piece of a message over the
// size limit. The transport itself would drop such pieces without a word and without
// acknowledging them, so the sender would resend them until its connection timed out; noticing
// them here lets the server refuse the message and drop the sender at once. Never consumes the
// datagram (returns 0): the transport still handles it as usual.
int ServerHost::Impl::WatchForOversize(ENetHost* host, ENetEvent*) {
    Impl* d = reading;
    // Outside Poll, as in the wait loop of Stop, there is nobody to report to and datagrams pass
    // unwatched.
    if (!d || d->host != host) return 0;
    const std::uint8_t* data = host->receivedData;
    const std::size_t size = host->receivedDataLength;
    if (size < 2) return 0;
    // The first two bytes hold the peer's slot number together with flag and session bits, which
    // are masked off.
    const std::uint16_t word = Read16(data);
    const std::uint16_t peerId =
        word & static_cast<std::uint16_t>(~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
    if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return 0;  // the transport refuses these itself
    if (peerId >= host->peerCount) return 0;                     // a connection request, or junk
    ENetPeer* peer = &host->peers[peerId];
    if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->address.host != host->receivedAddress.host ||
        peer->address.port != host->receivedAddress.port) {
        return 0;  // not from that peer: nothing to blame it for
    }
    // The header is two bytes, followed by a two-byte time when the flag is set.
    std::size_t at = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    // One datagram can carry several commands, so the scan steps from one to the next while a
    // whole command header still fits.
    while (at + sizeof(ENetProtocolCommandHeader) <= size) {
        const std::uint8_t command = data[at];
        const std::uint8_t number = command & ENET_PROTOCOL_COMMAND_MASK;
        // Behind an unknown command the start of the next one cannot be found, so the scan ends.
        if (number == ENET_PROTOCOL_COMMAND_NONE || number >= ENET_PROTOCOL_COMMAND_COUNT) break;
        const std::size_t commandSize = enet_protocol_command_size(command);
        if (commandSize == 0 || at + commandSize > size) break;
        std::size_t payload = 0;
        std::size_t announced = 0;
        switch (number) {
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                payload = Read16(data + at + offsetof(ENetProtocolSendFragment, dataLength));
                // A fragment carries the length of the whole message, so a 1000-byte piece of a
                // 20000-byte message gives it away on arrival of the first piece.
                announced = Read32(data + at + offsetof(ENetProtocolSendFragment, totalLength));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                payload = announced = Read16(data + at + offsetof(ENetProtocolSendReliable, dataLength));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                payload = announced = Read16(data + at + offsetof(ENetProtocolSendUnreliable, dataLength));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = announced = Read16(data + at + offsetof(ENetProtocolSendUnsequenced, dataLength));
                break;
            default:
                // Other commands carry no payload, so both sizes stay 0 and the scan moves past
                // the command alone.
                break;
        }
        if (announced > host->maximumPacketSize) {
            // Only noted here, because the transport is still working on this datagram.
            // RefuseOversize acts once the service call has returned.
            d->oversize.emplace_back(peer, announced);
            return 0;
        }
        // A false payload length can only push the position past the end, which stops the loop.
        at += commandSize + payload;
    }
    return 0;
}

// Runs at most once in 50 ms, however often Poll is called, since it walks the whole peer list.
void ServerHost::Impl::DropSilentPeers() {
    const std::int64_t now = Now();
    if (now - lastSilenceCheckMs < 50) return;
    lastSilenceCheckMs = now;
    // Collected first, because OnDisconnect erases from the map this loop walks.
    std::vector<ENetPeer*> silent;
    for (const auto& [id, peer] : peers) {
        ENetPeer* p = peer->enet;
        if (!p || p->state == ENET_PEER_STATE_DISCONNECTED) continue;
        if (TransportTimeSince(host->serviceTime, p->lastReceiveTime) >= options.peerTimeoutMs) {
            silent.push_back(p);
        }
    }
    for (ENetPeer* p : silent) {
        OnDisconnect(p);  // as the transport reports a time-out: the client left, not kicked
        // A reset raises no event, so the client's departure is reported once, by the call above.
        enet_peer_reset(p);
    }
}

void ServerHost::Impl::RefuseOversize() {
    std::vector<std::pair<ENetPeer*, std::size_t>> found;
    // Empties the shared list before acting, so a report is not handled twice.
    found.swap(oversize);
    for (const auto& [enetPeer, bytes] : found) {
        Peer* peer = FromEnet(enetPeer);
        // One sender may appear several times; after it starts closing, its other entries are
        // skipped.
        if (!peer || peer->closing) continue;
        Dropped(*peer, DropKind::Malformed,
                "message of " + std::to_string(bytes) + " bytes, over the limit of " +
                    std::to_string(options.limits.maxMessageBytes));
    }
}

void ServerHost::Impl::Handle(ENetEvent& ev) {
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(ev.peer, ev.data);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            OnDisconnect(ev.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            OnReceive(ev.peer, ev.packet, ev.channelID);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

ServerHost::ServerHost() : impl_(std::make_unique<Impl>()) {}

ServerHost::~ServerHost() {
    // With no grace time the wait loop in Stop is skipped and remaining connections are reset at
    // once.
    Stop(DisconnectCode::ServerShutdown, 0);
}

// Fails with a text in error and no host, so it can be called again with other settings. The new
// options are stored before the address is checked.
bool ServerHost::Start(const ServerOptions& options, std::string& error) {
    Impl& d = *impl_;
    if (d.host) {
        error = "already running";
        return false;
    }
    if (!d.library.Ok()) {
        error = "transport library unavailable";
        return false;
    }
    d.options = options;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options.bindAddress.c_str()) != 0) {
        error = "bad bind address " + options.bindAddress;
        return false;
    }
    address.port = options.port;
    // The extra connections leave room for clients beyond the player limit to connect and be told
    // that the server is full. The zeros set no bandwidth limits.
    d.host = enet_host_create(&address, options.maxPlayers + options.extraConnections, kChannelCount, 0, 0);
    if (!d.host) {
        error = "cannot listen on " + options.bindAddress + ":" + std::to_string(options.port) +
                " (port in use or not permitted)";
        return false;
    }
    // WatchForOversize compares against this same value, so both sides agree on what is too large.
    d.host->maximumPacketSize = options.limits.maxMessageBytes;
    d.host->intercept = Impl::WatchForOversize;
    // Room for eight messages of the largest size, but at least 65536 bytes: a limit of 8192 gives
    // exactly that, and 16384 gives 131072.
    d.host->maximumWaitingData = std::max<std::size_t>(options.limits.maxMessageBytes * 8, 65536);
    // Cleared so that a restart does not report the sizes granted to an earlier socket.
    d.receiveBuffer = ReceiveBuffer{};
    if (options.receiveBufferBytes > 0) {
        d.receiveBuffer.asked = options.receiveBufferBytes;
        d.receiveBuffer.granted =
            SetReceiveBuffer(static_cast<int>(d.host->socket), options.receiveBufferBytes, d.receiveBuffer.forced);
    }
    d.StartSteps();
    d.startMs = MonotonicMs();
    return true;
}

// Tells each client, services the transport until they have confirmed or the grace time is over,
// then frees everything. Does nothing when the server is not running.
void ServerHost::Stop(DisconnectCode code, std::uint32_t graceMs) {
    Impl& d = *impl_;
    if (!d.host) return;
    for (auto& [id, peer] : d.peers) {
        if (!peer->enet) continue;
        // Marked before the disconnect, so that OnDisconnect sees the closing as started by the
        // server.
        d.MarkClosing(*peer);
        enet_peer_disconnect(peer->enet, static_cast<std::uint32_t>(code));
    }
    const std::int64_t until = MonotonicMs() + graceMs;
    ENetEvent ev;
    while (!d.peers.empty() && MonotonicMs() < until) {
        // Waits in slices of 20 ms so that the deadline is looked at again; the stop can overrun
        // it by about one slice.
        const int r = enet_host_service(d.host, &ev, 20);
        if (r < 0) break;
        if (r == 0) continue;
        // Removes the record, which is what lets the loop end early once the last client has
        // confirmed.
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) d.OnDisconnect(ev.peer);
        // Late messages are no longer read, but their packets still have to be freed.
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
    // Clients that did not confirm in time are cut off without further notice.
    for (auto& [id, peer] : d.peers)
        if (peer->enet) enet_peer_reset(peer->enet);
    d.peers.clear();
    d.objects.clear();
    d.StopSteps();
    d.loggedInCount = 0;
    d.pendingLogins = 0;
    // Comes after the peer records are gone, because they point into the host's memory.
    enet_host_destroy(d.host);
    d.host = nullptr;
}

bool ServerHost::Running() const {
    return impl_->host != nullptr;
}

std::uint16_t ServerHost::Port() const {
    // Asks the socket itself, so a configured port of 0 yields the one the system chose; the
    // configured value is only the fallback.
    if (!impl_->host) return 0;
    ENetAddress a{};
    if (enet_socket_get_address(impl_->host->socket, &a) != 0) return impl_->host->address.port;
    return a.port;
}

// Appends to out, which the server refers to only during this call. At most the first service
// round waits; the rest take what is already there.
void ServerHost::Poll(int timeoutMs, std::vector<ServerEvent>& out) {
    Impl& d = *impl_;
    if (!d.host) return;
    d.out = &out;
    int wait = std::max(0, timeoutMs);
    // A busy server takes its datagrams in batches: every service round walks every connection.
    if (wait > 0 && d.options.serviceGapUs > 0) {
        const auto gap = std::chrono::microseconds(d.options.serviceGapUs);
        const auto since = std::chrono::steady_clock::now() - d.lastService;
        if (since < gap) {
            const auto pause = std::min<std::chrono::steady_clock::duration>(gap - since, std::chrono::milliseconds(wait));
            std::this_thread::sleep_for(pause);
            // The sleep is taken off the caller's time, rounded up: with a gap of 2000 us, 500 us
            // since the last service and a wait of 10 ms, it sleeps 1500 us and leaves 8 ms.
            wait = std::max(0, wait - static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(pause).count()));
        }
    }
    ENetEvent ev;
    int handled = 0;
    while (handled < kMaxEventsPerPoll) {
        Impl::reading = &d;
        const int r = enet_host_service(d.host, &ev, static_cast<enet_uint32>(wait));
        Impl::reading = nullptr;
        // Runs before the events of this round are handled, so an oversize sender is dealt with
        // ahead of its other messages.
        d.RefuseOversize();
        wait = 0;
        if (r <= 0) break;
        do {
            // The service call has already delivered one event, so it is handled before asking for
            // more.
            d.Handle(ev);
            ++handled;
        } while (handled < kMaxEventsPerPoll && enet_host_check_events(d.host, &ev) > 0);
        // Another round only when more is waiting in the socket.
        enet_uint32 ready = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(d.host->socket, &ready, 0) != 0 || !(ready & ENET_SOCKET_WAIT_RECEIVE)) break;
    }
    d.lastService = std::chrono::steady_clock::now();
    // Must run while out is still set, since it reports the clients that leave.
    d.DropSilentPeers();
    // Sends the replies queued above now instead of leaving them until the next Poll.
    enet_host_flush(d.host);
    d.out = nullptr;
}

std::int64_t ServerHost::NowMs() const {
    return impl_->host ? impl_->Now() : 0;
}

void ServerHost::Flush() {
    if (impl_->host) enet_host_flush(impl_->host);
}

const ReceiveBuffer& ServerHost::ReceiveBufferSize() const {
    return impl_->receiveBuffer;
}

// Second step of the login; it is ignored unless the player has an undecided request. The peer
// moves from pending to logged in, so the sum used by the capacity check stays the same.
void ServerHost::Accept(PlayerId player) {
    Impl& d = *impl_;
    Impl::Peer* peer = d.Find(player);
    if (!peer || peer->closing || !peer->loginRequested || peer->loggedIn) return;
    peer->loggedIn = true;
    d.JoinGroup(*peer);
    --d.pendingLogins;
    ++d.loggedInCount;
    ++d.counters.logins;
    // Carries the server time, from which the client can start its clock estimate before the first
    // ping is answered.
    d.SendBytes(*peer, Encode(ServerMessage(WelcomeMessage{player, d.Now(), kTickMs})), kReliableChannel,
                true);
}

void ServerHost::Refuse(PlayerId player, FailCode code, std::string text) {
    Impl& d = *impl_;
    Impl::Peer* peer = d.Find(player);
    // Applies only before the login is accepted; a player already in has to be removed with
    // Disconnect.
    if (!peer || peer->loggedIn) return;
    d.RefuseNow(*peer, code, std::move(text));
}

// Data still queued for the client is discarded, unlike in RefuseNow. The record remains until the
// transport reports the end, so PeerLeft arrives from a later Poll.
void ServerHost::Disconnect(PlayerId player, DisconnectCode code) {
    Impl& d = *impl_;
    Impl::Peer* peer = d.Find(player);
    if (!peer || peer->closing || !peer->enet) return;
    d.MarkClosing(*peer);
    enet_peer_disconnect(peer->enet, static_cast<std::uint32_t>(code));
}

bool ServerHost::IsLoggedIn(PlayerId player) const {
    const Impl::Peer* peer = impl_->Find(player);
    return peer && peer->loggedIn && !peer->closing;
}

std::size_t ServerHost::PlayerCount() const {
    // Logins still waiting for an answer are not included.
    return impl_->loggedInCount;
}

std::string ServerHost::AddressOf(PlayerId player) const {
    const Impl::Peer* peer = impl_->Find(player);
    return peer ? peer->address : std::string();
}

const PeerCounters* ServerHost::CountersOf(PlayerId player) const {
    const Impl::Peer* peer = impl_->Find(player);
    // Points into the peer's record, so it must not be kept beyond the client's departure.
    return peer ? &peer->counters : nullptr;
}

// True means the call was passed on for sending, not that it arrived; false means the player is
// unknown, not logged in or closing.
bool ServerHost::SendCall(PlayerId player, ViewId viewId, std::string_view method, const Values& args) {
    Impl& d = *impl_;
    Impl::Peer* peer = d.Find(player);
    if (!peer || !peer->loggedIn || peer->closing) return false;
    d.SendBytes(*peer, EncodeCall(MsgType::ServerCall, viewId, d.options.callNames.Id(method), method, args),
                kReliableChannel, true);
    return true;
}

void ServerHost::SendCall(const std::vector<PlayerId>& players, ViewId viewId, std::string_view method,
                          const Values& args) {
    Impl& d = *impl_;
    if (players.empty()) return;
    // Encoded once, and one packet is shared by the whole list, which spares a copy for each
    // player.
    const Packet bytes = EncodeCall(MsgType::ServerCall, viewId, d.options.callNames.Id(method), method, args);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    for (PlayerId p : players) {
        Impl::Peer* peer = d.Find(p);
        // Closing peers need no test of their own, because MarkClosing clears loggedIn.
        if (peer && peer->loggedIn) d.SendPacket(*peer, packet, kReliableChannel);
    }
    // The transport counts the queues holding the packet and frees it after the last. If nobody
    // took it, it has to be freed here.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Only records the object; clients learn of it through Show. A layout that cannot be parsed gives
// 0 before an id is used up.
ViewId ServerHost::CreateObject(PlayerId owner, std::string templateName, std::string ownerTemplate,
                                Values initialData, std::string stateLayout) {
    Impl& d = *impl_;
    std::optional<StateLayout> layout = StateLayout::Parse(stateLayout);
    if (!layout) return 0;
    const ViewId id = d.nextView++;
    Impl::Object& o = d.objects[id];
    o.id = id;
    o.owner = owner;
    o.templateName = std::move(templateName);
    o.ownerTemplate = std::move(ownerTemplate);
    o.initialData = std::move(initialData);
    o.layoutLetters = std::move(stateLayout);
    // An empty layout leaves history null, which SendCreate and StreamOf take to mean that there
    // is no state stream.
    if (!layout->Empty()) o.history = std::make_unique<StateHistory>(std::move(*layout));
    return id;
}

bool ServerHost::Show(ViewId viewId, PlayerId player) {
    Impl& d = *impl_;
    auto it = d.objects.find(viewId);
    Impl::Peer* peer = d.Find(player);
    if (it == d.objects.end() || !peer || !peer->loggedIn || peer->closing) return false;
    // An insert that changes nothing means the client already has the object, so no second
    // creation is sent.
    if (!peer->visible.insert(viewId).second) return false;
    it->second.observers.push_back(player);
    d.SendCreate(*peer, it->second);
    return true;
}

bool ServerHost::Hide(ViewId viewId, PlayerId player) {
    Impl& d = *impl_;
    auto it = d.objects.find(viewId);
    Impl::Peer* peer = d.Find(player);
    // The erase is part of the test: it runs only when object and peer exist, and a count of 0
    // means the client did not have the object.
    if (it == d.objects.end() || !peer || peer->visible.erase(viewId) == 0) return false;
    auto& obs = it->second.observers;
    obs.erase(std::remove(obs.begin(), obs.end(), player), obs.end());
    d.SendDestroy(*peer, viewId);
    return true;
}

// Tells the observers first, because their list goes away with the object.
void ServerHost::DestroyObject(ViewId viewId) {
    Impl& d = *impl_;
    auto it = d.objects.find(viewId);
    if (it == d.objects.end()) return;
    for (PlayerId p : it->second.observers) {
        Impl::Peer* peer = d.Find(p);
        if (!peer) continue;
        peer->visible.erase(viewId);
        d.SendDestroy(*peer, viewId);
    }
    d.objects.erase(it);
}

bool ServerHost::Exists(ViewId viewId) const {
    return impl_->objects.count(viewId) != 0;
}

PlayerId ServerHost::OwnerOf(ViewId viewId) const {
    auto it = impl_->objects.find(viewId);
    // Also 0 for an object owned by the server; Exists tells the two apart.
    return it == impl_->objects.end() ? 0 : it->second.owner;
}

const std::vector<PlayerId>& ServerHost::Observers(ViewId viewId) const {
    auto it = impl_->objects.find(viewId);
    // Refers to the live list, which Show, Hide and a leaving client change. Copy it before doing
    // any of these inside a loop.
    return it == impl_->objects.end() ? impl_->noObservers : it->second.observers;
}

void ServerHost::SetStateCheck(StateCheck check) {
    // An empty check turns the test off, and Offer then accepts whatever fits the layout.
    impl_->stateCheck = std::move(check);
}

void ServerHost::SetInitialData(ViewId viewId, Values initialData) {
    auto it = impl_->objects.find(viewId);
    // Affects creations sent from now on; clients that already have the object are not told.
    if (it != impl_->objects.end()) it->second.initialData = std::move(initialData);
}

std::size_t ServerHost::ObjectCount() const {
    return impl_->objects.size();
}

const ServerCounters& ServerHost::Counters() const {
    return impl_->counters;
}

}  // namespace engine::net
