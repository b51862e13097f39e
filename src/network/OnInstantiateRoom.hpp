#pragma once
// Reads the room object's creation data.
#include "network/INetworkBehaviour.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// The room object's creation data: the room id (kept, not used further).
class OnInstantiateRoom : public engine::Component, public INetworkBehaviour {
public:
    int roomId = 0;

    void OnNetworkInstantiate(NetworkView& view, const engine::net::Values& initialData) override;
};

}  // namespace arena
