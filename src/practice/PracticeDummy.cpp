/*
 * Turns technique contacts and melee blows into damage on the dummy's life. Enters and exits are
 * counted per collider in touching_, so a technique that overlaps several shapes reaches TakeHit
 * only on its first contact. TakeHit and OnMeleeBlow each work out a damage figure and pass it to
 * Hurt, which lowers the life and handles the defeat. Once defeated is set, further hits and blows
 * are ignored.
 */
#include "practice/PracticeDummy.hpp"

#include <algorithm>

#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/EasyDamageCalculator.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/OpponentController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider2D.hpp"
#include "techniques/ITechniqueHit.hpp"
#include "techniques/TechniqueLayers.hpp"

namespace arena {

void PracticeDummy::OnTriggerEnter2D(engine::Collider2D& other) {
    auto it = std::find_if(touching_.begin(), touching_.end(), [&](const auto& t) { return t.first == &other; });
    if (it != touching_.end()) {
        ++it->second;  // the same object touching a second shape of the dummy
        return;
    }
    touching_.emplace_back(&other, 1);
    TakeHit(other);
}

void PracticeDummy::OnTriggerExit2D(engine::Collider2D& other) {
    auto it = std::find_if(touching_.begin(), touching_.end(), [&](const auto& t) { return t.first == &other; });
    // The entry goes only when the last shape is left: two enters give a count of 2, the first
    // exit leaves 1, the second erases it. A later return of the same collider then counts as a
    // new hit.
    if (it != touching_.end() && --it->second <= 0) touching_.erase(it);
}

void PracticeDummy::TakeHit(engine::Collider2D& other) {
    if (!_instance || defeated) return;
    engine::GameObject& go = other.gameObject();
    if (!go.HasTag(techniquetags::kPlayerTechnique)) return;
    const ITechniqueHit* hit = go.GetComponentInParent<ITechniqueHit>();
    ControllerHealth* health = _instance->Health();
    if (!hit || !health) return;
    const ControllerAttributes* attributes = _instance->Attributes();
    const float defense = attributes ? attributes->AttributeDefense() : 0.0f;
    const float damage =
        EasyDamageCalculator::CalculeTechniqueDamage(hit->HitDamageType(), hit->SpecialPower(), defense, false);
    ++hits;
    Hurt(damage, hit->PlayerNetworkId());
}

void PracticeDummy::OnMeleeBlow(float attackerPower, int attackerNetworkId) {
    if (!_instance || defeated) return;
    const ControllerAttributes* attributes = _instance->Attributes();
    const float defense = attributes ? attributes->AttributeDefense() : 0.0f;
    ++blows;
    Hurt(EasyDamageCalculator::CalculeMeleeDamage(attackerPower, defense, false), attackerNetworkId);
}

void PracticeDummy::Hurt(float damage, int attackerNetworkId) {
    ControllerHealth* health = _instance ? _instance->Health() : nullptr;
    if (!health || defeated) return;
    health->OnDamage(damage, attackerNetworkId);
    if (static_cast<float>(health->life) > 0.0f) return;
    // Set before the replica and the callback are told, so a blow arriving from inside either one
    // returns early and onDefeated runs once.
    defeated = true;
    if (OpponentController* replica = gameObject().GetComponent<OpponentController>()) replica->OnChange(anim::kDeath);
    if (onDefeated) onDefeated();
}

}  // namespace arena
