#pragma once
// A fighter's life and its overhead health bar.
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

class BasePlayerInstance;

/// Life as a fraction 0..1. The local fighter applies the damage it takes and decides its own
/// death; a replica only shows the life its owner streams.
class ControllerHealth : public engine::Component {
public:
    /// The fighter root (local or replica).
    arena::BasePlayerInstance* _instance = nullptr;
    /// Current life, always within 0..1 (authored start, 1 is full).
    engine::GuardedFloat life = 1.0f;
    /// The displayed life: `life` rounded to two decimals locally, the received value on a replica.
    float healthReference = 1.0f;
    /// The overhead health bar; its horizontal scale is the displayed life (set by the template).
    engine::GameObject* lifeTransform = nullptr;

    /// Applies one blow of `value` (life fraction); may start the death sequence.
    void OnDamage(float value, int opponentNetworkId);
    /// One physics step's share of a continuous melee contact of `value` per second.
    void OnMeleeDamage(float value, int opponentNetworkId);
    /// Heals by `value` (also while dead, which does not revive).
    void ExternalIncrease(float value);
    /// Shows a replica's received life.
    void UpdateOpponentHealth(float value);
    /// The displayed life.
    float HealthReference() const { return healthReference; }
    /// The current life.
    float Life() const { return life; }

    /// Changes and clamps `life`, then rounds it into `healthReference`.
    void OnLifeChange(float value);
    /// Sets the bar and, on the local fighter, the match HUD's health.
    void UpdateRenderer(float value);
};

}  // namespace arena
