/*
 * Scales and clamps the fighter's values into slider fills and escapes the player's name for its
 * label.
 */
#include "arena/HUD.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/RichText.hpp"

namespace arena {
namespace {
// std::clamp would let NaN through, so non-finite values are turned into 0 first; even infinity
// empties the slider.
float Slider(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void HUD::UpdateCharacterName(const std::string& name, engine::Color color) {
    characterNameObject = name;
    characterNameColor = color;
    characterName.Set(engine::EscapeRichText(name));
}

void HUD::AtualizarHP(float value) { characterHP = Slider(value); }

// Energy of 7.5 fills 0.75 of the slider, and 12 is held at 1.
void HUD::AtualizarKI(float value) { characterKI = Slider(value / 10.0f); }

void HUD::AtualizarST(float value) { characterST = Slider(value / 10.0f); }

void HUD::AtualizarKIeST(float valueST, float valueKI) {
    AtualizarST(valueST);
    AtualizarKI(valueKI);
}

void HUD::ResetBotoesTransformar() {
    botaoTransformar.Set(false);
    botaoDestransformar.Set(false);
}

void HUD::Resetar() {
    ResetarHP();
    ResetarKI();
    ResetarST();
    ResetBotoesTransformar();
}

}  // namespace arena
