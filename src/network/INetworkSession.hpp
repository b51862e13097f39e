#pragma once
// The client's session with the game server, as the remote-call endpoints of scene objects use it.
#include <string>

#include "platform/net/Protocol.hpp"
#include "platform/net/Value.hpp"

namespace arena {

/// Sends remote calls to the game server on behalf of network objects.
class INetworkSession {
public:
    virtual ~INetworkSession() = default;
    /// True while the session is connected to the game server.
    virtual bool IsConnected() const = 0;
    /// Sends the remote call `method` with `args`, addressed to network object `viewId`, to the server.
    virtual void SendCall(engine::net::ViewId viewId, const std::string& method, const engine::net::Values& args) = 0;
    /// Queues the newest state of an object this client owns; false when it cannot be sent.
    virtual bool SendState(engine::net::ViewId /*viewId*/, const engine::net::Values& /*values*/) { return false; }
    /// The server clock as this client estimates it, in seconds (0 when not connected).
    virtual double NetworkTime() const { return 0.0; }
    /// This client's network player id on the server (0 when not connected).
    virtual engine::net::PlayerId LocalPlayerId() const { return 0; }
};

}  // namespace arena
