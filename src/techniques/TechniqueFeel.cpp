/*
 * Turns the state of a pooled technique object into particles and drawn size, and passes them to
 * HitFeedback::instance. LateUpdate watches the object's enable flag: the first frame in use
 * scales the picture and fires the launch burst, and later frames emit trail particles at a fixed
 * rate. TechniquePooling calls TechniqueImpact when an object explodes. Both paths take colour and
 * size from the same helpers, so launch, trail and impact match, and neither emits anything
 * without a HitFeedback.
 */
#include "techniques/TechniqueFeel.hpp"

#include <algorithm>

#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "techniques/BaseSpecialArt.hpp"
#include "techniques/ComplexSpecialArt.hpp"
#include "techniques/HitFeedback.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "catalogue/TechniqueData.hpp"
#include "techniques/TechniqueMovement.hpp"

namespace arena {

engine::Color TechniqueColour(const engine::SpriteRenderer* renderer) {
    const auto d = renderer ? renderer->descriptor() : nullptr;
    if (!d || d->parts.empty()) return {0.45f, 0.8f, 1.0f, 1.0f};
    // Index 0 is the fallback; otherwise the first part with either name wins, so a "body" listed
    // before a "glow" is taken. The same index reads fill, which must hold a colour for the picked
    // part.
    size_t pick = 0;
    for (size_t i = 0; i < d->parts.size(); ++i)
        if (d->parts[i].name == "glow" || d->parts[i].name == "body") {
            pick = i;
            break;
        }
    engine::Color c = d->fill[pick];
    c.a = 1.0f;
    return c;
}

float TechniqueSize(const TechniqueProperty& property, float casterPower) {
    // Damage 6 with power 20 gives 1.2 × 1.25 = 1.5; damage 24 with power 40 gives 2.7 × 1.5 =
    // 4.05, held to 2.6.
    const float byDamage = 0.7f + property.attributes.damage / 12.0f;
    const float byPower = 1.0f + std::clamp(casterPower, 0.0f, 40.0f) / 80.0f;
    return std::clamp(byDamage * byPower, 0.6f, 2.6f);
}

float TechniquePowerScale(float casterPower) {
    // Power 18 gives 1.3; from 36 upwards the result stays at 1.6.
    return 1.0f + std::clamp(casterPower, 0.0f, 36.0f) / 60.0f;
}

void TechniqueImpact(const TechniqueProperty& property, const TechniqueComponent& components, engine::Vector2 at) {
    HitFeedback* feel = HitFeedback::instance;
    if (!feel) return;
    const float power = components.configuration ? components.configuration->SpecialPower() : 0.0f;
    const float direction = components.movement ? components.movement->moveDirection.x : 1.0f;
    const engine::SpriteRenderer* look = components.art ? components.art->BaseRenderer() : nullptr;
    const engine::Color colour = TechniqueColour(look);
    const float size = TechniqueSize(property, power);
    feel->Impact(property.Type() == TechniqueType::Blast ? HitKind::Beam : HitKind::Ball, at, colour, size, direction);
    feel->FamilyBurst(at, colour, size, TechniqueFamilyOf(property.id));
}

void TechniqueFeel::LateUpdate() {
    const bool on = components && components->enable && head;
    HitFeedback* feel = HitFeedback::instance;
    if (!on || !feel) {
        // Clearing the flag makes the next frame in use count as a launch again.
        wasOn_ = false;
        return;
    }
    const TechniqueConfiguration* cfg = components->configuration;
    const TechniqueProperty* property = cfg ? cfg->Property() : nullptr;
    if (!property) return;
    const engine::Vector2 at = head->position();
    const engine::SpriteRenderer* look = components->art ? components->art->BaseRenderer() : nullptr;
    const engine::Color colour = TechniqueColour(look);
    const float size = TechniqueSize(*property, cfg->SpecialPower());
    const float direction = components->movement ? components->movement->moveDirection.x : 1.0f;
    if (!wasOn_) {
        wasOn_ = true;
        last_ = at;
        sinceTrail_ = 0.0f;
        // The picture grows with the caster's power: the ball, or the beam's head and body.
        const float grown = TechniquePowerScale(cfg->SpecialPower());
        // Sizes are set from the design's values, not multiplied onto the current ones, so a
        // reused object does not keep growing.
        if (auto* complex = dynamic_cast<ComplexSpecialArt*>(components->art)) {
            if (complex->headSpriteRenderer) complex->headSpriteRenderer->size = grown;
            if (complex->trailRenderer) {
                complex->trailRenderer->startWidth = property->GetBlastSettings().startWidth * grown;
                complex->trailRenderer->endWidth = property->GetBlastSettings().endWidth * grown;
            }
        } else if (components->art && components->art->baseRenderer) {
            components->art->baseRenderer->size = grown;
        }
        feel->Launch(at, colour, size, direction);
        return;
    }
    const float dt = engine::Time::deltaTime();
    // A zero frame time would divide by zero in the velocity below.
    if (feel->Frozen() || dt <= 0.0f) return;
    const engine::Vector2 velocity = (at - last_) * (1.0f / dt);
    last_ = at;
    sinceTrail_ += dt;
    const int family = TechniqueFamilyOf(property->id);
    // One long frame can owe several particles: 0.05 s holds two intervals of 1/45 s and carries
    // about 0.006 s over.
    while (sinceTrail_ >= kTrailEvery) {
        sinceTrail_ -= kTrailEvery;
        feel->Trail(at, velocity, colour, size, family);
    }
}

}  // namespace arena
