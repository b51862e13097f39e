/*
 * Turns descriptions of sounds into buffers of mono float samples. RenderLayer is the shared core:
 * it generates one oscillator or noise layer, shapes it with the envelope and adds it to the
 * buffer. Effects size the buffer to hold every release, while music sizes it to its steps and
 * lets tails wrap to the start. Both sum their layers freely and bring the mix back into range
 * with SoftClip at the end.
 */
#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {
constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise, so that a clip sounds the same on every run.
struct Noise {
    uint32_t state;
    // An xorshift generator never leaves state 0, so the added offset keeps seed 0 usable.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the state to 0..2, and the subtraction centres it on zero.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Level while the note is held. With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 lies half way
// through the decay and gives 0.75.
float EnvelopeLevel(const Envelope& e, float t) {
    if (t < e.attack) return e.attack > 0 ? t / e.attack : 1.0f;
    t -= e.attack;
    if (t < e.decay) return 1.0f - (1.0f - e.sustain) * (e.decay > 0 ? t / e.decay : 1.0f);
    return e.sustain;
}

// Adds one layer into `out` starting at sample `start`; with `wrap` samples past the end continue
// at the start of the buffer.
void RenderLayer(const ToneLayer& layer, int rate, std::vector<float>& out, size_t start, bool wrap,
                 uint32_t seed) {
    const float held = std::max(layer.duration, 0.0f);
    const float total = held + std::max(layer.envelope.release, 0.0f);
    const size_t count = static_cast<size_t>(std::ceil(total * static_cast<float>(rate)));
    // The modulo below would divide by zero on an empty buffer.
    if (out.empty() && wrap) return;
    const double ratio = layer.from > 0 && layer.to > 0 ? static_cast<double>(layer.to) / layer.from : 1.0;
    Noise noise(seed);
    double phase = 0.0;
    float low = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float gain = layer.envelope.At(t, held) * layer.volume;
        const double sweep = held > 0 ? std::min(1.0, static_cast<double>(t) / held) : 1.0;
        // The sweep is exponential, so equal times cover equal musical intervals: from 400 to 100
        // Hz the half-way point is 200 Hz, not 250. During the release it stays at the end value.
        double freq = layer.from * std::pow(ratio, sweep);
        if (layer.vibratoHz > 0) freq *= 1.0 + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoHz * t);
        float s = 0.0f;
        const double frac = phase - std::floor(phase);
        switch (layer.wave) {
            case Wave::Sine:
                s = static_cast<float>(std::sin(kTwoPi * phase));
                break;
            case Wave::Square:
                s = frac < layer.duty ? 1.0f : -1.0f;
                break;
            case Wave::Triangle:
                // Falls from 1 at the start of the period to -1 in its middle, then rises again.
                s = static_cast<float>(4.0 * std::fabs(frac - 0.5) - 1.0);
                break;
            case Wave::Saw:
                s = static_cast<float>(2.0 * frac - 1.0);
                break;
            case Wave::Noise: {
                // Low-passed white noise; the cut-off follows the sweep, the loss in level is made up.
                const double a = 1.0 - std::exp(-kTwoPi * std::min(freq, rate * 0.45) / rate);
                // A one-pole filter: low moves towards each new noise value by the fraction a, so
                // a small a gives a duller sound.
                low += static_cast<float>(a) * (noise.Next() - low);
                // The make-up gain is capped at 4, which is reached when a falls to 0.125.
                s = low * static_cast<float>(std::min(4.0, std::sqrt(2.0 / std::max(a, 1e-4))));
                break;
            }
        }
        // Phase is summed in cycles from the momentary frequency, so the wave stays continuous
        // while the sweep and vibrato change the pitch.
        phase += freq / rate;
        size_t at = start + i;
        if (at >= out.size()) {
            if (!wrap) break;
            at %= out.size();
        }
        out[at] += s * gain;
    }
}

// tanh is nearly linear for small values and levels off towards ±1, so loud sums are squeezed
// instead of cut. The gain comes before it, so raising it also compresses the sound more.
void SoftClip(std::vector<float>& s, float gain) {
    for (float& v : s) v = std::tanh(v * gain);
}

}  // namespace

// The release fades from the level reached at the end of the hold, even in mid-attack, so short
// notes end without a jump.
float Envelope::At(float t, float held) const {
    if (t < 0) return 0.0f;
    if (t <= held) return EnvelopeLevel(*this, t);
    if (release <= 0) return 0.0f;
    return EnvelopeLevel(*this, held) * std::max(0.0f, 1.0f - (t - held) / release);
}

float NoteFrequency(const std::string& note) {
    if (note.size() < 2) return -1.0f;
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return -1.0f;
    int semi = kSemitone[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        ++semi, ++i;
    else if (note[i] == 'b')
        --semi, ++i;
    // Catches names that stop after the accidental, such as "C#".
    if (i >= note.size()) return -1.0f;
    int octave = 0;
    bool negative = false;
    if (note[i] == '-') negative = true, ++i;
    // Just one character may be left here, so "C10" is rejected while "C-1" passes.
    if (i >= note.size() || i + 1 < note.size()) return -1.0f;  // one octave digit
    if (!std::isdigit(static_cast<unsigned char>(note[i]))) return -1.0f;
    octave = (note[i] - '0') * (negative ? -1 : 1);
    // Numbers semitones with C4 at 60: A4 is (4 + 1) * 12 + 9 = 69, which gives 440 Hz. For Cb
    // semi is -1, which lands on the B below.
    int midi = (octave + 1) * 12 + semi;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

std::vector<float> SynthesizeEffect(const EffectDescription& effect, int rate) {
    // The buffer lasts until the latest layer has faded out; without layers it stays empty.
    float length = 0;
    for (const ToneLayer& l : effect.layers)
        length = std::max(length, l.delay + l.duration + std::max(l.envelope.release, 0.0f));
    std::vector<float> out(static_cast<size_t>(std::ceil(length * static_cast<float>(rate))), 0.0f);
    uint32_t seed = 1;
    for (const ToneLayer& l : effect.layers)
        RenderLayer(l, rate, out, static_cast<size_t>(l.delay * static_cast<float>(rate)), false, seed++);
    SoftClip(out, effect.gain);
    return out;
}

std::vector<float> SynthesizeMusic(const MusicDescription& music, int rate) {
    // At 120 beats per minute and 4 steps per beat a step lasts 0.125 s, so 4 bars make 64 steps
    // and 8 s.
    const double stepSeconds = 60.0 / music.tempo / music.stepsPerBeat;
    const int totalSteps = music.bars * 4 * music.stepsPerBeat;
    std::vector<float> out(static_cast<size_t>(std::llround(totalSteps * stepSeconds * rate)), 0.0f);
    if (out.empty()) return out;
    // Rounding each start from its step number, instead of adding up rounded lengths, keeps errors
    // from growing along the loop.
    auto startOf = [&](int step) { return static_cast<size_t>(std::llround(step * stepSeconds * rate)); };
    uint32_t seed = 100;
    for (const MusicTrack& track : music.tracks) {
        if (track.steps.empty()) continue;
        auto token = [&](int step) -> const std::string& {
            return track.steps[static_cast<size_t>(step) % track.steps.size()];
        };
        for (int step = 0; step < totalSteps; ++step) {
            const std::string& t = token(step);
            if (t == "-" || t == ".") continue;
            // The steps "C4", "-", "-", "." give a length of 3. Holds aren't followed past the end
            // of the loop.
            int length = 1;
            while (step + length < totalSteps && token(step + length) == "-") ++length;
            ToneLayer note;
            note.wave = track.wave;
            note.from = note.to = NoteFrequency(t);
            note.duration = static_cast<float>(length * stepSeconds);
            note.volume = track.volume;
            note.duty = track.duty;
            note.envelope = track.envelope;
            // Tokens that aren't notes have a negative frequency and stay silent.
            if (note.from > 0) RenderLayer(note, rate, out, startOf(step), true, seed++);
        }
    }
    const DrumTracks& d = music.drums;
    auto drumAt = [&](const std::string& pattern, int step) {
        // Each pattern repeats by its own length, so the three may differ.
        return !pattern.empty() && pattern[static_cast<size_t>(step) % pattern.size()] == 'x';
    };
    for (int step = 0; step < totalSteps; ++step) {
        size_t at = startOf(step);
        if (drumAt(d.kick, step)) {
            ToneLayer k{Wave::Sine, 150.0f, 45.0f, 0.12f, 0.0f,
                        d.volume,   0.5f,   0,     0,     {0.001f, 0.12f, 0.0f, 0.04f}};
            RenderLayer(k, rate, out, at, true, seed++);
        }
        if (drumAt(d.snare, step)) {
            // The snare is two layers: noise for the rattle and a short, quieter triangle for the
            // body.
            ToneLayer n{Wave::Noise,      7000.0f, 3000.0f, 0.1f, 0.0f,
                        d.volume * 0.55f, 0.5f,    0,       0,    {0.001f, 0.1f, 0.0f, 0.03f}};
            ToneLayer b{Wave::Triangle,   200.0f, 170.0f, 0.06f, 0.0f,
                        d.volume * 0.35f, 0.5f,   0,      0,     {0.001f, 0.06f, 0.0f, 0.02f}};
            RenderLayer(n, rate, out, at, true, seed++);
            RenderLayer(b, rate, out, at, true, seed++);
        }
        if (drumAt(d.hat, step)) {
            ToneLayer h{Wave::Noise,      11000.0f, 11000.0f, 0.03f, 0.0f,
                        d.volume * 0.25f, 0.5f,     0,        0,     {0.001f, 0.03f, 0.0f, 0.01f}};
            RenderLayer(h, rate, out, at, true, seed++);
        }
    }
    // Clipping waits until the wrapped tails are in, so the start of the loop is shaped like the
    // rest.
    SoftClip(out, music.gain);
    return out;
}

}  // namespace engine
