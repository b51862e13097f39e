#pragma once
// The replica-side controller: reacts to the owner's streamed animation codes and holds the melee box.
#include <string>
#include <string_view>

#include "catalogue/Character.hpp"
#include "platform/core/Component.hpp"
#include "platform/physics/BoxCollider2D.hpp"

namespace arena {

class BasePlayerInstance;
class OpponentAttributes;
class OpponentTechnique;

/// A replica's controller. The owner's animation codes switch the melee box (on while a combo blow
/// shows), the aura (charging) and the death layer, and are played on the replica's animation.
class OpponentController : public engine::Component {
public:
    /// The replica root.
    arena::BasePlayerInstance* _instance = nullptr;
    /// The replica's technique replayer (the controller adds one at wake when the template has none).
    arena::OpponentTechnique* _technique = nullptr;
    /// The replica's power view.
    arena::OpponentAttributes* _attributes = nullptr;
    /// The melee hit box (on its own object, tagged "OpponentCollider"); set by the template.
    engine::BoxCollider2D* damageCollider = nullptr;
    /// Not read.
    int valueReference = 0;

    /// Physics layer of a dead replica.
    static constexpr int kDeadLayer = 19;

    /// Puts the melee box on physics layer `layer` (12 for team "T1", 13 for "T2").
    void ConfigureLayer(int layer);
    /// The character's melee box becomes the box's offset and size.
    void ConfigureCollider(const BoxColliderProperty& data);
    /// A new animation code from the owner's state: melee box, aura and death, then the code is
    /// played (and recorded as the last one), once. After "D" every later code is ignored: the
    /// body stays dead and its melee box off until the fighter is replaced.
    void OnChange(std::string_view data);
    /// Shows the aura.
    void OnCharge();
    /// Hides the aura.
    void OnStopCharge();
    /// Switches the melee box off, hides the aura and moves the replica to the dead layer for the
    /// rest of its life.
    void OnDeath();
    /// True once the replica played "D".
    bool Defeated() const { return defeated_; }

    /// The replica's power view.
    arena::OpponentAttributes* Attributes() const { return _attributes; }
    /// The replica's technique replayer.
    arena::OpponentTechnique* Technique() const { return _technique; }
    /// The replica owner's network id.
    int OpponentNetworkId() const;
    /// True while the melee box is switched on.
    bool MeleeBoxEnabled() const { return damageCollider && damageCollider->enabled(); }

    void Awake() override;

private:
    std::string lastCode_;
    bool defeated_ = false;
};

}  // namespace arena
