#include "techniques/EffectConfigurationUI.hpp"

#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "techniques/EffectData.hpp"

namespace arena {

void EffectConfigurationUI::Configure(const EffectProperty& property) {
    // A reused object often shows the same design again: unchanged names are not set again.
    if (spriteRenderer && spriteRenderer->sprite() != property.Icon())
        spriteRenderer->SetSprite(property.Icon());
    if (!animator) return;
    if (animator->controllerName() != property.Animation()) animator->SetController(property.Animation());
    // A reused object keeps the state it ended in; every showing starts the animation over.
    if (const auto& controller = animator->controller()) {
        const int state = controller->defaultState;
        if (state >= 0 && static_cast<size_t>(state) < controller->states.size())
            animator->Play(controller->states[static_cast<size_t>(state)].name);
    }
}

}  // namespace arena
