#pragma once
// A network object's remote-call endpoint, as the networking layer reaches it.
#include <string_view>

#include "network/INetworkSession.hpp"
#include "platform/net/Value.hpp"

namespace arena {

/// The component of a network object that sends its owner's calls and receives the server's calls on
/// it (the fighter's endpoint). The object's NetworkView gives it the view id and hands it every
/// call before the object's other network behaviours see one.
class INetworkEndpoint {
public:
    virtual ~INetworkEndpoint() = default;
    /// The networking layer assigned the object's view id.
    virtual void AssignViewId(engine::net::ViewId id) = 0;
    /// Dispatches a call the server made on the object; false when it was not handled.
    virtual bool Receive(std::string_view method, const engine::net::Values& args) = 0;

    /// The session of this engine's thread, used by endpoints without their own.
    static inline thread_local INetworkSession* defaultSession = nullptr;
    /// View id of the arena's room object on this engine's thread (0: none), set when it is created.
    static inline thread_local engine::net::ViewId roomViewId = 0;
};

}  // namespace arena
