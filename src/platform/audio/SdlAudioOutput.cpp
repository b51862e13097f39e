/*
 * Plays clips through SDL_mixer, with the lower channels kept for loops and the rest for
 * one-shots. A clip passes through ChunkFor, which converts it to the device's format and caches
 * the result, and then goes to a channel. Loops are known to callers by voice numbers that
 * `loops_` maps to channels; one of them, the main voice, follows the music volume and the other
 * channels follow the effects volume. Open claims the device for the whole process and the
 * destructor gives it back.
 */
#include "platform/audio/SdlAudioOutput.hpp"

#include "platform/audio/AudioLibrary.hpp"

#include <SDL.h>

#include "platform/sdl/SdlLibrary.hpp"
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace engine {
namespace {
// Reaching this size triggers a clean-up in ChunkFor; chunks still playing survive it.
constexpr size_t kMaxCached = 256;
constexpr int kOneShotGroup = 1;  // the channels of the one-shots
constexpr size_t kMaxEvents = 1000;
// Set by Open and cleared on its failure paths and in the destructor. A new early return in Open
// must clear it too, or no later Open can succeed.
std::atomic<bool> g_deviceTaken{false};
}  // namespace

// Each failing step undoes the ones before it in reverse order, then returns null with the reason
// in `error` if that was given.
std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string* error) {
    bool expected = false;
    if (!g_deviceTaken.compare_exchange_strong(expected, true)) {
        if (error) *error = "the sound device is in use by another engine";
        return nullptr;
    }
    if (!sdl::LoadMixer(error)) {
        g_deviceTaken = false;
        return nullptr;
    }
    if (sdl::Core().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = sdl::Core().SDL_GetError();
        g_deviceTaken = false;
        return nullptr;
    }
    // Ask for exactly this format: SDL converts for the hardware.
    if (sdl::Mixer().Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = sdl::Core().SDL_GetError();
        sdl::Core().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceTaken = false;
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    // Sounds are synthesised on first use; with a device to play them on, make them now, off the
    // main thread, so that the first blow or menu does not wait for its sound.
    if (std::shared_ptr<const AudioLibrary> library = AudioLibrary::Shared())
        out->warmUp_ = std::thread([library, stop = &out->stopWarmUp_] {
            // The thread holds its own reference to the library, but `stop` points into the output
            // object, so the destructor must join before that member goes away. The flag is read
            // between clips, so closing may wait for one clip to finish.
            for (const AudioClipPtr& clip : library->AllClips()) {
                if (stop->load()) return;
                clip->Samples();
            }
        });
    Uint16 format = 0;
    // ChunkFor converts to the rate and channel count reported here, so this must run before the
    // first sound is played.
    sdl::Mixer().Mix_QuerySpec(&out->rate_, &format, &out->channels_);
    sdl::Mixer().Mix_AllocateChannels(kLoopVoices + kOneShotVoices);
    sdl::Mixer().Mix_ReserveChannels(kLoopVoices);  // the loop channels never take one-shots
    sdl::Mixer().Mix_GroupChannels(kLoopVoices, kLoopVoices + kOneShotVoices - 1, kOneShotGroup);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // The order matters: the thread is joined first, channels are halted before their chunks are
    // freed, and the device is released for another Open only after it has been closed.
    stopWarmUp_ = true;
    if (warmUp_.joinable()) warmUp_.join();
    sdl::Mixer().Mix_HaltChannel(-1);
    for (auto& [clip, c] : cache_)
        if (c.chunk) sdl::Mixer().Mix_FreeChunk(c.chunk);
    sdl::Mixer().Mix_CloseAudio();
    sdl::Core().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
}

// Gives the playable form of a clip, or null for a missing or silent one. Samples() runs first
// because it makes the samples that the code below reads directly. The cache is keyed by address,
// and each entry keeps its clip alive so that the address cannot pass to a different clip.
Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClipPtr& clip) {
    if (!clip || clip->Samples().empty() || clip->sampleRate <= 0) return nullptr;
    if (auto it = cache_.find(clip.get()); it != cache_.end()) return it->second.chunk;
    if (cache_.size() >= kMaxCached) {
        // Forget clips that no voice is playing.
        for (auto it = cache_.begin(); it != cache_.end();) {
            bool busy = false;
            // Mix_GetChunk still names the last chunk after a channel has finished, so Mix_Playing
            // is needed to tell whether it is in use.
            for (int ch = 0; ch < kLoopVoices + kOneShotVoices && !busy; ++ch)
                busy = sdl::Mixer().Mix_Playing(ch) && sdl::Mixer().Mix_GetChunk(ch) == it->second.chunk;
            if (busy) {
                ++it;
                continue;
            }
            sdl::Mixer().Mix_FreeChunk(it->second.chunk);
            it = cache_.erase(it);
        }
    }
    Converted c;
    c.clip = clip;
    // Linear resampling from the clip's rate to the device's, duplicated on every channel.
    const double step = static_cast<double>(clip->sampleRate) / rate_;
    // Going from 22050 to 44100 Hz the step is 0.5, so 100 samples give floor(99 / 0.5) + 1 = 199
    // frames. Frame 1 lies halfway between samples 0 and 1, and frame 198 falls on the last
    // sample. The empty check above keeps `size() - 1` from wrapping around.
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
    // The chunk refers to this buffer without copying it, so the PCM data must live as long as the
    // chunk does.
    c.chunk = sdl::Mixer().Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()),
                                static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
    if (!c.chunk) {
        Debug::LogWarning(std::string("cannot prepare sound ") + clip->name + ": " + sdl::Core().SDL_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    cache_.emplace(clip.get(), std::move(c));
    return chunk;
}

void SdlAudioOutput::Record(AudioEvent::Kind kind, const AudioClipPtr& clip, LoopVoice voice) {
    // Drops the oldest 500 events at once when the log is full, instead of shifting it on each new
    // event.
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back({kind, clip ? clip->name : std::string(), voice});
}

int SdlAudioOutput::ChannelOf(LoopVoice voice) const {
    // Free channels also hold 0, so without this test "no voice" would match the first free
    // channel.
    if (voice == 0) return -1;
    for (int ch = 0; ch < kLoopVoices; ++ch)
        if (loops_[ch] == voice) return ch;
    return -1;
}

// Takes the first free loop channel and returns 0 if there is no clip or no channel. Voice numbers
// count upwards and are not tied to channels, so an old number does not stop a newer loop on the
// same channel.
LoopVoice SdlAudioOutput::StartLoop(const AudioClipPtr& clip) {
    if (!clip) return 0;
    int channel = -1;
    for (int ch = 0; ch < kLoopVoices && channel < 0; ++ch)
        if (loops_[ch] == 0) channel = ch;
    if (channel < 0) {
        Debug::LogWarning("every looping voice is taken: " + clip->name + " does not play");
        return 0;
    }
    const LoopVoice voice = nextVoice_++;
    Record(AudioEvent::Kind::PlayLoop, clip, voice);
    loops_[channel] = voice;
    // A silent clip holds its voice without playing.
    if (Mix_Chunk* chunk = ChunkFor(clip)) sdl::Mixer().Mix_PlayChannel(channel, chunk, -1);
    // The new voice is not yet the main one here, so it gets the effects volume; PlayLoop applies
    // the volumes again once `mainVoice_` is set.
    ApplyVolumes();
    return voice;
}

void SdlAudioOutput::StopVoice(LoopVoice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Record(AudioEvent::Kind::StopLoop, nullptr, voice);
    sdl::Mixer().Mix_HaltChannel(channel);
    loops_[channel] = 0;
}

// Stopping first frees a channel for the new loop. A null clip therefore just ends the music and
// leaves the main voice at 0.
void SdlAudioOutput::PlayLoop(const AudioClipPtr& clip) {
    StopVoice(mainVoice_);
    mainVoice_ = StartLoop(clip);
    ApplyVolumes();
}

void SdlAudioOutput::SetVolumes(float music, float effects) {
    AudioOutput::SetVolumes(music, effects);
    ApplyVolumes();
}

// Volumes go by role, not by channel number, so they must be set again whenever the main voice
// changes. A level of 0.5 becomes 64 of SDL_mixer's 128. Without a main voice `music` is -1 and
// matches no channel.
void SdlAudioOutput::ApplyVolumes() {
    const int music = ChannelOf(mainVoice_);
    for (int ch = 0; ch < kLoopVoices + kOneShotVoices; ++ch)
        sdl::Mixer().Mix_Volume(ch, static_cast<int>(std::lround((ch == music ? music_ : effects_) * MIX_MAX_VOLUME)));
}

void SdlAudioOutput::StopLoop() {
    StopVoice(mainVoice_);
    mainVoice_ = 0;
}

void SdlAudioOutput::PlayOneShot(const AudioClipPtr& clip) {
    // Recorded before the chunk is looked up, so silent clips and failed conversions still appear
    // in the events.
    Record(AudioEvent::Kind::PlayOneShot, clip);
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    if (sdl::Mixer().Mix_PlayChannel(-1, chunk, 0) < 0) {
        // Every voice busy: cut the oldest one-shot.
        int oldest = sdl::Mixer().Mix_GroupOldest(kOneShotGroup);
        // Mix_GroupOldest gives -1 when nothing in the group is playing; the new sound is then
        // dropped.
        if (oldest >= kLoopVoices) {
            sdl::Mixer().Mix_HaltChannel(oldest);
            sdl::Mixer().Mix_PlayChannel(oldest, chunk, 0);
        }
    }
}

bool SdlAudioOutput::loopPlaying() const {
    return voicePlaying(mainVoice_);
}

bool SdlAudioOutput::voicePlaying(LoopVoice voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && sdl::Mixer().Mix_Playing(channel) != 0;
}

// Counts channels that are sounding, so a silent clip that merely holds its voice is left out.
int SdlAudioOutput::loopsPlaying() const {
    int n = 0;
    for (int ch = 0; ch < kLoopVoices; ++ch) n += loops_[ch] != 0 && sdl::Mixer().Mix_Playing(ch) ? 1 : 0;
    return n;
}

int SdlAudioOutput::oneShotsPlaying() const {
    int n = 0;
    for (int ch = kLoopVoices; ch < kLoopVoices + kOneShotVoices; ++ch) n += sdl::Mixer().Mix_Playing(ch) ? 1 : 0;
    return n;
}

// Returns false without touching the engine's current output if the device cannot be opened;
// otherwise the engine takes ownership of the new one.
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
