#pragma once
// The game's sound clips, synthesised from the authored descriptors.
#include <vector>

#include "platform/core/Audio.hpp"

namespace arena {

struct GameData;

/// Music and the effect list in the order the game's effect indices use.
struct SoundClips {
    engine::AudioClipPtr menu;
    engine::AudioClipPtr battle;
    /// The maps' own battle music ("battle:<map index>"), by index; null where there is none.
    std::vector<engine::AudioClipPtr> maps;
    std::vector<engine::AudioClipPtr> effects;
};

/// The clips of `data` (synthesised once per data set and shared by every client using it).
SoundClips LoadSoundClips(const GameData& data);

}  // namespace arena
