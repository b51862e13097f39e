/*
 * Carries one pooled effect object from free to showing and back. Configure marks it in use, its
 * user then places it and starts the display time, and Update frees it in the frame that wait
 * becomes due.
 */
#include "techniques/EffectConfiguration.hpp"

#include "techniques/EffectConfigurationUI.hpp"
#include "techniques/EffectData.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/NamedSound.hpp"

namespace arena {

void EffectConfiguration::Configure(const EffectProperty& property) {
    property_ = &property;
    if (_ui) _ui->Configure(property);
    if (effectObject) effectObject->SetActive(true);
    PlayNamedSound(property.SoundEffect());
    enable = true;
}

void EffectConfiguration::SetPosition(engine::Vector2 position, engine::Vector2 offset, float direction) {
    engine::Transform& t = effectTransform ? *effectTransform : transform();
    // The direction scales both components: position (5, 1) with offset (2, 1) and direction -1
    // gives (3, 0).
    t.SetPosition(position + offset * direction);
}

void EffectConfiguration::Disable() {
    enable = false;
    displayTime_.Stop();
    property_ = nullptr;
    if (effectObject) effectObject->SetActive(false);
}

void EffectConfiguration::Update() {
    if (displayTime_.Due()) Disable();
}

void EffectConfiguration::OnDestroy() {
    // Only a scene teardown destroys pooled objects; the pool must not hand this one out again.
    if (EffectPooling* pool = EffectPooling::instance) std::erase(pool->objectData, this);
}

}  // namespace arena
