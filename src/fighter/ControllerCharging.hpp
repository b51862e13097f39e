#pragma once
// Charging energy and soul points, and energy granted from outside.
#include "platform/core/Component.hpp"
#include "techniques/IEasyUpdate.hpp"

namespace arena {

class PlayerInstance;

/// Charging of the local fighter: while charging (in the fighter's per-frame list) energy and soul
/// points grow with the fighter's rates; the aura is shown. Also the entry for energy and soul
/// points granted by items, pick-ups and the server.
class ControllerCharging : public engine::Component, public IEasyUpdate {
public:
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;

    /// Energy above which charging adds no more energy.
    static constexpr float kEnergyLimit = 10.0f;
    /// A full soul-point gauge.
    static constexpr float kSoulLimit = 10.0f;

    /// Starts charging: aura, per-frame list, "E".
    void Charge();
    /// Stops charging and resumes walking in the held direction, else idles on ground.
    void StopCharge();
    /// Hides the aura (death).
    void OnDeath();
    /// Energy + `value`, reported to the server with "ExternalEnergy"; HUD updated.
    void ExternalEnergy(float value);
    /// Soul points + `value` (no upper clamp, no full-gauge notice); HUD updated.
    void ExternalSoulPoint(float value);
    /// Energy := `value` (the server's "Energy"); HUD updated.
    void OverrideEnergy(float value);
    /// Shows the energy on the match HUD.
    void UpdateChargeRenderer();

    void EasyUpdate() override;
    void OnDestroy() override;
};

}  // namespace arena
