/*
 * Connects the menu scene's sound button to the persistent sound service: a press flips the switch
 * there first, then both icons are redrawn from its new state. Without a service the disabled icon
 * shows.
 */
#include "core/SceneRegistries.hpp"

#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"

namespace arena {

SoundManager* GameComponents::SoundManagerAcess() const {
    return StaticComponents::instance ? StaticComponents::instance->soundManager : nullptr;
}

void GameComponents::EnableSound() {
    if (SoundManager* s = SoundManagerAcess()) s->MuteSound();
    ShowSoundIcon();
}

void GameComponents::ShowSoundIcon() {
    SoundManager* s = SoundManagerAcess();
    bool on = s && s->SoundEnabled;
    if (soundEnableIcon) soundEnableIcon->SetActive(on);
    if (soundDisabledIcon) soundDisabledIcon->SetActive(!on);
}

}  // namespace arena
