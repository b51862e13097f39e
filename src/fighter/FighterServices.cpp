/*
 * Reaches shared services through two registry singletons: StaticComponents for sound,
 * ArenaComponents for the match. The instance is read afresh at every call and nothing is cached,
 * so a lookup follows whichever registry is current. A missing registry gives null, or silence in
 * the case of PlayEffect.
 */
#include "fighter/FighterServices.hpp"

#include "core/SceneRegistries.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"

namespace arena {

void FighterServices::PlayEffect(int index) {
    if (StaticComponents* s = StaticComponents::instance)
        if (s->soundManager) s->soundManager->PlaySound(index);
}

MatchConfigurationUI* FighterServices::MatchUI() {
    return ArenaComponents::instance ? ArenaComponents::instance->MatchUI : nullptr;
}

arena::HUD* FighterServices::Hud() { return ArenaComponents::instance ? ArenaComponents::instance->hud : nullptr; }

arena::ArenaConfig* FighterServices::Arena() {
    return ArenaComponents::instance ? ArenaComponents::instance->arenaConfig : nullptr;
}

arena::PlayerCamera* FighterServices::Camera() {
    return ArenaComponents::instance ? ArenaComponents::instance->playerCamera : nullptr;
}

arena::ControllerUpdate* FighterServices::ArenaUpdate() {
    return ArenaComponents::instance ? ArenaComponents::instance->Update : nullptr;
}

}  // namespace arena
