#include "platform/core/Audio.hpp"

#include "platform/core/Engine.hpp"

namespace engine {

void AudioSource::Play() {
    if (!clip) return;
    engine().audio().PlayLoop(clip);
    playing_ = true;
}

void AudioSource::Stop() {
    if (!playing_) return;
    engine().audio().StopLoop();
    playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& c) {
    if (c) engine().audio().PlayOneShot(c);
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
