/*
 * Plays clips through a real SdlAudioOutput on SDL's dummy driver, so that voice handling can be
 * tested on a machine without sound hardware. One voice belongs to PlayLoop, a fixed pool serves
 * StartLoop and another serves one-shots, and the tests fill each pool to see that it does not
 * take voices from the others. The last test goes through Engine and InstallAudio, where a single
 * engine gets the device and an AudioSource plays on whatever output its engine holds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/AudioLibrary.hpp"
#include "platform/audio/SdlAudioOutput.hpp"
#include "platform/core/Engine.hpp"

namespace engine {
namespace {

class SdlAudio : public ::testing::Test {
protected:
    // This must run before Open or InstallAudio, because SDL picks its driver when audio is
    // initialised. The final 1 overwrites a value already set in the environment.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // Builds a clip of constant samples whose count is the wanted seconds times the clip's default
    // sample rate. The clips are long enough to be still playing when the test counts voices.
    static AudioClipPtr Clip(const char* name, float seconds) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0.25f);
        return c;
    }
};

// Follows the main loop and the one-shots on one output, checking after each step that neither
// disturbs the other.
TEST_F(SdlAudio, OneLoopAndOneShotsOnTheDevice) {
    std::string error;
    auto out = SdlAudioOutput::Open(&error);
    ASSERT_TRUE(out) << error;
    auto music = Clip("music", 2.0f), hit = Clip("hit", 0.5f);
    out->PlayLoop(music);
    EXPECT_TRUE(out->loopPlaying());
    out->PlayOneShot(hit);
    out->PlayOneShot(hit);
    EXPECT_EQ(out->oneShotsPlaying(), 2);
    EXPECT_TRUE(out->loopPlaying());                     // one-shots never take the loop's voice
    for (int i = 0; i < 40; ++i) out->PlayOneShot(hit);  // more than the voices: the oldest are cut
    EXPECT_EQ(out->oneShotsPlaying(), SdlAudioOutput::kOneShotVoices);
    EXPECT_TRUE(out->loopPlaying());
    out->StopLoop();
    EXPECT_FALSE(out->loopPlaying());
    out->PlayOneShot(nullptr);  // nothing to play: ignored
    // A clip without samples is accepted like the null one above, with no error or crash.
    out->PlayOneShot(std::make_shared<AudioClip>());
    ASSERT_GE(out->events().size(), 3u);
    // The loop was started before the one-shots, so its event stays at the front of the record.
    EXPECT_EQ(out->events().front().clip, "music");
}

// Fills the loop pool completely, then frees one voice and takes it again. Unlike one-shots, which
// cut the oldest, a loop that finds no free voice is refused.
TEST_F(SdlAudio, LoopingVoicesPlayTogetherAndStopOneByOne) {
    std::string error;
    auto out = SdlAudioOutput::Open(&error);
    ASSERT_TRUE(out) << error;
    auto music = Clip("music", 2.0f), aura = Clip("aura", 1.0f), hit = Clip("hit", 0.5f);
    std::vector<LoopVoice> voices;
    for (int i = 0; i < SdlAudioOutput::kLoopVoices; ++i) voices.push_back(out->StartLoop(i == 0 ? music : aura));
    for (LoopVoice v : voices) EXPECT_TRUE(out->voicePlaying(v));
    EXPECT_EQ(out->loopsPlaying(), SdlAudioOutput::kLoopVoices);
    // A voice of 0 means that nothing was started, so callers can test the result before keeping
    // it.
    EXPECT_EQ(out->StartLoop(aura), 0u);  // every loop voice taken
    for (int i = 0; i < 40; ++i) out->PlayOneShot(hit);  // one-shots never cut a loop
    EXPECT_EQ(out->loopsPlaying(), SdlAudioOutput::kLoopVoices);
    EXPECT_EQ(out->oneShotsPlaying(), SdlAudioOutput::kOneShotVoices);
    out->StopVoice(voices[1]);
    EXPECT_FALSE(out->voicePlaying(voices[1]));
    EXPECT_TRUE(out->voicePlaying(voices[0]));
    EXPECT_TRUE(out->voicePlaying(voices[2]));
    out->StopVoice(voices[1]);  // already stopped: ignored
    const LoopVoice again = out->StartLoop(aura);  // the freed voice is taken again
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(out->voicePlaying(again));
    // Taking the freed voice must not disturb a loop that was already running.
    EXPECT_TRUE(out->voicePlaying(voices[0]));
}

// The device goes to the first engine that asks. InstallAudio returns false for the second, which
// keeps its null output and can still be used.
TEST_F(SdlAudio, OnlyOneEngineOwnsTheDeviceAndTheOthersStaySilent) {
    Engine first, second;
    ASSERT_TRUE(InstallAudio(first));
    EXPECT_NE(dynamic_cast<SdlAudioOutput*>(&first.audio()), nullptr);
    EXPECT_FALSE(InstallAudio(second));
    EXPECT_NE(dynamic_cast<NullAudioOutput*>(&second.audio()), nullptr);
    // The component plays through whichever output its engine has.
    auto* source = first.CreateObject("music")->AddComponent<AudioSource>();
    // Needs the shared library to hold a "menu" piece; the ASSERT stops the test before Play if it
    // does not.
    source->clip = AudioLibrary::Shared()->Music("menu");
    ASSERT_TRUE(source->clip);
    source->Play();  // on a looping voice of its own
    // The source was never told to loop, so this count also relies on looping being the default
    // for an AudioSource.
    EXPECT_EQ(static_cast<SdlAudioOutput&>(first.audio()).loopsPlaying(), 1);
    source->Stop();
    EXPECT_EQ(static_cast<SdlAudioOutput&>(first.audio()).loopsPlaying(), 0);
}

}  // namespace
}  // namespace engine
