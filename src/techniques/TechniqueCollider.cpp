/*
 * Filters the trigger contacts of a technique object and turns the first one that counts into a
 * request to end it. OnTriggerEnter2D drops contacts the design or ownership rules out, settles
 * clashes by damage class, and sends the hit position through Disable to the configuration.
 * Configure has to run before each use, because without a configuration every contact is dropped.
 */
#include "techniques/TechniqueCollider.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider2D.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "techniques/TechniqueLayers.hpp"

namespace arena {

void TechniqueCollider::Configure(TechniqueType techniqueType, TechniqueConfiguration& configuration) {
    techniqueConfiguration = &configuration;
    type = techniqueType;
    hitPlayer = false;
}

void TechniqueCollider::Disable(engine::Vector2 hitPosition, bool hitFighter) {
    if (techniqueConfiguration) techniqueConfiguration->RequestDisable(hitPosition, hitFighter);
}

void TechniqueCollider::OnTriggerEnter2D(engine::Collider2D& other) {
    TechniqueConfiguration* cfg = techniqueConfiguration;
    if (!cfg || !cfg->Property() || !cfg->Components() || !cfg->Components()->enable) return;
    if (cfg->DisablePending()) return;  // already ending this frame
    const TechniqueProperty& property = *cfg->Property();
    engine::GameObject& go = other.gameObject();

    // Both ids belong to tree roots, so a collider on any child of the caster matches too.
    if (TechniqueConfiguration::CasterInstanceId(go) == cfg->OwnerInstanceId()) return;
    if (property.collider.triggerOff) return;
    if (property.collider.ignoreGround && go.CompareTag(techniquetags::kGround)) return;

    const engine::Vector2 here = objectTransform ? objectTransform->position() : transform().position();
    if (go.HasTag(techniquetags::kPlayerTechnique) || go.HasTag(techniquetags::kOpponentTechnique)) {
        const TechniqueConfiguration* theirs = go.GetComponentInParent<TechniqueConfiguration>();
        // A tagged object with no configuration or design counts as not small, so a small ball
        // still ends against it.
        const bool otherSmall =
            theirs && theirs->Property() && theirs->Property()->damageType == TechniqueDamageType::SmallBall;
        const bool small = property.damageType == TechniqueDamageType::SmallBall;
        if (small && !otherSmall) {
            Disable(here, false);  // a small ball dies against a larger technique
            return;
        }
        if (!small && otherSmall) return;  // a larger technique flies on through a small ball
    }
    // Two of a kind reach this point as well. The small ball's early exit leaves the flag at the
    // false set by Configure.
    hitPlayer = go.CompareTag(techniquetags::kProxy) || go.CompareTag(techniquetags::kPlayer);
    Disable(here, hitPlayer);
}

}  // namespace arena
