#pragma once
// What a client connection reports from Service(), in arrival order.
#include <string>
#include <variant>

#include "platform/net/Protocol.hpp"
#include "platform/net/Value.hpp"

namespace engine::net {

/// The server accepted the login; the session is usable.
struct ConnectedEvent {
    PlayerId playerId = 0;  ///< this client's network player id
};

/// The connection attempt failed (the connection is closed).
struct ConnectFailedEvent {
    FailCode code = FailCode::FailedToConnect;  ///< why
    std::string text;                           ///< the server's explanation, if it sent one
};

/// An established session ended (every known object is gone with it).
struct DisconnectedEvent {
    DisconnectReason reason = DisconnectReason::LostConnection;  ///< broad reason
    DisconnectCode code = DisconnectCode::None;                  ///< the server's code, if any
};

/// The server created a network object on this client.
struct ObjectCreatedEvent {
    ViewId viewId = 0;         ///< the object's id
    PlayerId ownerId = 0;      ///< owning player (0: the server)
    bool isMine = false;       ///< owned by this client: it writes the state stream
    std::string templateName;  ///< what to instantiate
    Values initialData;        ///< read in order by the created object
    std::string stateLayout;   ///< letters of its state values; empty without a stream
};

/// The server removed a network object.
struct ObjectDestroyedEvent {
    ViewId viewId = 0;  ///< the object's id
};

/// The server called a method on an object (the session and chat views included).
struct CallReceivedEvent {
    ViewId viewId = 0;   ///< target object
    std::string method;  ///< method name
    Values args;         ///< positional arguments, decoded under the limits (check them before use)
};

/// A new state of another player's object.
struct StateReceivedEvent {
    ViewId viewId = 0;        ///< the object
    double senderTime = 0.0;  ///< the owner's network time stamp, in seconds
    Values values;            ///< the full state, in the object's layout
};

/// Any event of a client connection.
using ClientEvent = std::variant<ConnectedEvent, ConnectFailedEvent, DisconnectedEvent, ObjectCreatedEvent,
                                 ObjectDestroyedEvent, CallReceivedEvent, StateReceivedEvent>;

}  // namespace engine::net
