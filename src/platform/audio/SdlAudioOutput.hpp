#pragma once
// The sound device through SDL_mixer: looping voices (music, aura) and one-shot voices for effects.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Audio.hpp"

struct Mix_Chunk;

namespace engine {

class Engine;

/// Plays clips on the SDL_mixer device. The first kLoopVoices channels are looping voices, each
/// started and stopped on its own (a new loop finds none free when all are taken); the others play
/// one-shots (the oldest is cut when all are busy). PlayLoop / StopLoop use one voice of the loops.
/// Clips are converted to the device's format once and kept.
/// Only one output can own the device at a time in a process.
class SdlAudioOutput : public AudioOutput {
public:
    /// Opens the device; null (with the reason in `error`) when there is none or it is taken.
    static std::unique_ptr<SdlAudioOutput> Open(std::string* error = nullptr);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    LoopVoice StartLoop(const AudioClipPtr& clip) override;
    void StopVoice(LoopVoice voice) override;
    void PlayLoop(const AudioClipPtr& clip) override;
    void StopLoop() override;
    void PlayOneShot(const AudioClipPtr& clip) override;
    void SetVolumes(float music, float effects) override;

    /// True while the main looping voice (PlayLoop) plays.
    bool loopPlaying() const;
    /// True while that looping voice plays.
    bool voicePlaying(LoopVoice voice) const;
    /// Number of looping voices playing now.
    int loopsPlaying() const;
    /// Number of one-shot voices playing now.
    int oneShotsPlaying() const;
    /// Device sample rate.
    int deviceRate() const { return rate_; }
    /// What it was asked to play (the newest entries), for diagnostics and tests.
    const std::vector<AudioEvent>& events() const { return events_; }

    /// Voices for loops.
    static constexpr int kLoopVoices = 4;
    /// Voices for one-shots.
    static constexpr int kOneShotVoices = 15;

private:
    SdlAudioOutput() = default;
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    void Record(AudioEvent::Kind kind, const AudioClipPtr& clip, LoopVoice voice = 0);
    // The channel of a looping voice, or -1.
    int ChannelOf(LoopVoice voice) const;
    // Sets each channel's volume: the music's channel to the music volume, the others to effects.
    void ApplyVolumes();
    struct Converted {
        AudioClipPtr clip;  // keeps the clip (and so its address) alive while cached
        std::vector<int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<const AudioClip*, Converted> cache_;
    // Synthesises the shared library's clips ahead of their first use (stopped and joined at close).
    std::thread warmUp_;
    std::atomic<bool> stopWarmUp_{false};
    std::vector<AudioEvent> events_;
    LoopVoice loops_[kLoopVoices] = {};  // the voice on each loop channel (0: free)
    LoopVoice nextVoice_ = 1;
    LoopVoice mainVoice_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
};

/// Opens the sound device for `engine` (SDL_mixer; SDL_AUDIODRIVER=dummy plays silently). When no
/// device opens, the engine keeps its null output and false is returned.
bool InstallAudio(Engine& engine);

}  // namespace engine
