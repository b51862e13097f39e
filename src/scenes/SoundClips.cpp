#include "scenes/SoundClips.hpp"

#include <string>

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
    constexpr int kMaxMaps = 64;
    for (int i = 0; i < kMaxMaps; ++i) {
        if (engine::AudioClipPtr own = library->Music("battle:" + std::to_string(i))) {
            s.maps.resize(static_cast<size_t>(i) + 1);
            s.maps[static_cast<size_t>(i)] = std::move(own);
        }
    }
    s.effects = library->effects();
    return s;
}

}  // namespace arena
