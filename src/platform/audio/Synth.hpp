#pragma once
// Sound synthesis from authored descriptions: swept tones and filtered noise with envelopes for
// effects, and step-sequenced loops (melody, bass, drums) for music.
#include <string>
#include <vector>

namespace engine {

/// Wave shapes of a tone layer.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay, sustain level and release of a sound, in seconds (sustain is a level 0..1).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;
    /// The gain at `t` seconds into a note held for `held` seconds.
    float At(float t, float held) const;
};

/// One layer of an effect: a tone (or noise) sweeping from one frequency to another.
struct ToneLayer {
    Wave wave = Wave::Sine;
    float from = 440.0f;    ///< Hz at the start (for noise: the low-pass cut-off)
    float to = 440.0f;      ///< Hz at the end
    float duration = 0.2f;  ///< seconds the layer is held (its release follows)
    float delay = 0.0f;     ///< seconds before it starts
    float volume = 0.5f;
    float duty = 0.5f;                            ///< square waves: fraction of the period spent high
    float vibratoHz = 0.0f, vibratoDepth = 0.0f;  ///< depth as a fraction of the frequency
    Envelope envelope;
};

/// An effect: layers mixed together.
struct EffectDescription {
    std::vector<ToneLayer> layers;
    float gain = 1.0f;
};

/// One track of a music loop: tokens per step ("C4", "F#5", "-" holds, "." rests).
struct MusicTrack {
    Wave wave = Wave::Square;
    float volume = 0.2f;
    float duty = 0.5f;
    Envelope envelope{0.005f, 0.12f, 0.6f, 0.06f};
    std::vector<std::string> steps;  ///< repeated to fill the loop
};

/// Drum patterns: one character per step, 'x' plays (any other character rests).
struct DrumTracks {
    std::string kick, snare, hat;
    float volume = 0.5f;
};

/// A music loop of `bars` bars of four beats.
struct MusicDescription {
    float tempo = 100.0f;  ///< beats per minute
    int stepsPerBeat = 4;
    int bars = 4;
    std::vector<MusicTrack> tracks;
    DrumTracks drums;
    float gain = 0.8f;
};

/// The frequency of a note name ("A4" = 440 Hz, "C#3", "Bb5"); negative when it is not one.
float NoteFrequency(const std::string& note);

/// Renders an effect as mono samples at `sampleRate`.
std::vector<float> SynthesizeEffect(const EffectDescription& effect, int sampleRate);
/// Renders a music loop; its length is exactly bars × 4 beats, and notes sounding past the end
/// continue at the start, so that the loop repeats without a seam.
std::vector<float> SynthesizeMusic(const MusicDescription& music, int sampleRate);

}  // namespace engine
