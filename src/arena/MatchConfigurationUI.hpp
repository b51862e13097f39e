#pragma once
// The match HUD: health, energy and soul-point bars and the transformation button.
#include <string>
#include <vector>

#include "arena/Alternative.hpp"
#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// One bar of the match HUD: a fill from 0 to 1 and the value it returns to on a reset.
struct HUDBar {
    float fill = 1.0f;
    float defaultValue = 1.0f;
};

/// The icon the transformation button shows for one offer (authored).
struct SpriteAlternative {
    std::string icon;
    Alternative alternative = Alternative::Default;
};

/// The match HUD (`ArenaComponents.MatchUI`). Bars are fill values, pictures are art names and the
/// transformation button is an interactable flag that the scene binds to its controls.
class MatchConfigurationUI : public engine::Component {
public:
    /// The local fighter's portrait.
    std::string image_characterFace;
    HUDBar userHealth;
    HUDBar userCharge;
    HUDBar userSoulPoint;
    /// Icons of the offers (authored).
    std::vector<SpriteAlternative> spriteAlternative;
    /// The icon the transformation button shows ("" for none).
    std::string image_transformatioButton;
    /// The transformation button can be pressed.
    FlagBinding transformationButton{false};

    /// Health bar fill := `value` (life 0 to 1).
    void SetHeath(float value);
    /// Energy bar fill := `value` / 10.
    void SetEnergy(float value);
    /// Soul-point bar fill := `value` / 10.
    void SetSoulPoints(float value);
    /// Every bar back to its default value.
    void ResetHUD();
    /// The button shows the icon of the first entry for `alternative` (none when absent) and is
    /// interactable exactly when `alternative` is not `Default`.
    void ConfigureTransformationButton(Alternative alternative);
    /// The first entry for `type`, or null.
    const SpriteAlternative* GetAlternative(Alternative type) const;

    /// The authored look of the game's match HUD: health starts full, energy and soul points
    /// empty (as a new fighter has them), and the button shows an up or a down arrow.
    void UseAuthoredLook();

    /// The offer shown on the transformation button.
    Alternative TransformationOffer() const { return offer_; }
    /// True when the transformation button can be pressed.
    bool TransformationInteractable() const { return transformationButton.Get(); }

private:
    Alternative offer_ = Alternative::Default;
};

}  // namespace arena
