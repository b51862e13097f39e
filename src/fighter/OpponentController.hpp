#pragma once
// The replica-side controller that holds a replica's melee box.
#include "catalogue/Character.hpp"
#include "platform/core/Component.hpp"
#include "platform/physics/BoxCollider2D.hpp"

namespace arena {

class BasePlayerInstance;
class OpponentAttributes;

/// A replica's controller: its melee hit box (placed and layered at set-up), its power view and its
/// owner's network id. Reacting to the streamed animation codes and replaying techniques are
/// completed by the replica layer.
class OpponentController : public engine::Component {
public:
    /// The replica root.
    arena::BasePlayerInstance* _instance = nullptr;
    /// The replica's power view.
    arena::OpponentAttributes* _attributes = nullptr;
    /// The melee hit box (on its own object, tagged "OpponentCollider"); set by the template.
    engine::BoxCollider2D* damageCollider = nullptr;
    /// Not read.
    int valueReference = 0;

    /// Puts the melee box on physics layer `layer`.
    void ConfigureLayer(int layer);
    /// The character's melee box becomes the box's offset and size.
    void ConfigureCollider(const BoxColliderProperty& data);

    /// The replica's power view.
    arena::OpponentAttributes* Attributes() const { return _attributes; }
    /// The replica owner's network id.
    int OpponentNetworkId() const;
};

}  // namespace arena
