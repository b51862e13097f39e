#pragma once
// The older arena HUD: portrait, sliders and transformation buttons.
#include <string>

#include "platform/core/Component.hpp"

namespace arena {

/// The arena HUD (`ArenaComponents.hud`). This holds the portrait and slider values the fighter
/// sets; the labels, buttons and pictures are completed by the HUD's own layer.
class HUD : public engine::Component {
public:
    /// Health slider, 0 to 1.
    float characterHP = 1.0f;
    /// Energy slider, 0 to 1.
    float characterKI = 0.0f;
    /// Stamina slider, 0 to 1.
    float characterST = 0.0f;
    /// The transform and untransform buttons can be pressed.
    bool transformInteractable = false;
    bool untransformInteractable = false;

    /// Portrait := the picture.
    void SetCharacterFace(const std::string& characterFaceSpr) { characterFace_ = characterFaceSpr; }
    /// The portrait shown.
    const std::string& CharacterFace() const { return characterFace_; }

    void ResetarHP() { characterHP = 1.0f; }
    void ResetarKI() { characterKI = 0.0f; }
    void ResetarST() { characterST = 0.0f; }
    void ResetBotoesTransformar() { transformInteractable = untransformInteractable = false; }
    /// All four resets (run at death).
    void Resetar() {
        ResetarHP();
        ResetarKI();
        ResetarST();
        ResetBotoesTransformar();
    }

private:
    std::string characterFace_;
};

}  // namespace arena
