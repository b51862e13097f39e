/*
 * Gives a scene object its network id and passes what arrives for that id on to the object's
 * components. An object with a built-in id registers itself on waking; the others get theirs
 * through Assign, and Instantiated then collects the behaviours and hands them the creation data.
 * A call stops at the first behaviour that handles or rejects it, while a state goes to each of
 * them. The behaviours are held as handles and looked up again at each delivery.
 */
#include "network/NetworkView.hpp"

#include "network/INetworkEndpoint.hpp"
#include "network/NetworkSubsystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace arena {
namespace {
using engine::net::DispatchResult;

// Cuts the name to 48 bytes, so a long one from the network cannot flood the log.
std::string Shown(std::string_view method) { return std::string(method.substr(0, 48)); }
}  // namespace

void NetworkView::Awake() {
    if (builtInViewId != 0) {
        viewId_ = builtInViewId;
        NetworkSubsystem::Of(engine()).RegisterView(*this);
    }
}

void NetworkView::OnDestroy() {
    if (viewId_ == 0) return;
    // Get and not Of: Of adds a subsystem when there is none, which must not happen during
    // destruction.
    if (auto* net = engine().Get<NetworkSubsystem>()) net->UnregisterView(*this);
}

void NetworkView::Assign(engine::net::ViewId viewId, engine::net::PlayerId ownerId, bool isMine,
                         std::string templateName) {
    viewId_ = viewId;
    ownerId_ = ownerId;
    isMine_ = isMine;
    templateName_ = std::move(templateName);
    if (auto* endpoint = gameObject().GetComponent<INetworkEndpoint>()) endpoint->AssignViewId(viewId);
    collected_ = false;
}

void NetworkView::CollectBehaviours() {
    behaviours_.clear();
    for (INetworkBehaviour* b : gameObject().GetComponents<INetworkBehaviour>())
        if (auto* c = dynamic_cast<engine::Component*>(b)) behaviours_.emplace_back(c);
    collected_ = true;
}

void NetworkView::Instantiated(const engine::net::Values& initialData) {
    CollectBehaviours();
    for (auto& h : behaviours_)
        if (auto* b = dynamic_cast<INetworkBehaviour*>(h.get())) b->OnNetworkInstantiate(*this, initialData);
}

bool NetworkView::DispatchCall(std::string_view method, const engine::net::Values& args) {
    // An endpoint takes the call alone: its result is final and no behaviour is asked.
    if (auto* endpoint = gameObject().GetComponent<INetworkEndpoint>()) return endpoint->Receive(method, args);
    if (!collected_) CollectBehaviours();
    std::string why;
    for (auto& h : behaviours_) {
        auto* b = dynamic_cast<INetworkBehaviour*>(h.get());
        if (!b) continue;
        // Keeps a reason left by an earlier behaviour out of the warning below.
        why.clear();
        const DispatchResult r = b->OnNetworkCall(method, args, why);
        if (r == DispatchResult::Handled) return true;
        if (r == DispatchResult::BadArguments) {
            engine::Debug::LogWarning("call \"" + Shown(method) + "\" on view " + std::to_string(viewId_) +
                                      " dropped: " + why);
            return false;
        }
    }
    engine::Debug::LogWarning("call \"" + Shown(method) + "\" on view " + std::to_string(viewId_) +
                              " dropped: unknown method");
    return false;
}

void NetworkView::DispatchState(const engine::net::Values& values, double senderTime) {
    if (!collected_) CollectBehaviours();
    for (auto& h : behaviours_)
        if (auto* b = dynamic_cast<INetworkBehaviour*>(h.get())) b->OnNetworkState(values, senderTime);
}

}  // namespace arena
