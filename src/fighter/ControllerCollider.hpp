#pragma once
// The local fighter's contact handling: technique hits, melee contact, pick-ups, kill zones.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace arena {

class PlayerInstance;
class OpponentCollider;
class ITechniqueHit;

/// Contact handling of the local fighter (on the fighter's body). Hits are resolved here, on the
/// client of the fighter that is hit, with the damage formula.
///
/// A trigger that begins touching is ignored while the fighter is dead or casting; otherwise, each
/// independently: a technique of another player ("OpponentTechnique") deals its damage once; a
/// replica's melee box ("OpponentCollider") has its damage per second computed and stored; a
/// pick-up ("Gadget") is taken. While an opponent melee box keeps touching, the stored melee damage
/// is applied every physics step. Touching the kill-zone layer (a solid zone or a trigger, whatever
/// moves the body) kills the fighter, credited to itself, even while it casts.
///
/// The fighter's body has two shapes, so one touching object can be reported once per shape; each
/// object counts once: its first Enter begins the contact, and it deals at most one step of contact
/// damage per physics step.
class ControllerCollider : public engine::Component {
public:
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;
    /// The last opponent melee box met (null once that replica is gone).
    engine::Handle<arena::OpponentCollider> opponentAcess;
    /// Melee damage per second computed when that box was met.
    float damage = 0.0f;
    /// Network id of that box's owner, kept with the damage.
    int opponentNetworkId = 0;
    /// True once an opponent melee box has been met.
    bool meleeMet = false;
    /// The last technique object that hit (pooled objects outlive the contact).
    const arena::ITechniqueHit* techniqueAcess = nullptr;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    struct Touch {
        const engine::Collider2D* other = nullptr;
        int shapes = 0;           // how many of the fighter's shapes it touches
        double lastStay = -1.0;   // fixed-step time of its last continuing-contact report
    };
    void BeginContact(engine::Collider2D& other);
    void KillZoneTouched();
    /// The entry of `other`, added when missing.
    Touch& TouchOf(const engine::Collider2D& other);
    // A fighter touches a handful of things at once: a small list with room for a crowd, kept
    // between uses, allocates nothing per contact.
    std::vector<Touch> touching_ = WithRoom(16);
    static std::vector<Touch> WithRoom(std::size_t n) {
        std::vector<Touch> v;
        v.reserve(n);
        return v;
    }
};

}  // namespace arena
