/*
 * Checks the library that turns a JSON description into named clips, numbered effects, aliases and
 * music. The first tests load the game's own data folder, so an edit to the data can fail them;
 * the later ones feed in small texts. Loading keeps only descriptions, and a clip's samples are
 * made when Samples() is first called. A bad description raises a DataError with file, path and
 * expectation, and leaves the sounds loaded before in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/audio/AudioLibrary.hpp"
#include "platform/json/Json.hpp"

namespace engine {
namespace {

TEST(AudioLibrary, TheAuthoredSoundsLoad) {
    AudioLibrary lib;
    lib.LoadFile(std::string(ARENA_SOURCE_DIR) + "/data/audio.json");
    // An assertion that stops the test, because Effect gives null past the end and the lines below
    // read through its result.
    ASSERT_GE(lib.effects().size(), AudioLibrary::kMinEffects);
    // Effects are fetched by number, so reordering the list in the data would change which sound
    // is heard; this pins the first four.
    const char* byIndex[] = {"landing", "blow1", "blow2", "jump"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lib.Effect(i)->name, byIndex[i]);
    EXPECT_EQ(lib.Effect(6)->name, "button");
    EXPECT_EQ(lib.Effect(1000), nullptr);
    for (const char* n : {"aura", "technique-ball", "technique-beam", "explosion", "transform"}) {
        auto c = lib.Clip(n);
        ASSERT_TRUE(c) << n;
        EXPECT_GT(c->length(), 0.02f) << n;
        EXPECT_LT(c->length(), 3.0f) << n;
    }
    for (const char* n : {"menu", "battle"}) {
        auto m = lib.Music(n);
        ASSERT_TRUE(m) << n;
        EXPECT_GT(m->length(), 5.0f) << n;
        // Music has to be at the library's own sample rate.
        EXPECT_EQ(m->sampleRate, lib.sampleRate());
    }
    // Eight bars of four beats at 100 and 140 beats per minute.
    EXPECT_NEAR(lib.Music("menu")->length(), 8 * 4 * 60.0 / 100.0, 1e-3);
    // Both loops have 32 beats, which last 19.2 seconds at 100 beats per minute and about 13.71 at
    // 140.
    EXPECT_NEAR(lib.Music("battle")->length(), 8 * 4 * 60.0 / 140.0, 1e-3);
}

TEST(AudioLibrary, ClipsAreSynthesisedOnFirstUseOnceForEveryThread) {
    AudioLibrary lib;
    lib.LoadFile(std::string(ARENA_SOURCE_DIR) + "/data/audio.json");
    // Looks at the samples field directly, because calling Samples() would make the very data that
    // should not exist yet.
    for (const AudioClipPtr& c : lib.AllClips()) EXPECT_TRUE(c->samples.empty()) << c->name << " made at load";
    const AudioClipPtr battle = lib.Music("battle");
    // Holds addresses, not copies, so equal entries prove that the threads got the same vector and
    // not four equal ones. The size is fixed up front, so the references given to the threads stay
    // valid.
    std::vector<const std::vector<float>*> seen(4);
    std::vector<std::thread> players;
    for (auto& s : seen) players.emplace_back([&s, &battle] { s = &battle->Samples(); });
    // Joining before the comparison is what makes it legal to read the entries the threads wrote.
    for (auto& t : players) t.join();
    for (const auto* s : seen) EXPECT_EQ(s, seen[0]);
    EXPECT_FALSE(seen[0]->empty());
    EXPECT_TRUE(lib.Music("menu")->samples.empty()) << "only the clip asked for is made";
}

TEST(AudioLibrary, SoundsNamedByTheGameDataAllResolve) {
    AudioLibrary lib;
    lib.LoadFile(std::string(ARENA_SOURCE_DIR) + "/data/audio.json");
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(ARENA_SOURCE_DIR) + "/data")) {
        if (entry.path().extension() != ".json") continue;
        // A std::function because the lambda calls itself by name, which a plain auto lambda
        // cannot do.
        std::function<void(const Json&)> walk = [&](const Json& j) {
            // rfind with position 0 matches only at the start, so text that merely contains
            // "sound:" further in is not collected.
            if (j.is_string() && j.get<std::string>().rfind("sound:", 0) == 0)
                names.push_back(j.get<std::string>());
            if (j.is_structured())
                for (const auto& v : j) walk(v);
        };
        walk(LoadJsonFile(entry.path()));
    }
    // Without this, a walk that found nothing would let the loop below pass with nothing checked.
    ASSERT_FALSE(names.empty());
    for (const auto& n : names) EXPECT_TRUE(lib.Clip(n)) << n;
    EXPECT_EQ(lib.Clip("sound:fighter/aura"), lib.Clip("aura"));  // an alias is the same clip
}

TEST(AudioLibrary, EveryMapHasItsOwnMusicMixedUnderTheHits) {
    AudioLibrary lib;
    lib.LoadFile(std::string(ARENA_SOURCE_DIR) + "/data/audio.json");
    const Json maps = LoadJsonFile(std::string(ARENA_SOURCE_DIR) + "/data/maps.json");
    // The loudest point of a clip in either direction. It goes through Samples(), so the clip is
    // made if it was not yet.
    auto peak = [](const AudioClipPtr& c) {
        float p = 0.0f;
        for (float v : c->Samples()) p = std::max(p, std::abs(v));
        return p;
    };
    // The sounds the arena's feedback plays by name, each its own.
    std::vector<AudioClipPtr> hits;
    for (const char* n : {"sound:hit/melee", "sound:hit/ball", "sound:hit/beam", "sound:fighter/guard"}) {
        hits.push_back(lib.Clip(n));
        ASSERT_TRUE(hits.back()) << n;
    }
    // Compares the sound itself, not the pointers: two names leading to identical samples would
    // fail.
    EXPECT_NE(hits[0]->Samples(), hits[1]->Samples());
    EXPECT_NE(hits[1]->Samples(), hits[2]->Samples());
    float loudestMusic = peak(lib.Music("menu"));
    // Starts with the menu music and grows by each map's loop, so every loop is compared with all
    // those before it.
    std::vector<AudioClipPtr> loops{lib.Music("menu")};
    for (size_t i = 0; i < maps.at("maps").size(); ++i) {
        // Battle music is named by the map's position in maps.json, so adding a map there calls
        // for a matching "battle:" entry.
        auto m = lib.Music("battle:" + std::to_string(i));
        ASSERT_TRUE(m) << "map " << i;
        for (const auto& other : loops) EXPECT_NE(m->Samples(), other->Samples()) << "map " << i;
        loops.push_back(m);
        loudestMusic = std::max(loudestMusic, peak(m));
    }
    // The blows stay audible over any loop.
    for (size_t i = 0; i < 3; ++i) EXPECT_GT(peak(hits[i]), loudestMusic) << i;
}

TEST(AudioLibrary, AliasesMustNameASound) {
    AudioLibrary lib;
    // Left open on purpose: it ends in a comma, and each load adds its own aliases and the closing
    // brace. The seven entries reach the smallest effects list allowed.
    std::string base =
        std::string("{") +
        R"("effects": ["a", "a", "a", "a", "a", "a", "a"], "clips": {"a": {"layers": [{"duration": 0.1}]}}, )";
    lib.LoadText(base + R"("aliases": {"b": "a"}})", "ok.json");
    EXPECT_EQ(lib.Clip("b"), lib.Clip("a"));
    try {
        lib.LoadText(base + R"("aliases": {"c": "nothing"}})", "bad.json");
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.path(), "$.aliases.c");
    }
    // The alias from the first load still works, so the failed one did not clear the table.
    EXPECT_TRUE(lib.Clip("b"));
}

// One broken text and the error it must cause. The path has to match exactly, while expected is a
// fragment to be found in the message.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* path;
    const char* expected;
};

class AudioLibraryErrors : public ::testing::TestWithParam<BrokenCase> {};

// A bare member without braces, to be placed inside an object.
const char* kSevenEffects = R"("effects": ["a", "a", "a", "a", "a", "a", "a"])";

TEST_P(AudioLibraryErrors, NameThePlaceAndChangeNothing) {
    const BrokenCase& c = GetParam();
    AudioLibrary lib;
    // A good load comes first, so that there is something the broken one could destroy.
    lib.LoadText(std::string("{") + kSevenEffects + R"(, "clips": {"a": {"layers": [{"duration": 0.1}]}}})",
                 "good.json");
    ASSERT_TRUE(lib.Clip("a"));
    try {
        lib.LoadText(c.json, "broken.json");
        FAIL() << c.name << ": no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "broken.json") << c.name;
        EXPECT_EQ(e.path(), c.path) << c.name << ": " << e.what();
        EXPECT_NE(e.expected().find(c.expected), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_TRUE(lib.Clip("a")) << c.name << ": a failed load must keep the sounds";
}

// Several cases leave out the effects list, so their fault has to be reported before the missing
// list is. In "long loop" each value is allowed alone, but 64 bars of 4 beats at 30 a minute last
// 512 seconds, over the limit of 180.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioLibraryErrors,
    ::testing::Values(
        BrokenCase{"not json", "{", "$", "valid JSON"},
        BrokenCase{"no clips", R"({"effects": []})", "$.clips", "member"},
        BrokenCase{"too few effects",
                   R"({"clips": {"a": {"layers": [{"duration": 0.1}]}}, "effects": ["a"]})", "$.effects",
                   "at least 7"},
        BrokenCase{
            "unknown effect",
            R"({"clips": {"a": {"layers": [{"duration": 0.1}]}}, "effects": ["a", "a", "a", "a", "a", "a", "b"]})",
            "$.effects[6]", "clip"},
        BrokenCase{"wave", R"({"clips": {"a": {"layers": [{"duration": 0.1, "wave": "organ"}]}}})",
                   "$.clips.a.layers[0].wave", "sine"},
        BrokenCase{"frequency", R"({"clips": {"a": {"layers": [{"duration": 0.1, "from": 5}]}}})",
                   "$.clips.a.layers[0].from", "20"},
        BrokenCase{"endless", R"({"clips": {"a": {"layers": [{"duration": 3600}]}}})",
                   "$.clips.a.layers[0].duration", "10 seconds"},
        BrokenCase{"missing duration", R"({"clips": {"a": {"layers": [{"wave": "sine"}]}}})",
                   "$.clips.a.layers[0].duration", "member"},
        BrokenCase{"sustain",
                   R"({"clips": {"a": {"layers": [{"duration": 0.1, "envelope": {"sustain": 2}}]}}})",
                   "$.clips.a.layers[0].envelope.sustain", "0 to 1"},
        BrokenCase{"note", R"({"clips": {}, "music": {"m": {"tracks": [{"notes": "C4 - X9"}]}}})",
                   "$.music.m.tracks[0].notes", "X9"},
        BrokenCase{"tempo", R"({"clips": {}, "music": {"m": {"tempo": 1, "tracks": [{"notes": "C4"}]}}})",
                   "$.music.m.tempo", "30"},
        BrokenCase{"long loop",
                   R"({"clips": {}, "music": {"m": {"tempo": 30, "bars": 64, "tracks": [{"notes": "C4"}]}}})",
                   "$.music.m", "180 seconds"},
        BrokenCase{"sample rate", R"({"sampleRate": 1000, "clips": {}})", "$.sampleRate", "22050"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // GoogleTest does not accept spaces in these names, so "not json" becomes "not_json". The
        // results must also stay unique.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace engine
