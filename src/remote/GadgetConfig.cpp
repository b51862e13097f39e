/*
 * Turns a network-created pick-up into something visible and reports the touch that takes it.
 * Creation stores the view id, then the kind, then the position; taking the pick-up uses the
 * stored view id to address the call. The sprite and the level are looked up through shared
 * registries, and a missing one skips that step.
 */
#include "remote/GadgetConfig.hpp"

#include "arena/ArenaConfig.hpp"
#include "arena/ArenaLevel.hpp"
#include "arena/Others.hpp"
#include "core/SceneRegistries.hpp"
#include "fighter/RPCS.hpp"
#include "network/NetworkView.hpp"
#include "network/Room.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace arena {
namespace {
using engine::net::ValueType;

// Null as soon as one link is missing: registry, config, level object or component.
const ArenaLevel* Level() {
    ArenaComponents* arena = ArenaComponents::instance;
    engine::GameObject* level = arena && arena->arenaConfig ? arena->arenaConfig->levelObject.get() : nullptr;
    return level ? level->GetComponent<ArenaLevel>() : nullptr;
}
}  // namespace

void GadgetConfig::OnNetworkInstantiate(NetworkView& view, const engine::net::Values& initialData) {
    // Stored before the early returns, so a gadget without a readable kind can still be reported
    // as taken.
    viewId_ = view.ViewId();
    Room* room = Room::instance;
    if (!room) return;
    room->UpdateLogGadgetSpawned();
    if (initialData.empty() || !initialData[0].Is(ValueType::Int)) {
        engine::Debug::LogWarning("gadget created without its kind: it shows nothing");
        return;
    }
    // With data {3, 1} the gadget shows sprite 3 at spawn point 1; with {3} it keeps its position.
    getID = initialData[0].AsInt();
    if (gadGetRenderer && Others::instance) gadGetRenderer->SetSprite(Others::instance->GetGadgetSprite(getID));
    if (initialData.size() >= 2 && initialData[1].Is(ValueType::Int))
        if (const ArenaLevel* level = Level()) transform().SetPosition(level->SpawnPoint(initialData[1].AsInt()));
}

void GadgetConfig::GetGadget() {
    if (taken_) return;
    taken_ = true;
    gameObject().SetLayer(kTakenGadgetLayer);
    INetworkSession* session = RPCS::defaultSession;
    if (session && session->IsConnected() && viewId_ != 0)
        session->SendCall(viewId_, "PegarGadget", {engine::net::Value(static_cast<std::int32_t>(0))});
    else
        engine::Debug::LogWarning("\"PegarGadget\" not sent: no connection or no view");
    // The effect waits for the server's answer (Room::UpdateLogGadget): of two players touching one
    // gadget, only the one the server names gets it.
    engine::Destroy(&gameObject());
}

}  // namespace arena
