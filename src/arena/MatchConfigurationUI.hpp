#pragma once
// The match HUD: health, energy and soul-point bars and the transformation button.
#include "fighter/Alternative.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// One bar of the match HUD: a fill from 0 to 1 and the value it returns to on a reset.
struct HUDBar {
    float fill = 1.0f;
    float defaultValue = 1.0f;
};

/// The match HUD (`ArenaComponents.MatchUI`). This holds the bar fills and the button's offer that
/// the fighter sets; the pictures, the alternative icons and the button itself are completed by the
/// HUD's own layer.
class MatchConfigurationUI : public engine::Component {
public:
    HUDBar userHealth;
    HUDBar userCharge;
    HUDBar userSoulPoint;

    /// Health bar fill := `value` (life 0 to 1).
    void SetHeath(float value);
    /// Energy bar fill := `value` / 10.
    void SetEnergy(float value);
    /// Soul-point bar fill := `value` / 10.
    void SetSoulPoints(float value);
    /// Every bar back to its default value.
    void ResetHUD();
    /// Shows what the transformation button offers; interactable unless `Default`.
    void ConfigureTransformationButton(Alternative alternative);

    /// The offer shown on the transformation button.
    Alternative TransformationOffer() const { return offer_; }
    /// True when the transformation button can be pressed.
    bool TransformationInteractable() const { return offer_ != Alternative::Default; }

private:
    Alternative offer_ = Alternative::Default;
};

}  // namespace arena
