/*
 * Keeps one persisted on/off switch in front of a single audio source that carries both the
 * looping music and the one-shot effects. Initialize has to run before playback, since it replaces
 * the default switch value with the stored one. Later plays consult only the copy in memory.
 */
#include "core/SoundManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {
constexpr const char* kSoundEnabled = "soundEnabled";
}

void SoundManager::Initialize() {
    SoundEnabled = engine::GuardedPrefs::GetBool(kSoundEnabled, true);
    if (SoundEnabled && audioSourceLoop) audioSourceLoop->Play();
}

void SoundManager::MuteSound() {
    SoundEnabled = !SoundEnabled;
    engine::GuardedPrefs::SetBool(kSoundEnabled, SoundEnabled);
    // The switch is flipped and saved before this check, so the choice persists even with no
    // source.
    if (!audioSourceLoop) return;
    if (SoundEnabled)
        audioSourceLoop->Play();
    else
        audioSourceLoop->Stop();
}

void SoundManager::PlaySound(int soundID) {
    if (!SoundEnabled) return;
    // The authored list is trusted to hold the indices the game uses; a wrong index must still not
    // read past the list.
    if (soundID < 0 || static_cast<size_t>(soundID) >= audioClips.size()) {
        engine::Debug::LogWarning("no sound effect " + std::to_string(soundID));
        return;
    }
    // A null entry passes the range check and is silently skipped by the clip overload.
    PlaySound(audioClips[soundID]);
}

void SoundManager::PlaySound(const engine::AudioClipPtr& clip) {
    if (SoundEnabled && audioSourceLoop && clip) audioSourceLoop->PlayOneShot(clip);
}

void SoundManager::SwitchLoop(const engine::AudioClipPtr& clip) {
    if (!SoundEnabled || !audioSourceLoop) return;
    audioSourceLoop->Stop();
    audioSourceLoop->clip = clip;
    audioSourceLoop->Play();
}

}  // namespace arena
