#include "scenes/SoundClips.hpp"

#include "core/GameData.hpp"

namespace arena {

SoundClips LoadSoundClips(const GameData& /*data*/) {
    // Until the synthesiser is wired in, clips carry their names and no samples: the null output
    // records them by name and the game logic is the same.
    auto named = [](const char* n) {
        auto c = std::make_shared<engine::AudioClip>();
        c->name = n;
        return engine::AudioClipPtr(c);
    };
    SoundClips s;
    s.menu = named("menu");
    s.battle = named("battle");
    for (const char* n : {"landing", "blow1", "blow2", "jump", "charge", "hit", "button", "death"})
        s.effects.push_back(named(n));
    return s;
}

}  // namespace arena
