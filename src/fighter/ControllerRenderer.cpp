#include "fighter/ControllerRenderer.hpp"

namespace arena {

void ControllerRenderer::Configure(const std::string& userName, int privilegies, int layer, int nicknameColor,
                                   int apiRanking, int scoreIndex) {
    namePlate_ = {userName, privilegies, layer, nicknameColor, apiRanking, scoreIndex};
    UpdateScore(scoreIndex);
}

void ControllerRenderer::EnableAuraObject(bool on) {
    if (auraObject) auraObject->SetActive(on);
}

void ControllerRenderer::EnableSparkObject(bool on) {
    if (sparkObject) sparkObject->SetActive(on);
}

void ControllerRenderer::ConfigureAura(float factor) {
    if (auraObject) auraObject->transform().SetLocalScale({factor, factor});
}

float ControllerRenderer::AuraScale() const { return auraObject ? auraObject->transform().localScale().x : 1.0f; }

}  // namespace arena
