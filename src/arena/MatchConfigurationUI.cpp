#include "arena/MatchConfigurationUI.hpp"

#include <algorithm>
#include <cmath>

namespace arena {
namespace {
float Fill(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void MatchConfigurationUI::SetHeath(float value) { userHealth.fill = Fill(value); }

void MatchConfigurationUI::SetEnergy(float value) { userCharge.fill = Fill(value / 10.0f); }

void MatchConfigurationUI::SetSoulPoints(float value) { userSoulPoint.fill = Fill(value / 10.0f); }

void MatchConfigurationUI::ResetHUD() {
    for (HUDBar* bar : {&userHealth, &userCharge, &userSoulPoint}) bar->fill = bar->defaultValue;
}

void MatchConfigurationUI::ConfigureTransformationButton(Alternative alternative) { offer_ = alternative; }

}  // namespace arena
