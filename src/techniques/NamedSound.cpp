/*
 * Plays sounds by descriptor and keeps the clips in a cache of its own for each thread.
 * PlayNamedSound checks the sound service first, so no clip is made while sound is off.
 */
#include "techniques/NamedSound.hpp"

#include <map>
#include <string>

#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"

namespace arena {
namespace {

struct ClipCache {
    SoundClipResolver resolver;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, engine::AudioClipPtr, std::less<>> clips;
};

ClipCache& Cache() {
    static thread_local ClipCache cache;
    return cache;
}

// A bounded cache: descriptors come from authored data, so a run names only a few dozen sounds.
constexpr size_t kMaxCachedClips = 1024;

}  // namespace

void SetSoundClipResolver(SoundClipResolver resolver) {
    ClipCache& c = Cache();
    c.resolver = std::move(resolver);
    // Otherwise names already cached would go on returning the former resolver's clips.
    c.clips.clear();
}

engine::AudioClipPtr NamedSoundClip(std::string_view descriptor) {
    if (descriptor.empty()) return nullptr;
    ClipCache& c = Cache();
    if (auto it = c.clips.find(descriptor); it != c.clips.end()) return it->second;
    engine::AudioClipPtr clip;
    if (c.resolver) {
        clip = c.resolver(descriptor);
    } else {
        auto named = std::make_shared<engine::AudioClip>();
        named->name.assign(descriptor);
        clip = std::move(named);
    }
    // A null clip from the resolver is stored too, so that name is not resolved again until the
    // resolver is replaced. Once 1024 names are held, a new one still gets its clip, but it is
    // made afresh on each request.
    if (c.clips.size() < kMaxCachedClips) c.clips.emplace(std::string(descriptor), clip);
    return clip;
}

void PlayNamedSound(std::string_view descriptor) {
    if (descriptor.empty()) return;
    StaticComponents* statics = StaticComponents::instance;
    if (!statics || !statics->soundManager || !statics->soundManager->SoundEnabled) return;
    if (engine::AudioClipPtr clip = NamedSoundClip(descriptor)) statics->soundManager->PlaySound(clip);
}

}  // namespace arena
