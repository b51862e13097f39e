/*
 * Checks the sound synthesis by its numbers: note names to frequencies, the envelope's level over
 * time, and the samples made from effect and music descriptions. Effects are as long as their
 * latest-ending layer, release included, while music has an exact bar length and folds a late
 * release back to its start. The functions take plain descriptions and a sample rate, so the tests
 * need no audio device.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Synth.hpp"

namespace engine {
namespace {

// The values follow equal temperament from A4 at 440 Hz, a factor of 2^(1/12) per semitone. C4
// lies nine semitones below, giving 440 * 2^(-9/12) = 261.626.
TEST(Synth, NoteNames) {
    struct Case {
        const char* note;
        float hz;
    };
    for (Case c : {Case{"A4", 440.0f}, Case{"A3", 220.0f}, Case{"C4", 261.626f}, Case{"C#4", 277.183f},
                   Case{"Bb3", 233.082f}, Case{"E2", 82.407f}, Case{"G#5", 830.609f}})
        EXPECT_NEAR(NoteFrequency(c.note), c.hz, 0.01f) << c.note;
    // A negative frequency marks a name that cannot be read, such as one with no octave or with
    // characters left over.
    for (const char* bad : {"", "H4", "A", "A#", "A44", "4A", "A#x"}) EXPECT_LT(NoteFrequency(bad), 0) << bad;
}

TEST(Synth, EffectLengthIsTheLongestLayerWithItsRelease) {
    EffectDescription e;
    ToneLayer a;
    a.duration = 0.2f;
    a.envelope = {0.01f, 0.1f, 0.5f, 0.05f};
    ToneLayer b = a;
    b.delay = 0.3f;
    b.wave = Wave::Noise;
    e.layers = {a, b};
    auto s = SynthesizeEffect(e, 22050);
    // The second layer ends last, at 0.3 + 0.2 + 0.05 = 0.55 s, against 0.25 s for the first. At
    // 22050 samples per second that is 12127.5, rounded up to 12128 so the tail is kept whole.
    EXPECT_EQ(s.size(), static_cast<size_t>(std::ceil((0.3f + 0.2f + 0.05f) * 22050)));
    float peak = 0, tail = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::fabs(s[i]));
        // Selects the last ten samples; adding to i avoids the unsigned wrap that s.size() - 10
        // would have on a shorter result.
        if (i + 10 >= s.size()) tail = std::max(tail, std::fabs(s[i]));
        ASSERT_LE(std::fabs(s[i]), 1.0f);
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(tail, 0.01f);                    // the release fades to silence
    // One layer is noise, so this holds only if the noise is generated repeatably.
    EXPECT_EQ(SynthesizeEffect(e, 22050), s);  // the same every time
}

// The envelope is attack, decay, sustain level and release, and the tone lasts 1 s. At 0.15 s half
// the decay from 1 to 0.5 is done, giving 0.75; at 1.1 s half the 0.2 s release is done, giving
// 0.25.
TEST(Synth, EnvelopeShape) {
    Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    EXPECT_FLOAT_EQ(env.At(0.05f, 1.0f), 0.5f);   // attack
    EXPECT_FLOAT_EQ(env.At(0.1f, 1.0f), 1.0f);    // peak
    EXPECT_FLOAT_EQ(env.At(0.15f, 1.0f), 0.75f);  // decay
    EXPECT_FLOAT_EQ(env.At(0.5f, 1.0f), 0.5f);    // sustain
    EXPECT_FLOAT_EQ(env.At(1.1f, 1.0f), 0.25f);   // halfway through the release
    EXPECT_FLOAT_EQ(env.At(2.0f, 1.0f), 0.0f);
}

// At tempo 120 with two steps per beat, a step lasts 0.25 s and the eight steps fill one bar. The
// loop has two bars, so the pattern is used twice.
TEST(Synth, MusicLoopsHaveExactBarLengthAndNoSeam) {
    MusicDescription m;
    m.tempo = 120;
    m.stepsPerBeat = 2;
    m.bars = 2;
    MusicTrack t;
    t.wave = Wave::Sine;
    t.volume = 0.5f;
    t.envelope = {0.01f, 0.1f, 0.8f, 0.3f};
    t.steps = {"C4", "-", "-", "-", "E4", "-", "G4", "-"};
    m.tracks = {t};
    m.drums.kick = "x...";
    auto s = SynthesizeMusic(m, 22050);
    EXPECT_EQ(s.size(), static_cast<size_t>(2 * 4 * 0.5 * 22050));  // 2 bars of 4 beats at 0.5 s
    // The last note's release continues at the start instead of being cut off.
    MusicDescription silentStart = m;
    silentStart.drums = {};
    // With no drums and a note only in the last step, sound at the very start can come only from
    // the 0.3 s release that wraps past the end.
    silentStart.tracks[0].steps = {".", ".", ".", ".", ".", ".", ".", "A4"};
    auto wrap = SynthesizeMusic(silentStart, 22050);
    float startEnergy = 0;
    // 500 samples are about 23 ms, well inside that release.
    for (size_t i = 0; i < 500; ++i) startEnergy += std::fabs(wrap[i]);
    EXPECT_GT(startEnergy, 1.0f);
}

}  // namespace
}  // namespace engine
