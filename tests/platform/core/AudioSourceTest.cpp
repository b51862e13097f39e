// Audio sources on the recording null output: each looping source keeps a voice of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Audio.hpp"
#include "platform/core/Engine.hpp"

using namespace engine;

namespace {

// A name is enough here, since the recording output is checked by clip name and no samples are
// needed.
AudioClipPtr Clip(const char* name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    return c;
}

struct AudioScene {
    Engine e;
    // Must stay below the engine, because members are initialised in order and this one reads it.
    // The cast holds only while a new Engine starts with the null output.
    NullAudioOutput& out = static_cast<NullAudioOutput&>(e.audio());
    // The engine owns the source through its object; the returned pointer is good only until that
    // object is destroyed.
    AudioSource* Source(const char* name, AudioClipPtr clip, bool loop = true) {
        auto* s = e.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
    using Names = std::vector<std::string>;
};

TEST(AudioSource, LoopingSourcesPlayTogetherAndEachStopsOnlyItsOwnVoice) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*end)(AudioScene&, AudioSource&);
    };
    const Case cases[] = {
        {"stopped", [](AudioScene&, AudioSource& s) { s.Stop(); }},
        {"disabled", [](AudioScene&, AudioSource& s) { s.SetEnabled(false); }},
        {"deactivated", [](AudioScene&, AudioSource& s) { s.gameObject().SetActive(false); }},
        {"destroyed", [](AudioScene& a, AudioSource& s) { a.e.DestroyImmediate(&s.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each way of ending, so the first and last events belong to this case
        // alone.
        AudioScene a;
        AudioSource* music = a.Source("music", Clip("theme"));
        AudioSource* aura = a.Source("aura", Clip("hum"));
        music->Play();
        aura->Play();
        EXPECT_EQ(a.out.loopsPlaying(), (AudioScene::Names{"theme", "hum"}));
        EXPECT_TRUE(music->isPlaying());
        EXPECT_TRUE(aura->isPlaying());
        c.end(a, *aura);
        // In the "destroyed" case the aura pointer is dead by now, so from here on only the output
        // and the music are looked at.
        EXPECT_EQ(a.out.loopsPlaying(), AudioScene::Names{"theme"});
        ASSERT_FALSE(a.out.events().empty());
        const AudioEvent& last = a.out.events().back();
        EXPECT_EQ(last.kind, AudioEvent::Kind::StopLoop);
        EXPECT_EQ(last.clip, "hum");
        EXPECT_NE(last.voice, a.out.events().front().voice);  // not the music's voice
        music->Stop();
        EXPECT_TRUE(a.out.loopsPlaying().empty());
    }
}

TEST(AudioSource, PlayAgainRestartsItsVoiceAndANonLoopingSourcePlaysOnce) {
    AudioScene a;
    AudioSource* aura = a.Source("aura", Clip("hum"));
    aura->Play();
    aura->Play();  // restarts: still one voice
    EXPECT_EQ(a.out.loopsPlaying(), AudioScene::Names{"hum"});
    AudioSource* blip = a.Source("blip", Clip("ping"), false);
    blip->Play();
    // A one-shot is handed to the output and not followed, so the source does not count as playing
    // even right after Play.
    EXPECT_FALSE(blip->isPlaying());
    EXPECT_EQ(a.out.events().back().kind, AudioEvent::Kind::PlayOneShot);
    EXPECT_EQ(a.out.loopsPlaying(), AudioScene::Names{"hum"});
    // A source without a clip is allowed: Play leaves it silent and not playing.
    AudioSource* empty = a.Source("empty", nullptr);
    empty->Play();  // nothing to play
    EXPECT_FALSE(empty->isPlaying());
    // The output's own main voice is one more voice, not one of the sources'.
    a.out.PlayLoop(Clip("menu"));
    // The main voice holds one loop, so "battle" replaces "menu", while the source's "hum" plays
    // on.
    a.out.PlayLoop(Clip("battle"));
    EXPECT_EQ(a.out.loopsPlaying(), (AudioScene::Names{"hum", "battle"}));
    // Called on the output, this stops the main voice only; a source's loop ends through its
    // source.
    a.out.StopLoop();
    EXPECT_EQ(a.out.loopsPlaying(), AudioScene::Names{"hum"});
}

}  // namespace

TEST(AudioSource, TheRecordingOutputKeepsOnlyTheNewestEvents) {
    AudioScene scene;
    AudioSource* shot = scene.Source("shot", Clip("pop"), false);
    // Far more plays than a test needs, to show that the record of events does not grow without
    // end.
    for (int i = 0; i < 20000; ++i) shot->Play();
    const auto& events = scene.out.events();
    EXPECT_LE(events.size(), NullAudioOutput::kMaxEvents);
    // The lower bound allows old events to be dropped in bulk, but no more than half of the limit
    // at once.
    EXPECT_GE(events.size(), NullAudioOutput::kMaxEvents / 2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().clip, "pop");
}
