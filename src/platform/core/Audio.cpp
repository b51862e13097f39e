/*
 * Implements the recording output, which keeps a list of named voices instead of playing, and the
 * component that plays a clip through the engine's current output. A source remembers one voice
 * number, with 0 for no loop.
 */
#include "platform/core/Audio.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"

namespace engine {

LoopVoice NullAudioOutput::StartLoop(const AudioClipPtr& clip) {
    if (!clip) return 0;
    const LoopVoice id = nextVoice_++;
    voices_.push_back({id, clip->name});
    Record({AudioEvent::Kind::PlayLoop, clip->name, id});
    return id;
}

void NullAudioOutput::StopVoice(LoopVoice voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (voice == 0 || it == voices_.end()) return;
    // Recorded before the erase, because the event takes the clip's name from the entry.
    Record({AudioEvent::Kind::StopLoop, it->clip, voice});
    voices_.erase(it);
}

void NullAudioOutput::PlayLoop(const AudioClipPtr& clip) {
    StopVoice(mainVoice_);
    mainVoice_ = StartLoop(clip);
}

void NullAudioOutput::StopLoop() {
    StopVoice(mainVoice_);
    mainVoice_ = 0;
}

std::vector<std::string> NullAudioOutput::loopsPlaying() const {
    std::vector<std::string> out;
    for (const Voice& v : voices_) out.push_back(v.clip);
    return out;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!loop) {
        engine().audio().PlayOneShot(clip);
        return;
    }
    // Without this the old voice number would be overwritten and its loop could no longer be
    // stopped from here.
    Stop();
    voice_ = engine().audio().StartLoop(clip);
}

void AudioSource::Stop() {
    // Disabling and then destroying a source gets here twice; the second call finds 0.
    if (voice_ == 0) return;
    const LoopVoice v = voice_;
    voice_ = 0;
    engine().audio().StopVoice(v);
}

void AudioSource::PlayOneShot(const AudioClipPtr& c) {
    if (c) engine().audio().PlayOneShot(c);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
