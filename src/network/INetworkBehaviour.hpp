#pragma once
// What a component on a network object can receive from the game server.
#include <string>
#include <string_view>

#include "platform/net/CallTable.hpp"
#include "platform/net/Value.hpp"

namespace arena {

class NetworkView;

/// A component that takes part in its object's network life (creation data, remote calls, state).
class INetworkBehaviour {
public:
    virtual ~INetworkBehaviour() = default;
    /// The server created the object with this initial data (after the object was built).
    virtual void OnNetworkInstantiate(NetworkView& /*view*/, const engine::net::Values& /*initialData*/) {}
    /// A remote call of the server on the object; `why` says what was wrong when it was refused.
    virtual engine::net::DispatchResult OnNetworkCall(std::string_view /*method*/, const engine::net::Values& /*args*/,
                                                      std::string& /*why*/) {
        return engine::net::DispatchResult::UnknownMethod;
    }
    /// A state of the object from its owner, with the owner's network time stamp in seconds.
    virtual void OnNetworkState(const engine::net::Values& /*values*/, double /*senderTime*/) {}
};

}  // namespace arena
