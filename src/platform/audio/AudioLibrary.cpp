/*
 * Checks an audio document and turns it into clips that carry a closure for making their samples,
 * so reading a file synthesises nothing. AudioLoader fills a fresh AudioLibrary, which replaces
 * the current one only once the whole document has passed. Lookups by name go through separate
 * maps for clips, music and aliases, while effects are reached by index. One process-wide library
 * sits behind a mutex and is loaded on first request unless one was set before.
 */
#include "platform/audio/AudioLibrary.hpp"

#include <algorithm>
#include <mutex>
#include <sstream>

#include "platform/audio/Synth.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"

#ifndef ARENA_DEFAULT_DATA_DIR
// This fallback is relative, so it resolves against the working directory of the running process.
#define ARENA_DEFAULT_DATA_DIR "data"
#endif

namespace engine {
namespace {
// The error messages below repeat these limits as text, so a changed limit needs its message
// changed too.
constexpr float kMaxEffectSeconds = 10.0f;
constexpr float kMaxMusicSeconds = 180.0f;
constexpr size_t kMaxLayers = 16;
constexpr size_t kMaxTracks = 8;
constexpr size_t kMaxSteps = 1024;

// Reads an optional number with both bounds included. A missing key returns `def` without a range
// check, so callers must pass a default that makes sense.
float Range(const JsonReader& r, const std::string& key, float def, float lo, float hi) {
    if (!r.Has(key)) return def;
    float v = r.Float(key);
    if (v < lo || v > hi) {
        std::ostringstream s;
        s << "a number from " << lo << " to " << hi;
        r.At(key).Fail(s.str());
    }
    return v;
}

// A missing key gives `def`, but an unknown name is an error rather than a fallback. The function
// ends without a return after Fail, so it relies on Fail not returning.
Wave WaveOf(const JsonReader& r, const std::string& key, Wave def) {
    if (!r.Has(key)) return def;
    std::string w = r.String(key);
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    r.At(key).Fail("one of sine, square, triangle, saw, noise");
}

// Keys left out of a given envelope keep their value from `def`, so an author can change the
// release alone.
Envelope EnvelopeOf(const JsonReader& r, Envelope def) {
    if (!r.Has("envelope")) return def;
    JsonReader e = r.At("envelope");
    e.RequireObject();
    Envelope out;
    out.attack = Range(e, "attack", def.attack, 0.0f, 5.0f);
    out.decay = Range(e, "decay", def.decay, 0.0f, 10.0f);
    out.sustain = Range(e, "sustain", def.sustain, 0.0f, 1.0f);
    out.release = Range(e, "release", def.release, 0.0f, 5.0f);
    return out;
}

ToneLayer LayerOf(const JsonReader& r) {
    r.RequireObject();
    ToneLayer l;
    l.wave = WaveOf(r, "wave", Wave::Sine);
    l.from = Range(r, "from", 440.0f, 20.0f, 20000.0f);
    // Defaults to the start frequency, which gives a steady pitch when only "from" is written.
    l.to = Range(r, "to", l.from, 20.0f, 20000.0f);
    l.duration = r.Float("duration");
    if (l.duration < 0.001f || l.duration > kMaxEffectSeconds)
        r.At("duration").Fail("a duration from 0.001 to 10 seconds");
    l.delay = Range(r, "delay", 0.0f, 0.0f, kMaxEffectSeconds);
    l.volume = Range(r, "volume", 0.5f, 0.0f, 1.0f);
    l.duty = Range(r, "duty", 0.5f, 0.05f, 0.95f);
    if (r.Has("vibrato")) {
        auto v = r.Array("vibrato");
        if (v.size() != 2) r.At("vibrato").Fail("[rate in Hz, depth as a fraction]");
        l.vibratoHz = v[0].AsFloat();
        l.vibratoDepth = v[1].AsFloat();
        if (l.vibratoHz < 0 || l.vibratoHz > 50 || l.vibratoDepth < 0 || l.vibratoDepth > 0.5f)
            r.At("vibrato").Fail("a rate from 0 to 50 Hz and a depth from 0 to 0.5");
    }
    // The default envelope decays to silence over the layer's own length, so `duration` must be
    // read before this point.
    l.envelope = EnvelopeOf(r, Envelope{0.005f, l.duration, 0.0f, 0.02f});
    // The release counts towards the limit. A layer of 10 seconds with the default release of 0.02
    // ends at 10.02 and is refused, while a delay of 2, a duration of 7.5 and a release of 0.5
    // just fit.
    if (l.delay + l.duration + l.envelope.release > kMaxEffectSeconds)
        r.Fail("a layer ending within 10 seconds");
    return l;
}

// Splits the text at whitespace and checks each token at load, so a misspelt note is reported with
// its JSON path instead of surfacing when the loop is synthesised. A negative NoteFrequency marks
// a token that is no note.
std::vector<std::string> Tokens(const JsonReader& r, const std::string& key) {
    std::istringstream in(r.String(key));
    std::vector<std::string> out;
    std::string t;
    while (in >> t) {
        if (t != "-" && t != "." && NoteFrequency(t) < 0)
            r.At(key).Fail("notes such as \"C4\", \"F#5\" or \"Bb3\", \"-\" to hold and \".\" to rest (\"" +
                           t + "\" is none)");
        out.push_back(t);
        if (out.size() > kMaxSteps) r.At(key).Fail("at most 1024 steps");
    }
    if (out.empty()) r.At(key).Fail("at least one step");
    return out;
}

// A missing pattern is an empty string. Only the length is checked here, not the characters.
std::string Pattern(const JsonReader& r, const std::string& key) {
    std::string p = r.String(key, "");
    if (p.size() > kMaxSteps) r.At(key).Fail("a pattern of at most 1024 steps");
    return p;
}

}  // namespace

/// Parses and synthesises audio documents (friend of the library).
class AudioLoader {
public:
    // Fills `lib` section by section and may throw halfway, so it must be given an empty library
    // that the caller can discard. The order matters: music names are checked against clips,
    // aliases against both, and effects are looked up among the clips.
    static void Document(AudioLibrary& lib, const Json& doc, const std::string& file) {
        JsonReader root(doc, file);
        root.RequireObject();
        lib.sampleRate_ = root.Has("sampleRate") ? root.Int("sampleRate") : 22050;
        if (lib.sampleRate_ != 11025 && lib.sampleRate_ != 22050 && lib.sampleRate_ != 44100)
            root.At("sampleRate").Fail("11025, 22050 or 44100");
        const int rate = lib.sampleRate_;
        JsonReader clips = root.At("clips");
        clips.RequireObject();
        for (const auto& [name, body] : clips.node().items()) {
            JsonReader c = clips.At(name);
            c.RequireObject();
            EffectDescription e;
            e.gain = Range(c, "gain", 1.0f, 0.0f, 4.0f);
            auto layers = c.Array("layers");
            if (layers.empty() || layers.size() > kMaxLayers)
                c.At("layers").Fail("an array of 1 to 16 layers");
            for (auto& l : layers) e.layers.push_back(LayerOf(l));
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->sampleRate = rate;
            // The description and rate are captured by value because the closure runs long after
            // this loop and the JSON document are gone.
            clip->synthesise = [e, rate] { return SynthesizeEffect(e, rate); };
            lib.clips_[name] = clip;
        }
        if (root.Has("music")) {
            JsonReader music = root.At("music");
            music.RequireObject();
            for (const auto& [name, body] : music.node().items()) {
                JsonReader m = music.At(name);
                m.RequireObject();
                // Clip() searches the clips first, so a music loop sharing a clip's name could not
                // be reached through it.
                if (lib.clips_.count(name)) m.Fail("a music name not used by a clip");
                MusicDescription d;
                d.tempo = Range(m, "tempo", 100.0f, 30.0f, 300.0f);
                d.stepsPerBeat = m.Has("stepsPerBeat") ? m.IntInRange("stepsPerBeat", 1, 8) : 4;
                d.bars = m.Has("bars") ? m.IntInRange("bars", 1, 64) : 4;
                d.gain = Range(m, "gain", 0.8f, 0.0f, 4.0f);
                // Counts four beats to a bar, whatever stepsPerBeat says. 64 bars at tempo 100
                // last 64 * 4 * 60 / 100 = 153.6 seconds and pass; at tempo 80 they last 192 and
                // fail.
                if (d.bars * 4 * 60.0f / d.tempo > kMaxMusicSeconds) m.Fail("a loop of at most 180 seconds");
                auto tracks = m.ArrayOrEmpty("tracks");
                if (tracks.size() > kMaxTracks) m.At("tracks").Fail("at most 8 tracks");
                for (auto& t : tracks) {
                    t.RequireObject();
                    MusicTrack tr;
                    tr.wave = WaveOf(t, "wave", Wave::Square);
                    tr.volume = Range(t, "volume", 0.2f, 0.0f, 1.0f);
                    tr.duty = Range(t, "duty", 0.5f, 0.05f, 0.95f);
                    // The default passed in is the track's own initial envelope, so tracks without
                    // one keep what MusicTrack starts with.
                    tr.envelope = EnvelopeOf(t, tr.envelope);
                    tr.steps = Tokens(t, "notes");
                    d.tracks.push_back(std::move(tr));
                }
                if (m.Has("drums")) {
                    JsonReader dr = m.At("drums");
                    dr.RequireObject();
                    d.drums.kick = Pattern(dr, "kick");
                    d.drums.snare = Pattern(dr, "snare");
                    d.drums.hat = Pattern(dr, "hat");
                    d.drums.volume = Range(dr, "volume", 0.5f, 0.0f, 1.0f);
                }
                // A "drums" object is enough by itself, even if its patterns are empty.
                if (d.tracks.empty() && !m.Has("drums")) m.Fail("tracks or drums");
                auto clip = std::make_shared<AudioClip>();
                clip->name = name;
                clip->sampleRate = rate;
                clip->synthesise = [d, rate] { return SynthesizeMusic(d, rate); };
                lib.music_[name] = clip;
            }
        }
        if (root.Has("aliases")) {
            // Names the game's data uses for sounds authored under other names.
            JsonReader aliases = root.At("aliases");
            aliases.RequireObject();
            for (const auto& [name, target] : aliases.node().items()) {
                JsonReader a = aliases.At(name);
                std::string to = a.AsString();
                // Only clips and music are searched, so an alias cannot name another alias. It
                // shares the target's clip object, and with it any samples already made.
                AudioClipPtr clip = lib.clips_.count(to)   ? lib.clips_[to]
                                    : lib.music_.count(to) ? lib.music_[to]
                                                           : nullptr;
                if (!clip) a.Fail("the name of a clip or a music loop (\"" + to + "\" is neither)");
                // Clip() tries aliases last, so an alias with a taken name would never be found.
                if (lib.clips_.count(name) || lib.music_.count(name))
                    a.Fail("an alias name that is not a clip's");
                lib.aliases_[name] = clip;
            }
        }
        auto list = root.Array("effects");
        if (list.size() < AudioLibrary::kMinEffects)
            root.At("effects").Fail("a list of at least 7 effect names (index 6 is the button press)");
        // The position in this list is the index the game plays by, so reordering the JSON changes
        // which sound is heard. Entries must name clips, not music or aliases, and a clip may
        // appear more than once.
        for (auto& e : list) {
            std::string n = e.AsString();
            auto it = lib.clips_.find(n);
            if (it == lib.clips_.end()) e.Fail("the name of a clip (\"" + n + "\" is not one)");
            lib.effects_.push_back(it->second);
        }
    }
};

// Loads into a separate library and moves it over this one at the end, so a throw on the way
// leaves the current sounds as they were.
void AudioLibrary::LoadText(std::string_view json, const std::string& fileName) {
    auto doc = ParseJson(json);
    if (!doc) throw DataError(fileName, "$", "valid JSON");
    AudioLibrary fresh;
    AudioLoader::Document(fresh, *doc, fileName);
    *this = std::move(fresh);
}

void AudioLibrary::LoadFile(const std::filesystem::path& file) {
    Json doc = LoadJsonFile(file);
    AudioLibrary fresh;
    AudioLoader::Document(fresh, doc, file.string());
    *this = std::move(fresh);
}

// Aliases and effects are left out because they point at clips already in the two maps. The sound
// output walks this list to prepare samples ahead of use.
std::vector<AudioClipPtr> AudioLibrary::AllClips() const {
    std::vector<AudioClipPtr> out;
    for (const auto& [name, clip] : clips_) out.push_back(clip);
    for (const auto& [name, clip] : music_) out.push_back(clip);
    return out;
}

AudioClipPtr AudioLibrary::Clip(std::string_view name) const {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (auto it = music_.find(name); it != music_.end()) return it->second;
    if (auto it = aliases_.find(name); it != aliases_.end()) return it->second;
    return nullptr;
}

AudioClipPtr AudioLibrary::Effect(size_t index) const {
    return index < effects_.size() ? effects_[index] : nullptr;
}

AudioClipPtr AudioLibrary::Music(std::string_view name) const {
    auto it = music_.find(name);
    return it == music_.end() ? nullptr : it->second;
}

// Each map is sorted by itself, but the three joined are not, hence the final sort. The loader's
// name checks keep a name from appearing twice.
std::vector<std::string> AudioLibrary::ClipNames() const {
    std::vector<std::string> out;
    for (const auto& [n, c] : clips_) out.push_back(n);
    for (const auto& [n, c] : music_) out.push_back(n);
    for (const auto& [n, c] : aliases_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
// The mutex and the slot are function-local statics, so they are built on first use and do not
// depend on the initialisation order of other globals.
std::mutex& SharedMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const AudioLibrary>& SharedSlot() {
    static std::shared_ptr<const AudioLibrary> lib;
    return lib;
}
}  // namespace

std::filesystem::path AudioLibrary::DefaultFile() {
    return std::filesystem::path(ARENA_DEFAULT_DATA_DIR) / "audio.json";
}

// The lock is held during the load, so threads asking at the same time wait for one result instead
// of each reading the file. A missing file gives an empty library without a log line.
std::shared_ptr<const AudioLibrary> AudioLibrary::Shared() {
    std::lock_guard lock(SharedMutex());
    auto& slot = SharedSlot();
    if (!slot) {
        auto lib = std::make_shared<AudioLibrary>();
        try {
            std::error_code ec;
            if (std::filesystem::exists(DefaultFile(), ec)) lib->LoadFile(DefaultFile());
        } catch (const DataError& e) {
            Debug::LogError(std::string("sounds not loaded: ") + e.what());
        }
        // Stored even after a failed load, so the error is logged once and the file is not tried
        // again on each call.
        slot = lib;
    }
    return slot;
}

// Holders of the previous library keep it alive through their own pointer. Setting null makes the
// next Shared() load the default file again.
void AudioLibrary::SetShared(std::shared_ptr<const AudioLibrary> library) {
    std::lock_guard lock(SharedMutex());
    SharedSlot() = std::move(library);
}

// The file is read before the lock is taken, and a throw leaves the shared library unchanged.
void AudioLibrary::LoadShared(const std::filesystem::path& file) {
    auto lib = std::make_shared<AudioLibrary>();
    lib->LoadFile(file);
    SetShared(lib);
}

}  // namespace engine
