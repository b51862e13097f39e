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
};

}  // namespace arena
