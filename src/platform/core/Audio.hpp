#pragma once
// Sound: clips, the output device interface, a recording null output and the audio source component.
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace engine {

/// A sound clip: mono float samples, made whole or synthesised on first use (or empty for a silent
/// placeholder).
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    /// The samples of a clip made whole; a clip with `synthesise` fills them on first use.
    mutable std::vector<float> samples;
    /// Makes the samples when they are first needed (null: `samples` is already the clip): a
    /// program that never plays a sound (headless, tests) never pays for synthesising it.
    std::function<std::vector<float>()> synthesise;

    /// The samples, synthesised on the first call (safe from any thread; later calls share them).
    const std::vector<float>& Samples() const {
        if (synthesise) std::call_once(synthesisOnce, [this] { samples = synthesise(); });
        return samples;
    }
    /// Length in seconds (synthesises a lazy clip).
    float length() const { return sampleRate > 0 ? static_cast<float>(Samples().size()) / sampleRate : 0.0f; }

    /// Guards the one synthesis (part of the clip only so that clips stay simple aggregates).
    mutable std::once_flag synthesisOnce;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// Names one looping voice of an output; 0 is no voice.
using LoopVoice = uint32_t;

/// One thing the audio output was asked to do (kept by the null output for tests).
struct AudioEvent {
    enum class Kind { PlayLoop, StopLoop, PlayOneShot };
    Kind kind;
    std::string clip;
    /// The looping voice started or stopped (0 for a one-shot).
    LoopVoice voice = 0;
};

/// The sound device: looping voices, each started and stopped on its own, and one-shots.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts `clip` looping on a voice of its own, alongside the others; 0 when none is free.
    /// (Outputs with a single voice get it on that voice.)
    virtual LoopVoice StartLoop(const AudioClipPtr& clip) {
        PlayLoop(clip);
        return clip ? 1 : 0;
    }
    /// Stops one looping voice (an unknown or stopped one is ignored).
    virtual void StopVoice(LoopVoice voice) {
        if (voice != 0) StopLoop();
    }
    /// Starts (or restarts) the output's main looping voice with `clip`.
    virtual void PlayLoop(const AudioClipPtr& clip) = 0;
    /// Stops the main looping voice.
    virtual void StopLoop() = 0;
    /// Plays `clip` once over whatever is playing.
    virtual void PlayOneShot(const AudioClipPtr& clip) = 0;
    /// Loudness of the main looping voice (the music) and of everything else, each 0..1.
    virtual void SetVolumes(float music, float effects) {
        music_ = Clamp01(music);
        effects_ = Clamp01(effects);
    }
    float musicVolume() const { return music_; }
    float effectsVolume() const { return effects_; }

protected:
    static float Clamp01(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }  // NaN reads as 0
    float music_ = 1.0f, effects_ = 1.0f;
};

/// An output that plays nothing and records what it was asked to play: the newest events only
/// (at most kMaxEvents), so a long headless run or many bots in one process stay small.
class NullAudioOutput : public AudioOutput {
public:
    static constexpr std::size_t kMaxEvents = 4096;

    LoopVoice StartLoop(const AudioClipPtr& clip) override;
    void StopVoice(LoopVoice voice) override;
    void PlayLoop(const AudioClipPtr& clip) override;
    void StopLoop() override;
    void PlayOneShot(const AudioClipPtr& clip) override { Record({AudioEvent::Kind::PlayOneShot, Name(clip)}); }
    /// Everything asked so far.
    const std::vector<AudioEvent>& events() const { return events_; }
    /// The clips looping now, oldest first.
    std::vector<std::string> loopsPlaying() const;
    /// Forgets the events (the voices keep playing).
    void Clear() { events_.clear(); }

private:
    static std::string Name(const AudioClipPtr& clip) { return clip ? clip->name : std::string(); }
    void Record(AudioEvent e) {
        if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
        events_.push_back(std::move(e));
    }
    struct Voice {
        LoopVoice id;
        std::string clip;
    };
    std::vector<AudioEvent> events_;
    std::vector<Voice> voices_;
    LoopVoice nextVoice_ = 1;
    LoopVoice mainVoice_ = 0;
};

/// A component that plays a clip through the engine's audio output.
class AudioSource : public Component {
public:
    /// The clip played by Play().
    AudioClipPtr clip;
    /// Whether Play() loops the clip (on a voice of this source's own) or plays it once.
    bool loop = true;

    /// Looping: starts the clip on this source's voice (restarting it); otherwise plays it once.
    void Play();
    /// Stops this source's loop.
    void Stop();
    /// Plays `c` once over the loop.
    void PlayOneShot(const AudioClipPtr& c);
    /// True while this source's loop plays (between Play() and Stop(), disabling or destruction).
    bool isPlaying() const { return voice_ != 0; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    LoopVoice voice_ = 0;
};

}  // namespace engine
