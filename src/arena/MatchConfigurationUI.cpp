/*
 * Turns fighter values into bar fills, and a transformation offer into the button's icon and
 * state. UseAuthoredLook sets the bar defaults and the icon list that the other methods work from.
 */
#include "arena/MatchConfigurationUI.hpp"

#include <algorithm>
#include <cmath>

namespace arena {
namespace {
// Non-finite input gives an empty bar, since std::clamp would pass NaN on.
float Fill(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void MatchConfigurationUI::SetHeath(float value) { userHealth.fill = Fill(value); }

void MatchConfigurationUI::SetEnergy(float value) { userCharge.fill = Fill(value / 10.0f); }

void MatchConfigurationUI::SetSoulPoints(float value) { userSoulPoint.fill = Fill(value / 10.0f); }

void MatchConfigurationUI::ResetHUD() {
    for (HUDBar* bar : {&userHealth, &userCharge, &userSoulPoint}) bar->fill = bar->defaultValue;
}

void MatchConfigurationUI::UseAuthoredLook() {
    userHealth.defaultValue = 1.0f;
    userCharge.defaultValue = 0.0f;
    userSoulPoint.defaultValue = 0.0f;
    spriteAlternative = {{"icon:transform-up", Alternative::Alternative1}, {"icon:transform-down", Alternative::Alternative2}};
    // Has to follow the new defaults, as it copies them into the fills.
    ResetHUD();
}

void MatchConfigurationUI::ConfigureTransformationButton(Alternative alternative) {
    offer_ = alternative;
    const SpriteAlternative* entry = GetAlternative(alternative);
    image_transformatioButton = entry ? entry->icon : std::string();
    // The offer alone decides this, so an offer without an icon entry still gives a usable button.
    transformationButton.Set(alternative != Alternative::Default);
}

// The result points into spriteAlternative and must not be kept once that list is replaced or
// resized.
const SpriteAlternative* MatchConfigurationUI::GetAlternative(Alternative type) const {
    for (const auto& s : spriteAlternative)
        if (s.alternative == type) return &s;
    return nullptr;
}

}  // namespace arena
