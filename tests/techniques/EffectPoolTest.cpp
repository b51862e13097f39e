// The visual effects pool and the authored effect designs.
#include <filesystem>
#include <set>

#include "TechniqueWorld.hpp"
#include "platform/core/Random.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "techniques/EffectConfigurationUI.hpp"

namespace arena::test {
namespace {

using Effects = TechniqueWorld;
using engine::Json;
using engine::JsonReader;

// coolDown is how long the effect stays visible, in seconds.
EffectProperty Design(const char* icon, engine::Vector2 offset = {}, float coolDown = 0.5f) {
    EffectProperty p;
    p.type = EffectType::Combat;
    p.icon = icon;
    p.offset = offset;
    p.coolDown = coolDown;
    return p;
}

TEST_F(Effects, ADesignIsPlacedAtItsOffsetTimesTheDirection) {
    const EffectProperty p = Design("sprite:effect/a", {0.5f, 0.2f});
    EffectConfiguration* left = effects->RequestEffect(p, {10.0f, 0.0f}, -1.0f);
    EffectConfiguration* right = effects->RequestEffect(p, {10.0f, 0.0f}, 1.0f);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The direction multiplies both parts of the offset, not just x: 10 + 0.5 × -1 = 9.5 and 0.2 ×
    // -1 = -0.2.
    EXPECT_EQ(left->transform().position(), engine::Vector2(9.5f, -0.2f));
    EXPECT_EQ(right->transform().position(), engine::Vector2(10.5f, 0.2f));
    EXPECT_TRUE(left->EffectObject()->activeSelf());
    EXPECT_EQ(left->_ui->spriteRenderer->sprite(), "sprite:effect/a");
    // The object refers to the caller's design and does not copy it, so the design has to live as
    // long as the effect shows.
    EXPECT_EQ(left->Property(), &p);
}

TEST_F(Effects, AFullPoolGrowsByOneAndObjectsComeBackAfterTheirDisplayTime) {
    const EffectProperty shortOne = Design("sprite:effect/short", {}, 0.25f);
    const EffectProperty longOne = Design("sprite:effect/long", {}, 1.0f);
    ASSERT_EQ(effects->objectData.size(), 2u);
    EffectConfiguration* a = effects->RequestEffect(shortOne, {}, 1.0f);
    EffectConfiguration* b = effects->RequestEffect(longOne, {}, 1.0f);
    EXPECT_EQ(effects->objectData.size(), 2u);
    // Both warm objects are showing, so this request has to add a third.
    EffectConfiguration* c = effects->RequestEffect(longOne, {}, 1.0f);
    EXPECT_EQ(effects->objectData.size(), 3u);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    Frames(14);  // 0.233 s
    EXPECT_TRUE(a->enable);
    // 16 frames are 0.267 s, past the short design's 0.25 s.
    Frames(2);
    EXPECT_FALSE(a->enable);
    EXPECT_FALSE(a->EffectObject()->activeSelf());
    EXPECT_TRUE(b->enable);
    EXPECT_EQ(effects->RequestEffect(longOne, {}, 1.0f), a);  // the first free one, no new object
    EXPECT_EQ(effects->objectData.size(), 3u);
    // The reused object started its second at frame 16 and is the last to end, at about frame 76,
    // which is where these 60 frames lead.
    Frames(60);
    EXPECT_EQ(effects->ShowingCount(), 0u);
}

TEST_F(Effects, ARandomEffectComesFromItsCategory) {
    // The fixture's categories hold one design each: that one always shows.
    for (int i = 0; i < 5; ++i) {
        EffectConfiguration* fx = effects->RequestRandomEffect(EffectType::Combat, {}, 1.0f);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->_ui->spriteRenderer->sprite(), "sprite:effect/test-hit");
        // Frees the object, so each round starts with nothing showing.
        fx->Disable();
    }
    // Every design of a larger category shows up.
    EffectData three;
    three.type = EffectType::Explosion;
    three.data = {Design("a"), Design("b"), Design("c")};
    // A fixed seed makes the draws repeat from run to run.
    engine::Random::InitState(7);
    std::set<const EffectProperty*> seen;
    // Each draw returns a pointer into the category's own list, so the set counts distinct
    // designs. With 200 draws from three, missing one is practically impossible for an even
    // choice.
    for (int i = 0; i < 200; ++i) seen.insert(three.GetRandomData());
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(three.GetData(2), &three.data[2]);
    // Index 3 is one past the end; it gives null, as does a random draw from an empty category
    // below.
    EXPECT_EQ(three.GetData(3), nullptr);
    EXPECT_EQ(EffectData{}.GetRandomData(), nullptr);

    // A category without designs is an authoring fault: reported, nothing shown.
    effects->effectDatabase[1].data.clear();
    EXPECT_EQ(effects->RequestRandomEffect(EffectType::Combat, {}, 1.0f), nullptr);
    EXPECT_TRUE(engine::LogSink::Current().Contains("no effect design of category 1"));
}

TEST_F(Effects, AnEffectPlaysItsSoundOnlyWhenSoundIsOn) {
    EffectProperty loud = Design("sprite:effect/loud");
    loud.soundEffect = "sound:effect/pop";
    effects->RequestEffect(loud, {}, 1.0f);
    effects->RequestEffect(Design("sprite:effect/quiet"), {}, 1.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound:effect/pop"});
    // The switch silences the sound only at the moment of the request; the log keeps its one
    // earlier entry.
    sound->SoundEnabled = false;
    effects->RequestEffect(loud, {}, 1.0f);
    EXPECT_EQ(Sounds().size(), 1u);
}

TEST(EffectDatabase, TheAuthoredFileHasEveryCategory) {
    const auto db = LoadEffectDatabase(std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "effects.json");
    ASSERT_EQ(db.size(), 2u);
    for (EffectType t : {EffectType::Explosion, EffectType::Combat}) {
        const EffectData* found = nullptr;
        // Two entries in total and both types found means that neither category occurs twice.
        for (const EffectData& d : db)
            if (d.type == t) found = &d;
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->data.empty());
        for (const EffectProperty& p : found->data) {
            // Each design repeats the type of its category, and the reader refuses a mismatch.
            EXPECT_EQ(p.type, t);
            EXPECT_GT(p.coolDown, 0.0f);
            EXPECT_FALSE(p.icon.empty());
        }
    }
}

TEST(EffectDatabase, EveryImageAndAnimationIsInTheArt) {
    const auto db = LoadEffectDatabase(std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "effects.json");
    engine::ArtLibrary art;
    art.LoadFolder(std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "art");
    for (const EffectData& d : db)
        for (const EffectProperty& p : d.data) {
            EXPECT_TRUE(art.HasSprite(p.icon)) << p.icon;
            // An animation is optional, but one that is named must exist.
            if (!p.animation.empty()) {
                EXPECT_NE(art.FindController(p.animation), nullptr) << p.animation;
            }
        }
}

TEST(EffectDatabase, BrokenDocumentsAreRefusedWithThePlace) {
    // The first design leaves out coolDown, offset and sound to exercise the defaults; the second
    // sets its own display time and offset.
    const Json good = Json::parse(R"({"effects": [
        {"type": 0, "data": [{"type": 0, "icon": "sprite:a"}]},
        {"type": 1, "data": [{"type": 1, "icon": "sprite:b", "coolDown": 0.3, "offset": {"x": 1.0, "y": 2.0}}]}]})");
    const auto db = ReadEffectDatabase(JsonReader(good, "effects.json"));
    ASSERT_EQ(db.size(), 2u);
    EXPECT_FLOAT_EQ(db[0].data[0].coolDown, 0.5f);  // the default
    EXPECT_EQ(db[0].data[0].soundEffect, "");
    EXPECT_EQ(db[1].data[0].offset, engine::Vector2(1.0f, 2.0f));

    struct Broken {
        const char* what;
        const char* json;
        const char* path;
    };
    // Each path names the narrowest place at fault. A missing category has no entry to point at,
    // so the whole list is named, while a repeated one is blamed on its second entry. The last two
    // documents also lack a category, yet the path points into the entry: entries are checked
    // before the list is checked for completeness.
    const Broken cases[] = {
        {"a category missing", R"({"effects": [{"type": 0, "data": [{"type": 0, "icon": "a"}]}]})",
         "$.effects"},
        {"a category twice",
         R"({"effects": [{"type": 0, "data": [{"type": 0, "icon": "a"}]},
                         {"type": 0, "data": [{"type": 0, "icon": "a"}]}]})",
         "$.effects[1].type"},
        {"an empty category",
         R"({"effects": [{"type": 0, "data": []}, {"type": 1, "data": [{"type": 1, "icon": "a"}]}]})",
         "$.effects[0].data"},
        {"a design of another category",
         R"({"effects": [{"type": 0, "data": [{"type": 1, "icon": "a"}]}, {"type": 1, "data": [{"type": 1, "icon": "a"}]}]})",
         "$.effects[0].data[0].type"},
        {"no display time",
         R"({"effects": [{"type": 0, "data": [{"type": 0, "icon": "a", "coolDown": 0.0}]}, {"type": 1, "data": [{"type": 1, "icon": "a"}]}]})",
         "$.effects[0].data[0].coolDown"},
        {"an unknown category", R"({"effects": [{"type": 2, "data": []}]})", "$.effects[0].type"},
        {"no image", R"({"effects": [{"type": 0, "data": [{"type": 0, "icon": ""}]}]})",
         "$.effects[0].data[0].icon"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.what);
        const Json doc = Json::parse(b.json);
        try {
            ReadEffectDatabase(JsonReader(doc, "effects.json"));
            // Reached only if the reader did not throw. The failure is recorded and the loop goes
            // on, so one accepted document does not hide the others.
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& err) {
            EXPECT_EQ(err.file(), "effects.json");
            EXPECT_EQ(err.path(), b.path);
        }
    }
}

}  // namespace
}  // namespace arena::test
