#include "platform/audio/SdlAudioOutput.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace engine {
namespace {
constexpr int kLoopChannel = 0;
constexpr size_t kMaxCached = 256;
constexpr size_t kMaxEvents = 1000;
std::atomic<bool> g_deviceTaken{false};
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string* error) {
    bool expected = false;
    if (!g_deviceTaken.compare_exchange_strong(expected, true)) {
        if (error) *error = "the sound device is in use by another engine";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        g_deviceTaken = false;
        return nullptr;
    }
    // Ask for exactly this format: SDL converts for the hardware.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceTaken = false;
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    Uint16 format = 0;
    Mix_QuerySpec(&out->rate_, &format, &out->channels_);
    Mix_AllocateChannels(1 + kOneShotVoices);
    Mix_ReserveChannels(1);  // channel 0 never takes one-shots
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : cache_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClipPtr& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return nullptr;
    if (auto it = cache_.find(clip.get()); it != cache_.end()) return it->second.chunk;
    if (cache_.size() >= kMaxCached) {
        // Forget clips that no voice is playing.
        for (auto it = cache_.begin(); it != cache_.end();) {
            bool busy = false;
            for (int ch = 0; ch <= kOneShotVoices && !busy; ++ch)
                busy = Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk;
            if (busy) {
                ++it;
                continue;
            }
            Mix_FreeChunk(it->second.chunk);
            it = cache_.erase(it);
        }
    }
    Converted c;
    c.clip = clip;
    // Linear resampling from the clip's rate to the device's, duplicated on every channel.
    const double step = static_cast<double>(clip->sampleRate) / rate_;
    const size_t frames = static_cast<size_t>(std::floor((clip->samples.size() - 1) / step)) + 1;
    c.pcm.resize(frames * static_cast<size_t>(channels_));
    for (size_t f = 0; f < frames; ++f) {
        double pos = f * step;
        size_t i = static_cast<size_t>(pos);
        float frac = static_cast<float>(pos - static_cast<double>(i));
        float a = clip->samples[std::min(i, clip->samples.size() - 1)];
        float b = clip->samples[std::min(i + 1, clip->samples.size() - 1)];
        float v = std::clamp(a + (b - a) * frac, -1.0f, 1.0f);
        int16_t s = static_cast<int16_t>(std::lround(v * 32767.0f));
        for (int ch = 0; ch < channels_; ++ch) c.pcm[f * static_cast<size_t>(channels_) + ch] = s;
    }
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
    if (!c.chunk) {
        Debug::LogWarning(std::string("cannot prepare sound ") + clip->name + ": " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    cache_.emplace(clip.get(), std::move(c));
    return chunk;
}

void SdlAudioOutput::Record(AudioEvent::Kind kind, const AudioClipPtr& clip) {
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back({kind, clip ? clip->name : std::string()});
}

void SdlAudioOutput::PlayLoop(const AudioClipPtr& clip) {
    Record(AudioEvent::Kind::PlayLoop, clip);
    Mix_Chunk* chunk = ChunkFor(clip);
    Mix_HaltChannel(kLoopChannel);
    if (chunk) Mix_PlayChannel(kLoopChannel, chunk, -1);
}

void SdlAudioOutput::StopLoop() {
    Record(AudioEvent::Kind::StopLoop, nullptr);
    Mix_HaltChannel(kLoopChannel);
}

void SdlAudioOutput::PlayOneShot(const AudioClipPtr& clip) {
    Record(AudioEvent::Kind::PlayOneShot, clip);
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    if (Mix_PlayChannel(-1, chunk, 0) < 0) {
        // Every voice busy: cut the oldest one-shot.
        int oldest = Mix_GroupOldest(-1);
        if (oldest > kLoopChannel) {
            Mix_HaltChannel(oldest);
            Mix_PlayChannel(oldest, chunk, 0);
        }
    }
}

bool SdlAudioOutput::loopPlaying() const {
    return Mix_Playing(kLoopChannel) != 0;
}

int SdlAudioOutput::oneShotsPlaying() const {
    int n = 0;
    for (int ch = 1; ch <= kOneShotVoices; ++ch) n += Mix_Playing(ch) ? 1 : 0;
    return n;
}

bool InstallAudio(Engine& engine) {
    std::string error;
    auto out = SdlAudioOutput::Open(&error);
    if (!out) {
        Debug::LogWarning("no sound device (" + error + "): playing silently");
        return false;
    }
    engine.SetAudioOutput(std::move(out));
    return true;
}

}  // namespace engine
