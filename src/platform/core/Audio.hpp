#pragma once
// Sound: clips, the output device interface, a recording null output and the audio source component.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace engine {

/// A sound clip: mono float samples synthesised at load (or empty for a silent placeholder).
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;
    /// Length in seconds.
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// One thing the audio output was asked to do (kept by the null output for tests).
struct AudioEvent {
    enum class Kind { PlayLoop, StopLoop, PlayOneShot };
    Kind kind;
    std::string clip;
};

/// The sound device: one looping voice and any number of one-shots.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts (or restarts) the looping voice with `clip`.
    virtual void PlayLoop(const AudioClipPtr& clip) = 0;
    /// Stops the looping voice.
    virtual void StopLoop() = 0;
    /// Plays `clip` once over whatever is playing.
    virtual void PlayOneShot(const AudioClipPtr& clip) = 0;
};

/// An output that plays nothing and records what it was asked to play.
class NullAudioOutput : public AudioOutput {
public:
    void PlayLoop(const AudioClipPtr& clip) override { Record(AudioEvent::Kind::PlayLoop, clip); }
    void StopLoop() override { events_.push_back({AudioEvent::Kind::StopLoop, {}}); }
    void PlayOneShot(const AudioClipPtr& clip) override { Record(AudioEvent::Kind::PlayOneShot, clip); }
    /// Everything asked so far.
    const std::vector<AudioEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    void Record(AudioEvent::Kind k, const AudioClipPtr& clip) {
        if (events_.size() > 100000) events_.erase(events_.begin(), events_.begin() + 50000);
        events_.push_back({k, clip ? clip->name : std::string()});
    }
    std::vector<AudioEvent> events_;
};

/// A component that plays a clip through the engine's audio output.
class AudioSource : public Component {
public:
    /// The clip played by Play().
    AudioClipPtr clip;
    /// Whether Play() loops the clip.
    bool loop = true;

    /// Starts the clip on the looping voice.
    void Play();
    /// Stops it.
    void Stop();
    /// Plays `c` once over the loop.
    void PlayOneShot(const AudioClipPtr& c);
    /// True between Play() and Stop().
    bool isPlaying() const { return playing_; }

    void OnDisable() override;

private:
    bool playing_ = false;
};

}  // namespace engine
