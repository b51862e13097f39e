/*
 * Takes the transport's events in batches and routes each in the order received: connection events
 * to the listener, creations and removals to the scene, calls and states to the view they name.
 * All routing goes through views_, which maps an id to a handle; entries whose view has died are
 * dropped when a lookup or listing meets them. Ids from kFirstDynamicView up belong to objects the
 * server creates, and lower ones to built-in views, which creation and removal events cannot
 * touch.
 */
#include "network/NetworkSubsystem.hpp"

#include <algorithm>
#include <vector>

#include "network/NetworkNames.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace arena {
namespace {
using engine::net::ClientEvent;

// Limits names received from the server to 48 characters in the log; a 60-character name loses its
// last 12.
std::string Shown(std::string_view text) { return std::string(text.substr(0, 48)); }
}  // namespace

NetworkSubsystem::NetworkSubsystem(std::unique_ptr<INetTransport> transport) : transport_(std::move(transport)) {
    for (std::string_view t : {wire::kRoomTemplate, wire::kFighterTemplate, wire::kReplicaTemplate, wire::kGadgetTemplate})
        allowedTemplates_.emplace(t);
}

NetworkSubsystem::~NetworkSubsystem() = default;

// The first call adds the subsystem over an EnetTransport; a subsystem already added, whatever its
// transport, is returned as it is.
NetworkSubsystem& NetworkSubsystem::Of(engine::Engine& engine) {
    if (auto* existing = engine.Get<NetworkSubsystem>()) return *existing;
    return engine.AddSubsystem(std::make_unique<NetworkSubsystem>(std::make_unique<EnetTransport>()));
}

void NetworkSubsystem::RegisterView(NetworkView& view) {
    // Only a different view that is still alive causes the warning; registering the same view
    // again, or reusing a dead view's id, is silent.
    auto it = views_.find(view.ViewId());
    if (it != views_.end() && it->second && it->second.get() != &view)
        engine::Debug::LogWarning("network view " + std::to_string(view.ViewId()) + " registered twice; the newer one is used");
    views_[view.ViewId()] = engine::Handle<NetworkView>(&view);
}

void NetworkSubsystem::UnregisterView(const NetworkView& view) {
    auto it = views_.find(view.ViewId());
    // The id may have passed to a newer view: if B replaced A under the same id, A's removal must
    // leave B's entry in place.
    if (it != views_.end() && (!it->second || it->second.get() == &view)) views_.erase(it);
}

NetworkView* NetworkSubsystem::FindView(engine::net::ViewId viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return nullptr;
    NetworkView* v = it->second.get();
    if (!v || v->destroyed()) {
        // Dropping the dead entry also frees the id, so OnCreated can accept it again.
        views_.erase(it);
        return nullptr;
    }
    return v;
}

std::vector<NetworkView*> NetworkSubsystem::CreatedViews() {
    std::vector<std::pair<engine::net::ViewId, NetworkView*>> live;
    for (auto it = views_.begin(); it != views_.end();) {
        NetworkView* v = it->second.get();
        if (!v || v->destroyed()) {
            // erase already returns the next entry, so this branch must skip the increment below.
            it = views_.erase(it);
            continue;
        }
        if (it->first >= engine::net::kFirstDynamicView) live.emplace_back(it->first, v);
        ++it;
    }
    // The unordered map has no useful order, so the pairs are sorted by id; ids are unique keys,
    // so the pointers never decide.
    std::sort(live.begin(), live.end());
    std::vector<NetworkView*> out;
    for (auto& [id, v] : live) out.push_back(v);
    return out;
}

void NetworkSubsystem::DeliverEvents() {
    // Handling the batch in sequence lets a call that follows its object's creation in the same
    // batch find the new view.
    std::vector<ClientEvent> events = transport_->Service();
    for (ClientEvent& event : events) {
        if (auto* e = std::get_if<engine::net::ConnectedEvent>(&event)) {
            if (listener_) listener_->OnTransportConnected(e->playerId);
        } else if (auto* e = std::get_if<engine::net::ConnectFailedEvent>(&event)) {
            if (listener_) listener_->OnConnectFailed(*e);
        } else if (auto* e = std::get_if<engine::net::DisconnectedEvent>(&event)) {
            // The objects go before the listener is told, because OnDisconnected promises that
            // they are already gone.
            DestroyCreatedObjects();
            if (listener_) listener_->OnDisconnected(*e);
        } else if (auto* e = std::get_if<engine::net::ObjectCreatedEvent>(&event)) {
            OnCreated(*e);
        } else if (auto* e = std::get_if<engine::net::ObjectDestroyedEvent>(&event)) {
            OnDestroyed(*e);
        } else if (auto* e = std::get_if<engine::net::CallReceivedEvent>(&event)) {
            OnCall(*e);
        } else if (auto* e = std::get_if<engine::net::StateReceivedEvent>(&event)) {
            OnState(*e);
        }
    }
}

void NetworkSubsystem::OnCreated(engine::net::ObjectCreatedEvent& e) {
    engine::Engine& eng = engine::Engine::Current();
    if (e.viewId < engine::net::kFirstDynamicView) {
        engine::Debug::LogWarning("object creation with reserved view id " + std::to_string(e.viewId) + " dropped");
        return;
    }
    if (FindView(e.viewId)) {
        engine::Debug::LogWarning("object creation for existing view " + std::to_string(e.viewId) + " dropped");
        return;
    }
    // The name must be both allowed here and registered with the engine; either one alone is not
    // enough, so the server cannot have an arbitrary engine template built.
    if (allowedTemplates_.find(e.templateName) == allowedTemplates_.end() || !eng.HasTemplate(e.templateName)) {
        engine::Debug::LogWarning("object creation with template \"" + Shown(e.templateName) + "\" for view " +
                                  std::to_string(e.viewId) + " dropped: not a network template of this client");
        return;
    }
    engine::GameObject* go = eng.Instantiate(e.templateName);
    if (!go) return;
    NetworkView* view = go->GetComponent<NetworkView>();
    // Without a view the object could not be reached by any later event, so it is removed at once.
    if (!view) {
        engine::Debug::LogError("template \"" + e.templateName + "\" has no NetworkView; object dropped");
        eng.DestroyImmediate(go);
        return;
    }
    // The order matters: RegisterView files the view under the id that Assign sets, and
    // registering before Instantiated lets components look the view up while they read the
    // creation data.
    view->Assign(e.viewId, e.ownerId, e.isMine, e.templateName);
    RegisterView(*view);
    view->Instantiated(e.initialData);
}

void NetworkSubsystem::OnDestroyed(const engine::net::ObjectDestroyedEvent& e) {
    NetworkView* view = FindView(e.viewId);
    if (!view || e.viewId < engine::net::kFirstDynamicView) return;
    // The id is released before the object is destroyed, so later events for it in the same batch
    // no longer find this view.
    views_.erase(e.viewId);
    engine::Destroy(&view->gameObject());
}

void NetworkSubsystem::OnCall(const engine::net::CallReceivedEvent& e) {
    NetworkView* view = FindView(e.viewId);
    if (!view) {
        engine::Debug::LogWarning("call \"" + Shown(e.method) + "\" on unknown view " + std::to_string(e.viewId) +
                                  " dropped");
        return;
    }
    view->DispatchCall(e.method, e.args);
}

void NetworkSubsystem::OnState(const engine::net::StateReceivedEvent& e) {
    // States for an unknown view are dropped without a log line or a count, unlike calls, which
    // log a warning.
    if (NetworkView* view = FindView(e.viewId)) {
        ++statesDelivered_;
        view->DispatchState(e.values, e.senderTime);
    }
}

// Built-in views stay registered, so the session and chat views keep their ids across a
// disconnect.
void NetworkSubsystem::DestroyCreatedObjects() {
    for (auto it = views_.begin(); it != views_.end();) {
        if (it->first >= engine::net::kFirstDynamicView) {
            if (NetworkView* v = it->second.get(); v && !v->destroyed()) engine::Destroy(&v->gameObject());
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace arena
