#pragma once
// The sound service: menu and battle music on one looping source, effects, and the on/off switch.
#include <vector>

#include "platform/core/Audio.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// Effect indices of the authored clip list.
enum SoundEffect : int {
    kSoundLanding = 0,
    kSoundBlow1 = 1,
    kSoundBlow2 = 2,
    kSoundJump = 3,
    kSoundButton = 6,
};

/// The sound component of the registry object.
class SoundManager : public engine::Component {
public:
    /// The one source used for the looping music and the one-shots (set by the builder).
    engine::AudioSource* audioSourceLoop = nullptr;
    engine::AudioClipPtr menuSound;
    engine::AudioClipPtr battleSound;
    /// Each map's own battle music, by map index (null where a map has none: battleSound plays).
    std::vector<engine::AudioClipPtr> mapSounds;
    /// The authored effect list (at least seven clips).
    std::vector<engine::AudioClipPtr> audioClips;
    /// The switch.
    engine::GuardedBool SoundEnabled{true};

    /// Reads the switch and starts the loop when sound is on.
    void Initialize();
    /// Toggles the switch, saves it, and starts or stops the loop.
    void MuteSound();
    /// Plays effect `soundID` once (when on). An index outside the list is logged and ignored.
    void PlaySound(int soundID);
    /// Plays `clip` once (when on).
    void PlaySound(const engine::AudioClipPtr& clip);
    /// Plays the button-press effect (when on).
    void PlayButtonSound() { PlaySound(kSoundButton); }
    /// Switches the loop to the menu music (when on).
    void SetMenuSound() { SwitchLoop(menuSound); }
    /// Switches the loop to the battle music (when on).
    void SetBattleSound() { SwitchLoop(battleSound); }
    /// Switches the loop to the music of map `map` (when on), else to the battle music.
    void SetBattleSound(int map) {
        const bool own = map >= 0 && static_cast<size_t>(map) < mapSounds.size() && mapSounds[static_cast<size_t>(map)];
        SwitchLoop(own ? mapSounds[static_cast<size_t>(map)] : battleSound);
    }

private:
    void SwitchLoop(const engine::AudioClipPtr& clip);
};

}  // namespace arena
