#pragma once
// A scene object's identity on the network and the dispatch of what the server sends it.
#include <string>
#include <string_view>
#include <vector>

#include "network/INetworkBehaviour.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/net/CallTable.hpp"
#include "platform/net/Protocol.hpp"
#include "platform/net/Value.hpp"

namespace arena {

/// The network identity of a scene object: view id, owner, and whether this client owns it. The
/// session routes the server's calls and states for the view to the object's INetworkBehaviour
/// components and, on a fighter, to its remote-call endpoint (INetworkEndpoint).
class NetworkView : public engine::Component {
public:
    /// A fixed view id for an object the server knows without creating it (the session, the lobby
    /// chat); 0 for objects the server creates. Set by the template.
    engine::net::ViewId builtInViewId = 0;

    /// The view id (0 until assigned).
    engine::net::ViewId ViewId() const { return viewId_; }
    /// The owning player's id (0: the server).
    engine::net::PlayerId OwnerId() const { return ownerId_; }
    /// True when this client owns the object and writes its state.
    bool IsMine() const { return isMine_; }
    /// The template the server named.
    const std::string& TemplateName() const { return templateName_; }

    /// Gives the object its identity; the fighter endpoint on the object learns the view id.
    void Assign(engine::net::ViewId viewId, engine::net::PlayerId ownerId, bool isMine, std::string templateName);
    /// Hands the creation data to every network component of the object.
    void Instantiated(const engine::net::Values& initialData);
    /// Routes a remote call; false (logged) when nothing on the object took it.
    bool DispatchCall(std::string_view method, const engine::net::Values& args);
    /// Routes an owner's state to the network components still on the object.
    void DispatchState(const engine::net::Values& values, double senderTime);

    void Awake() override;
    void OnDestroy() override;

private:
    void CollectBehaviours();

    engine::net::ViewId viewId_ = 0;
    engine::net::PlayerId ownerId_ = 0;
    bool isMine_ = false;
    std::string templateName_;
    std::vector<engine::Handle<engine::Component>> behaviours_;
    bool collected_ = false;
};

}  // namespace arena
