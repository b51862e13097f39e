#pragma once
// The inside of the server host, shared by its two halves: ServerHost.cpp (connections, logins,
// received messages, objects and their observers) and ServerSteps.cpp (phase groups and the state
// steps that send the batches). Included only by those two files.
#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/net/Codec.hpp"
#include "platform/net/EnetSupport.hpp"
#include "platform/net/RateLimit.hpp"
#include "platform/net/ServerHost.hpp"
#include "platform/net/StateStreams.hpp"

namespace engine::net {

/// The state of a running server host and the work behind its public calls.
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
    StateCheck stateCheck;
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
    // Connections seen sending a message over the size limit, with its announced size.
    std::vector<std::pair<ENetPeer*, std::size_t>> oversize;
    std::int64_t lastSilenceCheckMs = 0;  // Now() of the last DropSilentPeers pass

    // State steps: the phase groups of logged-in clients, the step being sent, the objects with
    // a state offered since the last step, and buffers reused by every batch.
    StatePhaseClock clock;
    std::vector<std::vector<Peer*>> groups;
    bool stepOpen = false;
    std::uint32_t stepTick = 0;
    std::uint32_t stepPhase = 0;
    std::uint32_t stepNumber = 0;
    std::int64_t nextCheckMs = 0;  // next look for overdue logins and slow clients
    std::vector<PlayerId> stepQueue;
    std::size_t stepPos = 0;
    std::vector<ViewId> offered;
    Packet batchBytes;
    Packet batchItems;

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

    // Connections, logins and received messages (ServerHost.cpp).
    void SendCreate(Peer& peer, const Object& o);
    void SendDestroy(Peer& peer, ViewId view);
    void Unobserve(Peer& peer);
    void MarkClosing(Peer& peer);
    void OnConnect(ENetPeer* p, std::uint32_t data);
    void OnDisconnect(ENetPeer* p);
    void OnLogin(Peer& peer, LoginMessage& m);
    void RefuseNow(Peer& peer, FailCode code, std::string text);
    bool RecentlyRemoved(const Peer& peer, ViewId view) const;
    void OnState(Peer& peer, StateMessage& m);
    void OnSlotState(Peer& peer, SlotStateMessage& m);
    Object* StreamOf(Peer& peer, ViewId viewId);
    void Offer(Peer& peer, Object& o, Slots slots, std::int64_t senderTimeMs);
    void OnReceive(ENetPeer* p, ENetPacket* packet, std::uint8_t channel);
    void Handle(ENetEvent& ev);
    /// Ends the connections nothing has arrived from for the peer time-out.
    void DropSilentPeers();
    /// Refuses the messages found over the size limit while reading (see WatchForOversize).
    void RefuseOversize();
    /// The transport's receive hook: notes connections that send a message over the limit.
    static int WatchForOversize(ENetHost* host, ENetEvent* event);
    /// The host whose datagrams are being read (the hook has no argument of its own); set only
    /// around enet_host_service, on the polling thread.
    static thread_local Impl* reading;

    // Phase groups and state steps (ServerSteps.cpp).
    void StartSteps();
    void StopSteps();
    void JoinGroup(Peer& peer);
    void LeaveGroup(Peer& peer);
    void BeginStep();
    void SendChunk();
    bool SkipEmptyPhases();
    bool AnyGroupMember() const;
    void SendBatch(Peer& peer);
    void CheckSlowAndLate();
};

}  // namespace engine::net
