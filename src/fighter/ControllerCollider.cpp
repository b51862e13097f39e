/*
 * Turns the local fighter's physics contacts into damage, pick-ups and kill-zone deaths. Enter and
 * exit events keep a count per touching collider, and the first one runs BeginContact, which
 * applies a technique's damage at once, collects a gadget, or works out and stores an opponent's
 * melee damage. OnTriggerStay2D then deals that stored damage while the opponent's box keeps
 * touching.
 */
#include "fighter/ControllerCollider.hpp"

#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerDeath.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/EasyDamageCalculator.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/IGadgetPickup.hpp"
#include "fighter/OpponentAttributes.hpp"
#include "fighter/OpponentCollider.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsTypes.hpp"
#include "techniques/ITechniqueHit.hpp"

namespace arena {

// Finds the record of a collider or adds one with no shapes and a last stay of -1, a time no
// physics step has, so its first stay counts. The reference holds only until `touching_` next
// grows or shrinks.
ControllerCollider::Touch& ControllerCollider::TouchOf(const engine::Collider2D& other) {
    for (Touch& t : touching_)
        if (t.other == &other) return t;
    touching_.push_back({&other, 0, -1.0});
    return touching_.back();
}

void ControllerCollider::OnTriggerEnter2D(engine::Collider2D& other) {
    // Kill zones return before they are counted, so their exit finds no record and does nothing.
    if (other.gameObject().layer() == layers::kKillZone) {
        KillZoneTouched();
        return;
    }
    // Several enter events for one collider count as one contact: only the step from 0 to 1 begins
    // it, so a technique does not hit once per shape.
    if (++TouchOf(other).shapes == 1) BeginContact(other);
}

void ControllerCollider::KillZoneTouched() {
    // The death test keeps a second kill-zone touch from reporting another death.
    if (!_instance || _instance->Dead) return;
    if (auto* death = _instance->ControllerDeath()) death->ExternalDeath(_instance->networkId);
}

void ControllerCollider::OnTriggerExit2D(engine::Collider2D& other) {
    for (size_t i = 0; i < touching_.size(); ++i)
        if (touching_[i].other == &other) {
            if (--touching_[i].shapes <= 0) {
                // The last record fills the gap, since order does not matter here. The return
                // below ends the loop, so it never runs on over the shortened list.
                touching_[i] = touching_.back();
                touching_.pop_back();
            }
            return;
        }
}

void ControllerCollider::BeginContact(engine::Collider2D& other) {
    // This is checked only as contact begins: a touch that starts during the fighter's own
    // technique is counted but has no effect when the technique ends.
    if (!_instance || _instance->Dead || _instance->OnTechnique) return;
    engine::GameObject& go = other.gameObject();
    ControllerAttributes* attributes = _instance->Attributes();
    const float defense = attributes ? attributes->AttributeDefense() : 0.0f;

    if (go.HasTag(tags::kOpponentTechnique)) {
        if (const ITechniqueHit* hit = go.GetComponentInParent<ITechniqueHit>()) {
            techniqueAcess = hit;
            const float value = EasyDamageCalculator::CalculeTechniqueDamage(hit->HitDamageType(), hit->SpecialPower(),
                                                                             defense, _instance->OnBlock);
            if (auto* health = _instance->Health()) health->OnDamage(value, hit->PlayerNetworkId());
        }
    }
    if (go.HasTag(tags::kOpponentCollider)) {
        OpponentCollider* box = go.GetComponent<OpponentCollider>();
        OpponentController* owner = box ? box->Controller() : nullptr;
        if (owner && !owner->Defeated()) {
            opponentAcess = box;
            meleeMet = true;
            const float power = owner->Attributes() ? owner->Attributes()->AttributePower() : 0.0f;
            // Power, defence and blocking are read at this moment; the stay events reuse the
            // result until another opponent's box begins contact.
            damage = EasyDamageCalculator::CalculeMeleeDamage(power, defense, _instance->OnBlock);
            opponentNetworkId = owner->OpponentNetworkId();
        }
    }
    if (go.HasTag(tags::kGadget)) {
        if (IGadgetPickup* gadget = go.GetComponentInParent<IGadgetPickup>()) gadget->GetGadget();
    }
}

void ControllerCollider::OnTriggerStay2D(engine::Collider2D& other) {
    Touch& touch = TouchOf(other);
    const double step = engine::Time::state().fixedTime;
    // One collider can report several stays in a physics step, one per shape. They share the same
    // fixed time, so only the first goes on to deal damage.
    if (touch.lastStay == step) return;
    touch.lastStay = step;
    // Until `meleeMet` is set, no melee damage or opponent id has been stored to deal.
    if (!_instance || _instance->Dead || !meleeMet) return;
    // Only an opponent's melee box deals contact damage; a pick-up or a technique that happens to be
    // touching does not.
    if (!other.gameObject().HasTag(tags::kOpponentCollider)) return;
    // A blow from a replica that has died since it began counts no more.
    if (const OpponentCollider* box = other.gameObject().GetComponent<OpponentCollider>();
        box && box->Controller() && box->Controller()->Defeated())
        return;
    if (auto* health = _instance->Health()) health->OnMeleeDamage(damage, opponentNetworkId);
}

// A kill zone that is a solid collider arrives here instead of as a trigger, and ends the same
// way.
void ControllerCollider::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!_instance || _instance->Dead || !collision.gameObject) return;
    if (collision.gameObject->layer() == layers::kKillZone) KillZoneTouched();
}

}  // namespace arena
