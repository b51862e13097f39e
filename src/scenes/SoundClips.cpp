#include "scenes/SoundClips.hpp"

#include "core/GameData.hpp"
#include "platform/audio/AudioLibrary.hpp"

namespace arena {

SoundClips LoadSoundClips(const GameData& /*data*/) {
    SoundClips s;
    // The library is synthesised once per process (GameClient loads it with the rest of the data).
    std::shared_ptr<const engine::AudioLibrary> library = engine::AudioLibrary::Shared();
    if (!library) return s;
    s.menu = library->Music("menu");
    s.battle = library->Music("battle");
    s.effects = library->effects();
    return s;
}

}  // namespace arena
