/*
 * Opens an ENet connection to each usable target from one shared client host and notes how long
 * after the common start each handshake finished. A target's index travels in its peer's data
 * pointer, which is how an event finds its result; a null pointer marks a peer that is finished.
 * The wait ends when no peer is pending or the time is up, and peers still pending then are reset
 * and keep -1.
 */
#include "platform/net/ServerPing.hpp"

#include <enet/enet.h>

#include "platform/net/EnetSupport.hpp"
#include "platform/net/Protocol.hpp"

namespace engine::net {

std::vector<int> PingServers(const std::vector<PingTarget>& targets, int timeoutMs) {
    std::vector<int> result(targets.size(), -1);
    if (targets.empty()) return result;
    EnetLibrary library;
    if (!library.Ok()) return result;
    ENetHost* host = enet_host_create(nullptr, targets.size(), kChannelCount, 0, 0);
    if (!host) return result;
    std::vector<ENetPeer*> peers(targets.size(), nullptr);
    std::size_t waiting = 0;
    const std::int64_t start = MonotonicMs();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        ENetAddress address{};
        if (targets[i].port < 1 || targets[i].port > 65535 || enet_address_set_host(&address, targets[i].host.c_str()) != 0)
            continue;
        address.port = static_cast<enet_uint16>(targets[i].port);
        peers[i] = enet_host_connect(host, &address, kChannelCount, kProtocolMagic | kProtocolVersion);
        if (!peers[i]) continue;
        // Stored as index plus one so that null stays free to mean finished: target 0 is stored as
        // 1 and read back as result[0].
        peers[i]->data = reinterpret_cast<void*>(i + 1);
        ++waiting;
    }
    while (waiting > 0) {
        const std::int64_t left = timeoutMs - (MonotonicMs() - start);
        if (left <= 0) break;
        ENetEvent event;
        // Waits at most 20 ms at a time, and less near the deadline, so that the call does not
        // overrun timeoutMs.
        const int got = enet_host_service(host, &event, static_cast<enet_uint32>(left < 20 ? left : 20));
        if (got <= 0) continue;
        const std::size_t index = reinterpret_cast<std::size_t>(event.peer->data);
        if (index == 0 || index > targets.size()) continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT && result[index - 1] < 0) {
            result[index - 1] = static_cast<int>(MonotonicMs() - start);
            enet_peer_disconnect_now(event.peer, 0);  // no login: the server forgets us at once
            event.peer->data = nullptr;
            --waiting;
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            // The attempt failed: the result stays -1, but the peer must stop counting as waiting.
            event.peer->data = nullptr;
            --waiting;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
    }
    for (ENetPeer* peer : peers)
        if (peer && peer->data) enet_peer_reset(peer);
    enet_host_flush(host);
    enet_host_destroy(host);
    return result;
}

}  // namespace engine::net
