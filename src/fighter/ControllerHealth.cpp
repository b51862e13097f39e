/*
 * Keeps life within 0..1 and shows a rounded copy of it. Damage and healing change life through
 * OnLifeChange, which clamps and rounds, and then call UpdateRenderer, which scales the bar;
 * OnDamage alone goes on to start a death. UpdateOpponentHealth bypasses that path: it writes the
 * shown value and leaves life as it was.
 */
#include "fighter/ControllerHealth.hpp"

#include <cmath>

#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerDeath.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"

namespace arena {
namespace {
// Two decimals, halves to the even neighbour (the default rounding mode).
float RoundToHundredths(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100.0) / 100.0); }
}  // namespace

void ControllerHealth::OnLifeChange(float value) {
    // NaN fails both comparisons below, so it would pass the clamp and stay in life.
    if (std::isnan(value)) {
        engine::Debug::LogWarning("life change ignored: not a number");
        return;
    }
    float l = life + value;
    if (l > 1.0f)
        l = 1.0f;
    else if (l < 0.0f)
        l = 0.0f;
    life = l;
    // For example, life 0.5 with a change of -0.126 gives 0.374, shown as 0.37.
    healthReference = RoundToHundredths(l);
}

void ControllerHealth::UpdateRenderer(float value) {
    if (lifeTransform) lifeTransform->transform().SetLocalScale({value, 1.0f});
    if (_instance && _instance->isNetworkClient)
        if (auto* ui = FighterServices::MatchUI()) ui->SetHeath(value);
}

void ControllerHealth::OnDamage(float value, int opponentNetworkId) {
    auto* player = dynamic_cast<PlayerInstance*>(_instance);
    if (player && player->Dead) return;
    if (!_instance || !_instance->IgnoreDamage) OnLifeChange(-value);
    UpdateRenderer(healthReference);
    // Tests life itself, not the rounded copy: 0.004 shows as 0 but is still alive.
    if (life <= 0.0f) {
        life = 0.0f;
        if (player && player->ControllerDeath()) player->ControllerDeath()->ExternalDeath(opponentNetworkId);
    }
}

void ControllerHealth::OnMeleeDamage(float value, int opponentNetworkId) {
    if (_instance && _instance->IgnoreDamage) return;
    // A rate of 0.5 per second with a step of 0.02 s costs 0.01 life.
    OnDamage(value * engine::Time::fixedDeltaTime(), opponentNetworkId);
}

void ControllerHealth::ExternalIncrease(float value) {
    OnLifeChange(value);
    UpdateRenderer(healthReference);
}

void ControllerHealth::UpdateOpponentHealth(float value) {
    if (!std::isfinite(value)) {
        engine::Debug::LogWarning("received life ignored: not a finite number");
        return;
    }
    if (value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    healthReference = value;
    if (lifeTransform) lifeTransform->transform().SetLocalScale({value, 1.0f});
}

}  // namespace arena
