#pragma once
// The fighter's state synchronisation component.
#include "platform/core/Component.hpp"

namespace arena {

class BasePlayerInstance;

/// Streams the owner's state (position, velocity, animation name, life) and moves replicas towards
/// it. The fighter only relies on its presence: while it exists the owner's state leaves this
/// client, and the local fighter removes it 0.4 s after dying. The stream itself is completed by
/// the replication layer.
class NetworkSync : public engine::Component {
public:
    /// The fighter root.
    arena::BasePlayerInstance* _instance = nullptr;

    void OnDestroy() override;
};

}  // namespace arena
