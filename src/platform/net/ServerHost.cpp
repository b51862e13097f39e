#include "platform/net/ServerHost.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/net/Codec.hpp"
#include "platform/net/EnetSupport.hpp"
#include "platform/net/RateLimit.hpp"
#include "platform/net/StateLayout.hpp"
#include "platform/net/StateStreams.hpp"

namespace engine::net {
namespace {
// Bounds one Poll() so that the calls it found are handled (and their relays sent) soon.
constexpr int kMaxEventsPerPoll = 512;
constexpr std::uint32_t kSlowCheckTicks = 20;
constexpr std::int64_t kMaxStampAgeMs = 1000;
// Input for an object removed from its client less than this long ago crossed the removal on the
// way: it is ignored without counting against the client.
constexpr std::int64_t kRemovalGraceMs = 2000;
constexpr std::size_t kMaxRecentRemovals = 64;

std::size_t ListSize(ENetList* list) {
    std::size_t n = 0;
    for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) ++n;
    return n;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // Compares without stopping at the first difference.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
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
    }
    return "unknown";
}

struct ServerHost::Impl {
    struct Peer {
        PlayerId id = 0;
        ENetPeer* enet = nullptr;
        std::string address;
        std::int64_t connectedMs = 0;
        bool loginRequested = false;
        bool loggedIn = false;
        bool closing = false;
        StateSender sender;
        std::uint32_t phase = 0;  // phase group of its batches
        std::unordered_set<ViewId> visible;
        std::vector<std::pair<ViewId, std::int64_t>> removed;  // recently removed from it, with the time
        TokenBucket unreliable;
        PeerCounters counters;
    };
    struct Object {
        ViewId id = 0;
        PlayerId owner = 0;
        std::string templateName;
        std::string ownerTemplate;
        Values initialData;
        std::string layoutLetters;
        std::unique_ptr<StateHistory> history;
        std::vector<PlayerId> observers;
    };

    ServerOptions options;
    EnetLibrary library;
    ENetHost* host = nullptr;
    std::int64_t startMs = 0;
    PlayerId nextPlayer = 1;
    ViewId nextView = kFirstDynamicView;
    std::unordered_map<PlayerId, std::unique_ptr<Peer>> peers;
    std::unordered_map<ViewId, Object> objects;
    std::size_t loggedInCount = 0;
    std::size_t pendingLogins = 0;
    ServerCounters counters;
    std::vector<ServerEvent>* out = nullptr;
    const std::vector<PlayerId> noObservers{};
    ReceiveBuffer receiveBuffer;
    std::chrono::steady_clock::time_point lastService{};

    // State steps: the phase groups of logged-in clients, the step being sent, the objects with
    // a state offered since the last step, and buffers reused by every batch.
    StatePhaseClock clock;
    std::vector<std::vector<Peer*>> groups;
    bool stepOpen = false;
    std::uint32_t stepTick = 0;
    std::uint32_t stepPhase = 0;
    std::uint32_t stepNumber = 0;
    std::uint32_t lastSlowCheckTick = 0;
    std::vector<PlayerId> stepQueue;
    std::size_t stepPos = 0;
    std::vector<ViewId> offered;
    StateBatchMessage batch;
    Packet batchBytes;

    std::int64_t Now() const { return MonotonicMs() - startMs; }

    Peer* Find(PlayerId id) const {
        auto it = peers.find(id);
        return it == peers.end() ? nullptr : it->second.get();
    }

    Peer* FromEnet(ENetPeer* p) const {
        return Find(static_cast<PlayerId>(reinterpret_cast<std::uintptr_t>(p->data)));
    }

    template <class E>
    void Emit(E e) {
        if (out) out->emplace_back(std::in_place_type<E>, std::move(e));
    }

    void Dropped(Peer& peer, DropKind kind, std::string detail) {
        ++counters.dropped;
        ++peer.counters.dropped;
        Emit(PeerDrop{peer.id, kind, std::move(detail)});
    }

    void SendPacket(Peer& peer, ENetPacket* packet, std::uint8_t channel) {
        if (!peer.enet || peer.closing) return;
        if (enet_peer_send(peer.enet, channel, packet) != 0) return;
        ++counters.messagesOut;
        counters.bytesOut += packet->dataLength;
        peer.counters.bytesOut += packet->dataLength;
    }

    void SendBytes(Peer& peer, const Packet& bytes, std::uint8_t channel, bool reliable) {
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return;
        SendPacket(peer, packet, channel);
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void SendCreate(Peer& peer, const Object& o) {
        const std::uint32_t slot = peer.sender.Add(o.id, o.history != nullptr);
        CreateMessage m;
        m.viewId = o.id;
        m.streamSlot = slot;
        m.ownerId = o.owner;
        m.templateName = (o.owner == peer.id && !o.ownerTemplate.empty()) ? o.ownerTemplate : o.templateName;
        m.initialData = o.initialData;
        m.stateLayout = o.layoutLetters;
        SendBytes(peer, Encode(ServerMessage(std::move(m))), kReliableChannel, true);
    }

    void SendDestroy(Peer& peer, ViewId view) {
        peer.sender.Remove(view);
        const std::int64_t now = Now();
        std::erase_if(peer.removed, [now](const auto& r) { return now - r.second > kRemovalGraceMs; });
        if (peer.removed.size() >= kMaxRecentRemovals) peer.removed.erase(peer.removed.begin());
        peer.removed.emplace_back(view, now);
        SendBytes(peer, Encode(ServerMessage(DestroyMessage{view})), kReliableChannel, true);
    }

    // Forgets a client in every object it saw, without sending anything to it.
    void Unobserve(Peer& peer) {
        for (ViewId v : peer.visible) {
            auto it = objects.find(v);
            if (it == objects.end()) continue;
            auto& obs = it->second.observers;
            obs.erase(std::remove(obs.begin(), obs.end(), peer.id), obs.end());
        }
        peer.visible.clear();
    }

    void MarkClosing(Peer& peer) {
        if (peer.closing) return;
        Unobserve(peer);
        if (peer.loggedIn) {
            auto& group = groups[peer.phase];
            group.erase(std::remove(group.begin(), group.end(), &peer), group.end());
        }
        if (peer.loggedIn) --loggedInCount;
        if (peer.loginRequested && !peer.loggedIn) --pendingLogins;
        peer.loggedIn = false;
        peer.closing = true;
    }

    void OnConnect(ENetPeer* p, std::uint32_t data) {
        auto peer = std::make_unique<Peer>();
        peer->id = nextPlayer++;
        peer->enet = p;
        peer->address = AddressText(p->address);
        peer->connectedMs = Now();
        peer->unreliable = TokenBucket(options.unreliableRate, options.unreliableBurst);
        p->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(peer->id));
        enet_peer_timeout(p, 0, options.peerTimeoutMs / 2, options.peerTimeoutMs);
        ++counters.connections;
        Peer& ref = *peer;
        peers[peer->id] = std::move(peer);
        if (data != (kProtocolMagic | kProtocolVersion)) {
            Dropped(ref, DropKind::Malformed, "unsupported protocol " + std::to_string(data));
            ++counters.refusals;
            MarkClosing(ref);
            enet_peer_disconnect(
                p, kFailCodeDisconnectBase + static_cast<std::uint32_t>(FailCode::VersionMismatch));
        }
    }

    void OnDisconnect(ENetPeer* p) {
        Peer* peer = FromEnet(p);
        p->data = nullptr;
        if (!peer) return;
        const bool wasLoggedIn = peer->loggedIn;
        const bool byServer = peer->closing;
        MarkClosing(*peer);
        const PlayerId id = peer->id;
        peers.erase(id);
        Emit(PeerLeft{id, wasLoggedIn, byServer});
    }

    void OnLogin(Peer& peer, LoginMessage& m) {
        if (peer.loginRequested) return Dropped(peer, DropKind::Unexpected, "second login");
        peer.loginRequested = true;
        ++pendingLogins;
        if (!options.password.empty() && !SameSecret(m.password, options.password)) {
            RefuseNow(peer, FailCode::InvalidPassword, "wrong connection password");
            return;
        }
        if (loggedInCount + pendingLogins > options.maxPlayers) {
            RefuseNow(peer, FailCode::ServerFull, "the server is full");
            return;
        }
        Emit(LoginRequest{peer.id, peer.address, std::move(m.loginValues)});
    }

    void RefuseNow(Peer& peer, FailCode code, std::string text) {
        if (peer.closing) return;
        ++counters.refusals;
        SendBytes(peer, Encode(ServerMessage(RefuseMessage{code, std::move(text)})), kReliableChannel, true);
        MarkClosing(peer);
        enet_peer_disconnect_later(peer.enet, kFailCodeDisconnectBase + static_cast<std::uint32_t>(code));
    }

    bool RecentlyRemoved(const Peer& peer, ViewId view) const {
        const std::int64_t now = Now();
        for (const auto& [v, at] : peer.removed)
            if (v == view && now - at <= kRemovalGraceMs) return true;
        return false;
    }

    void OnState(Peer& peer, StateMessage& m) {
        auto it = objects.find(m.viewId);
        if (it == objects.end() && RecentlyRemoved(peer, m.viewId)) return;
        if (it == objects.end())
            return Dropped(peer, DropKind::UnknownView, "state for unknown view " + std::to_string(m.viewId));
        Object& o = it->second;
        if (o.owner != peer.id)
            return Dropped(peer, DropKind::NotOwner,
                           "state for view " + std::to_string(m.viewId) + " of another");
        if (!o.history)
            return Dropped(peer, DropKind::BadState,
                           "view " + std::to_string(m.viewId) + " has no state stream");
        std::string why = o.history->Layout().Check(m.values, options.maxStateStringBytes);
        if (!why.empty()) return Dropped(peer, DropKind::BadState, why);
        const std::int64_t now = Now();
        const std::int64_t stamp = std::clamp<std::int64_t>(m.senderTimeMs, now - kMaxStampAgeMs, now);
        if (!o.history->HasPending()) offered.push_back(o.id);
        o.history->Offer(o.history->Layout().ToSlots(m.values), stamp);
        ++counters.statesIn;
    }

    void OnReceive(ENetPeer* p, ENetPacket* packet, std::uint8_t channel) {
        Peer* peer = FromEnet(p);
        const std::size_t size = packet->dataLength;
        counters.bytesIn += size;
        if (!peer || peer->closing) {
            enet_packet_destroy(packet);
            return;
        }
        peer->counters.bytesIn += size;
        ClientMessage message;
        std::string error;
        const bool ok = DecodeClientMessage(packet->data, size, options.limits, message, error);
        enet_packet_destroy(packet);
        if (!ok) return Dropped(*peer, DropKind::Malformed, error);
        ++counters.messagesIn;
        ++peer->counters.messagesIn;

        if (auto* m = std::get_if<LoginMessage>(&message)) {
            if (channel != kReliableChannel)
                return Dropped(*peer, DropKind::Unexpected, "login off the reliable channel");
            return OnLogin(*peer, *m);
        }
        if (!peer->loggedIn)
            return Dropped(*peer, DropKind::Unexpected, "message before the login was accepted");
        if (auto* m = std::get_if<CallMessage>(&message)) {
            if (channel != kReliableChannel)
                return Dropped(*peer, DropKind::Unexpected, "call off the reliable channel");
            const bool builtIn = m->viewId == kSessionView || m->viewId == kChatView;
            if (!builtIn && !peer->visible.count(m->viewId)) {
                if (RecentlyRemoved(*peer, m->viewId)) return;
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
        if (auto* m = std::get_if<StateMessage>(&message)) return OnState(*peer, *m);
        if (auto* m = std::get_if<PingMessage>(&message)) {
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

    // Starts the next step: commits the offered states and lines up the step's phase group.
    void BeginStep() {
        clock.SkipLate(Now());
        stepTick = clock.NextTick();
        stepPhase = clock.NextPhase();
        stepNumber = clock.StepOf(stepTick, stepPhase);
        clock.Advance();
        for (ViewId v : offered) {
            auto it = objects.find(v);
            if (it != objects.end() && it->second.history) it->second.history->Commit(stepNumber);
        }
        offered.clear();
        stepQueue.clear();
        for (const Peer* p : groups[stepPhase]) stepQueue.push_back(p->id);
        stepPos = 0;
        stepOpen = true;
    }

    // Sends the next chunk of the open step's batches; closes the step after its last client.
    void SendChunk() {
        const std::size_t end = std::min(stepQueue.size(), stepPos + std::max<std::size_t>(1, options.batchChunk));
        for (; stepPos < end; ++stepPos) {
            Peer* peer = Find(stepQueue[stepPos]);
            if (peer && peer->loggedIn && !peer->closing) SendBatch(*peer);
        }
        if (stepPos < stepQueue.size()) return;
        stepOpen = false;
        if (stepPhase + 1 == clock.Phases() && stepTick >= lastSlowCheckTick + kSlowCheckTicks) {
            lastSlowCheckTick = stepTick;
            CheckSlowAndLate();
        }
    }

    void SendBatch(Peer& peer) {
        const PlayerId me = peer.id;
        auto lookup = [this, me](ViewId v) -> const StateHistory* {
            auto it = objects.find(v);
            if (it == objects.end() || it->second.owner == me) return nullptr;
            return it->second.history.get();
        };
        if (!peer.sender.Build(stepTick, stepNumber, clock.Phases(), lookup, batch)) return;
        EncodeStateBatch(batch, batchBytes);
        SendBytes(peer, batchBytes, kStateChannel, false);
        ++counters.batchesOut;
        counters.batchBytesOut += batchBytes.size();
    }

    void Handle(ENetEvent& ev) {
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

    void CheckSlowAndLate() {
        const std::int64_t now = Now();
        std::vector<PlayerId> lateLogins;
        for (auto& [id, peer] : peers) {
            if (peer->closing || !peer->enet) continue;
            if (!peer->loginRequested && now - peer->connectedMs > options.loginTimeoutMs) {
                lateLogins.push_back(id);
                continue;
            }
            if (!peer->loggedIn) continue;
            const std::size_t queued =
                ListSize(&peer->enet->outgoingCommands) + ListSize(&peer->enet->sentReliableCommands);
            if (queued > options.maxQueuedCommands)
                Dropped(*peer, DropKind::SlowConsumer, std::to_string(queued) + " commands waiting");
        }
        for (PlayerId id : lateLogins) {
            Peer* peer = Find(id);
            MarkClosing(*peer);
            enet_peer_disconnect(peer->enet, static_cast<std::uint32_t>(DisconnectCode::LoginTimeout));
        }
    }
};

ServerHost::ServerHost() : impl_(std::make_unique<Impl>()) {}

ServerHost::~ServerHost() {
    Stop(DisconnectCode::ServerShutdown, 0);
}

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
    d.host = enet_host_create(&address, options.maxPlayers + options.extraConnections, kChannelCount, 0, 0);
    if (!d.host) {
        error = "cannot listen on " + options.bindAddress + ":" + std::to_string(options.port) +
                " (port in use or not permitted)";
        return false;
    }
    d.host->maximumPacketSize = options.limits.maxMessageBytes;
    d.host->maximumWaitingData = std::max<std::size_t>(options.limits.maxMessageBytes * 8, 65536);
    d.receiveBuffer = ReceiveBuffer{};
    if (options.receiveBufferBytes > 0) {
        d.receiveBuffer.asked = options.receiveBufferBytes;
        d.receiveBuffer.granted =
            SetReceiveBuffer(static_cast<int>(d.host->socket), options.receiveBufferBytes, d.receiveBuffer.forced);
    }
    d.clock = StatePhaseClock(options.statePhases);
    d.groups.assign(d.clock.Phases(), {});
    d.stepOpen = false;
    d.stepTick = d.stepPhase = d.stepNumber = d.lastSlowCheckTick = 0;
    d.offered.clear();
    d.startMs = MonotonicMs();
    return true;
}

void ServerHost::Stop(DisconnectCode code, std::uint32_t graceMs) {
    Impl& d = *impl_;
    if (!d.host) return;
    for (auto& [id, peer] : d.peers) {
        if (!peer->enet) continue;
        d.MarkClosing(*peer);
        enet_peer_disconnect(peer->enet, static_cast<std::uint32_t>(code));
    }
    const std::int64_t until = MonotonicMs() + graceMs;
    ENetEvent ev;
    while (!d.peers.empty() && MonotonicMs() < until) {
        const int r = enet_host_service(d.host, &ev, 20);
        if (r < 0) break;
        if (r == 0) continue;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) d.OnDisconnect(ev.peer);
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
    for (auto& [id, peer] : d.peers)
        if (peer->enet) enet_peer_reset(peer->enet);
    d.peers.clear();
    d.objects.clear();
    d.groups.clear();
    d.stepQueue.clear();
    d.stepOpen = false;
    d.offered.clear();
    d.loggedInCount = 0;
    d.pendingLogins = 0;
    enet_host_destroy(d.host);
    d.host = nullptr;
}

bool ServerHost::Running() const {
    return impl_->host != nullptr;
}

std::uint16_t ServerHost::Port() const {
    if (!impl_->host) return 0;
    ENetAddress a{};
    if (enet_socket_get_address(impl_->host->socket, &a) != 0) return impl_->host->address.port;
    return a.port;
}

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
            wait = std::max(0, wait - static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(pause).count()));
        }
    }
    ENetEvent ev;
    int handled = 0;
    while (handled < kMaxEventsPerPoll) {
        const int r = enet_host_service(d.host, &ev, static_cast<enet_uint32>(wait));
        wait = 0;
        if (r <= 0) break;
        do {
            d.Handle(ev);
            ++handled;
        } while (handled < kMaxEventsPerPoll && enet_host_check_events(d.host, &ev) > 0);
        // Another round only when more is waiting in the socket.
        enet_uint32 ready = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(d.host->socket, &ready, 0) != 0 || !(ready & ENET_SOCKET_WAIT_RECEIVE)) break;
    }
    d.lastService = std::chrono::steady_clock::now();
    enet_host_flush(d.host);
    d.out = nullptr;
}

void ServerHost::Step(std::vector<ServerEvent>& out) {
    Impl& d = *impl_;
    if (!d.host) return;
    if (!d.stepOpen) {
        if (d.Now() < d.clock.NextDueMs()) return;
        d.BeginStep();
    }
    d.out = &out;
    d.SendChunk();
    enet_host_flush(d.host);
    d.out = nullptr;
}

std::int64_t ServerHost::NextStepDueMs() const {
    const Impl& d = *impl_;
    return d.stepOpen ? d.clock.DueMs(d.stepTick, d.stepPhase) : d.clock.NextDueMs();
}

void ServerHost::Tick(std::vector<ServerEvent>& out) {
    Impl& d = *impl_;
    if (!d.host) return;
    d.out = &out;
    if (!d.stepOpen) d.BeginStep();
    for (;;) {
        while (d.stepOpen) d.SendChunk();
        if (d.stepPhase + 1 == d.clock.Phases()) break;
        d.BeginStep();
    }
    enet_host_flush(d.host);
    d.out = nullptr;
}

std::int64_t ServerHost::NextTickDueMs() const {
    const Impl& d = *impl_;
    const std::uint32_t tick = d.stepOpen ? d.stepTick : d.clock.NextTick();
    return d.clock.DueMs(tick, d.clock.Phases() - 1);
}

std::uint32_t ServerHost::CurrentTick() const {
    return impl_->stepTick;
}

std::int64_t ServerHost::NowMs() const {
    return impl_->host ? impl_->Now() : 0;
}

void ServerHost::Flush() {
    if (impl_->host) enet_host_flush(impl_->host);
}

std::uint32_t ServerHost::PhaseOf(PlayerId player) const {
    const Impl::Peer* peer = impl_->Find(player);
    return peer ? peer->phase : 0;
}

const ReceiveBuffer& ServerHost::ReceiveBufferSize() const {
    return impl_->receiveBuffer;
}

void ServerHost::Accept(PlayerId player) {
    Impl& d = *impl_;
    Impl::Peer* peer = d.Find(player);
    if (!peer || peer->closing || !peer->loginRequested || peer->loggedIn) return;
    peer->loggedIn = true;
    peer->phase = player % d.clock.Phases();
    d.groups[peer->phase].push_back(peer);
    --d.pendingLogins;
    ++d.loggedInCount;
    ++d.counters.logins;
    d.SendBytes(*peer, Encode(ServerMessage(WelcomeMessage{player, d.Now(), kTickMs})), kReliableChannel,
                true);
}

void ServerHost::Refuse(PlayerId player, FailCode code, std::string text) {
    Impl& d = *impl_;
    Impl::Peer* peer = d.Find(player);
    if (!peer || peer->loggedIn) return;
    d.RefuseNow(*peer, code, std::move(text));
}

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
    return impl_->loggedInCount;
}

std::string ServerHost::AddressOf(PlayerId player) const {
    const Impl::Peer* peer = impl_->Find(player);
    return peer ? peer->address : std::string();
}

const PeerCounters* ServerHost::CountersOf(PlayerId player) const {
    const Impl::Peer* peer = impl_->Find(player);
    return peer ? &peer->counters : nullptr;
}

bool ServerHost::SendCall(PlayerId player, ViewId viewId, std::string_view method, const Values& args) {
    Impl& d = *impl_;
    Impl::Peer* peer = d.Find(player);
    if (!peer || !peer->loggedIn || peer->closing) return false;
    d.SendBytes(*peer, EncodeCall(MsgType::ServerCall, viewId, method, args), kReliableChannel, true);
    return true;
}

void ServerHost::SendCall(const std::vector<PlayerId>& players, ViewId viewId, std::string_view method,
                          const Values& args) {
    Impl& d = *impl_;
    if (players.empty()) return;
    const Packet bytes = EncodeCall(MsgType::ServerCall, viewId, method, args);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    for (PlayerId p : players) {
        Impl::Peer* peer = d.Find(p);
        if (peer && peer->loggedIn) d.SendPacket(*peer, packet, kReliableChannel);
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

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
    if (!layout->Empty()) o.history = std::make_unique<StateHistory>(std::move(*layout));
    return id;
}

bool ServerHost::Show(ViewId viewId, PlayerId player) {
    Impl& d = *impl_;
    auto it = d.objects.find(viewId);
    Impl::Peer* peer = d.Find(player);
    if (it == d.objects.end() || !peer || !peer->loggedIn || peer->closing) return false;
    if (!peer->visible.insert(viewId).second) return false;
    it->second.observers.push_back(player);
    d.SendCreate(*peer, it->second);
    return true;
}

bool ServerHost::Hide(ViewId viewId, PlayerId player) {
    Impl& d = *impl_;
    auto it = d.objects.find(viewId);
    Impl::Peer* peer = d.Find(player);
    if (it == d.objects.end() || !peer || peer->visible.erase(viewId) == 0) return false;
    auto& obs = it->second.observers;
    obs.erase(std::remove(obs.begin(), obs.end(), player), obs.end());
    d.SendDestroy(*peer, viewId);
    return true;
}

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
    return it == impl_->objects.end() ? 0 : it->second.owner;
}

const std::vector<PlayerId>& ServerHost::Observers(ViewId viewId) const {
    auto it = impl_->objects.find(viewId);
    return it == impl_->objects.end() ? impl_->noObservers : it->second.observers;
}

void ServerHost::SetInitialData(ViewId viewId, Values initialData) {
    auto it = impl_->objects.find(viewId);
    if (it != impl_->objects.end()) it->second.initialData = std::move(initialData);
}

std::size_t ServerHost::ObjectCount() const {
    return impl_->objects.size();
}

const ServerCounters& ServerHost::Counters() const {
    return impl_->counters;
}

}  // namespace engine::net
