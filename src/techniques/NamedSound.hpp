#pragma once
// Sounds named by authored descriptors ("sound:tech/whoomp"), as technique and effect designs give
// them, played through the registry's sound service.
#include <functional>
#include <string_view>

#include "platform/core/Audio.hpp"

namespace arena {

/// Turns a sound descriptor into a clip; the audio layer installs one that synthesises the clip.
using SoundClipResolver = std::function<engine::AudioClipPtr(std::string_view descriptor)>;

/// Sets how this thread turns descriptors into clips (null: silent clips carrying the name).
/// Clips already made are forgotten.
void SetSoundClipResolver(SoundClipResolver resolver);
/// The clip of `descriptor`, made once per name and thread and then reused; null for an empty name.
engine::AudioClipPtr NamedSoundClip(std::string_view descriptor);
/// Plays `descriptor` once through the sound service of the registry (when there is one and sound
/// is on); an empty descriptor plays nothing.
void PlayNamedSound(std::string_view descriptor);

}  // namespace arena
