#pragma once
// The engine's link to the game server: pumps the connection in frame step 1 and routes what
// arrives to the session and to the network objects of the scene.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/NetTransport.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Subsystem.hpp"

namespace arena {

class NetworkView;

/// Receives the connection's own events (implemented by the session).
class INetworkSessionListener {
public:
    virtual ~INetworkSessionListener() = default;
    /// The server accepted the login.
    virtual void OnTransportConnected(engine::net::PlayerId playerId) = 0;
    /// The connection attempt failed.
    virtual void OnConnectFailed(const engine::net::ConnectFailedEvent& event) = 0;
    /// An established session ended; the network objects are already gone.
    virtual void OnDisconnected(const engine::net::DisconnectedEvent& event) = 0;
};

/// The networking subsystem of one engine: owns the transport, delivers its events once per frame
/// (frame step 1), creates and removes the server's objects from their templates, and hands calls
/// and states to the objects' network views.
class NetworkSubsystem final : public engine::Subsystem {
public:
    /// A subsystem over `transport`.
    explicit NetworkSubsystem(std::unique_ptr<INetTransport> transport);
    ~NetworkSubsystem() override;

    /// The subsystem of `engine`, added over the networking layer's transport when there is none.
    static NetworkSubsystem& Of(engine::Engine& engine);

    /// The connection.
    INetTransport& Transport() { return *transport_; }
    const INetTransport& Transport() const { return *transport_; }

    /// Sets (or with null clears) the receiver of the connection's own events.
    void SetListener(INetworkSessionListener* listener) { listener_ = listener; }
    /// Accepts objects of this template name from the server (the game's network templates are
    /// accepted from the start: room, fighter, replica, gadget); any other name is refused.
    void AllowTemplate(std::string name) { allowedTemplates_.insert(std::move(name)); }

    /// Registers a view under its id (built-in views do this when they wake).
    void RegisterView(NetworkView& view);
    /// Forgets a view (when it is destroyed).
    void UnregisterView(const NetworkView& view);
    /// The live view of an id, or null.
    NetworkView* FindView(engine::net::ViewId viewId);
    /// Number of live views the server created (built-in views excluded).
    size_t CreatedViewCount() { return CreatedViews().size(); }
    /// The live views the server created, by view id.
    std::vector<NetworkView*> CreatedViews();

    /// Owner states handed to the objects so far.
    std::uint64_t StatesDelivered() const { return statesDelivered_; }

    void DeliverEvents() override;

private:
    void OnCreated(engine::net::ObjectCreatedEvent& e);
    void OnDestroyed(const engine::net::ObjectDestroyedEvent& e);
    void OnCall(const engine::net::CallReceivedEvent& e);
    void OnState(const engine::net::StateReceivedEvent& e);
    void DestroyCreatedObjects();

    std::unique_ptr<INetTransport> transport_;
    INetworkSessionListener* listener_ = nullptr;
    std::unordered_map<engine::net::ViewId, engine::Handle<NetworkView>> views_;
    std::set<std::string, std::less<>> allowedTemplates_;
    engine::Engine* engine_ = nullptr;
    std::uint64_t statesDelivered_ = 0;
};

}  // namespace arena
