#pragma once
// The older arena HUD: portrait, player-name label, action buttons and three sliders.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/prefs/Guarded.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The arena HUD (`ArenaComponents.hud`). Sliders are fill values 0 to 1, the label is a text
/// binding with a name and a colour, buttons are interactable flags the scene binds to its controls.
class HUD : public engine::Component {
public:
    /// Not read.
    engine::GuardedInt totalKillCount = 0;
    engine::GuardedInt inimigoCount = 0;
    engine::GuardedInt inimigoMax = 4;
    int recompensaExtra = 0;

    /// The player-name label: its text, its object's name and its text colour.
    TextBinding characterName;
    std::string characterNameObject;
    engine::Color characterNameColor = engine::Color::White();

    FlagBinding botaoTransformar{false};
    FlagBinding botaoDestransformar{false};
    FlagBinding botaoKiBlast{true};
    FlagBinding botaoDefesa{true};
    FlagBinding botaoBeast{false};

    /// Health slider, 0 to 1.
    float characterHP = 1.0f;
    /// Energy slider, 0 to 1.
    float characterKI = 0.0f;
    /// Stamina (soul-point) slider, 0 to 1.
    float characterST = 0.0f;

    /// The label's object takes the player's name and its text the colour; the label shows the name
    /// (escaped, since the player wrote it).
    void UpdateCharacterName(const std::string& name, engine::Color color);
    /// Portrait := the picture.
    void SetCharacterFace(const std::string& characterFaceSpr) { characterFace_ = characterFaceSpr; }
    /// The portrait shown.
    const std::string& CharacterFace() const { return characterFace_; }

    void AtivarBotaoTransformar(bool arg) { botaoTransformar.Set(arg); }
    void AtivarBotaoDestransformar(bool arg) { botaoDestransformar.Set(arg); }
    void AtivarBotaoKiBlast(bool arg) { botaoKiBlast.Set(arg); }
    void AtivarBotaoDefesa(bool arg) { botaoDefesa.Set(arg); }
    void AtivarBotaoBeast(bool arg) { botaoBeast.Set(arg); }

    /// HP := `value` (life 0 to 1).
    void AtualizarHP(float value);
    /// KI := `value` / 10.
    void AtualizarKI(float value);
    /// ST := `value` / 10.
    void AtualizarST(float value);
    /// ST := `valueST` / 10 and KI := `valueKI` / 10.
    void AtualizarKIeST(float valueST, float valueKI);

    void ResetarHP() { characterHP = 1.0f; }
    void ResetarKI() { characterKI = 0.0f; }
    void ResetarST() { characterST = 0.0f; }
    /// The transform and untransform buttons become non-interactable.
    void ResetBotoesTransformar();
    /// All four resets (run at death).
    void Resetar();

private:
    std::string characterFace_;
};

}  // namespace arena
