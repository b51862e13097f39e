/*
 * Checks that art described in JSON loads into an ArtLibrary, that broken art is refused with an
 * error naming file, JSON path and expectation, and that composed names resolve to the right
 * sprites and controllers. Tests with inline documents build their own library, feed it through
 * LoadText, usually call Validate, and then look things up. The StarterArt tests share one library
 * loaded from data/art under ARENA_SOURCE_DIR. RegisterFighterLook and RegisterFighterFamily are
 * static, so a registration is not tied to one library; the tests that use them register an empty
 * string again before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/json/Json.hpp"
#include "platform/render/ArtLibrary.hpp"

namespace engine {
namespace {

// One broken document and the error it must raise. The path is compared whole, while the expected
// words only have to occur somewhere in the error's expectation, so the wording around them may
// change.
struct BrokenCase {
    // Also becomes the test's name once other characters are turned into underscores, so two cases
    // must still differ after that.
    const char* name;
    const char* json;
    const char* path;      // JSON path the error must name
    const char* expected;  // words the expectation must contain
};

class ArtLibraryErrors : public ::testing::TestWithParam<BrokenCase> {};

// LoadText and Validate share one try block, so a case passes whichever of the two throws. That
// lets mistakes visible in a single value and references that lead nowhere go through the same
// test.
TEST_P(ArtLibraryErrors, NameFilePathAndExpectation) {
    const BrokenCase& c = GetParam();
    ArtLibrary lib;
    try {
        lib.LoadText(c.json, "broken.json");
        lib.Validate();
        // FAIL returns from the test body, so this line is reached only when neither call threw.
        FAIL() << c.name << ": no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "broken.json") << c.name;
        EXPECT_EQ(e.path(), c.path) << c.name << ": " << e.what();
        EXPECT_NE(e.expected().find(c.expected), std::string::npos) << c.name << ": " << e.what();
    }
}

// Keep a new case to a single mistake: only one error is thrown and its path is compared exactly,
// so a second mistake could be met first. Array positions in paths count from zero: in "duplicate
// part" the error points at parts[1], the part that repeats the name, not at parts[0], which used
// it first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtLibraryErrors,
    ::testing::Values(
        BrokenCase{"not json", "{", "$", "valid JSON"},
        BrokenCase{"unknown section", R"({"sprite": {}})", "$.sprite", "sections"},
        BrokenCase{"unknown shape",
                   R"({"sprites": {"a": {"parts": [{"shape": "blob", "color": "#fff000"}]}}})",
                   "$.sprites.a.parts[0].shape", "circle"},
        BrokenCase{
            "negative radius",
            R"({"sprites": {"a": {"parts": [{"shape": "circle", "radius": -1, "color": "#ffffff"}]}}})",
            "$.sprites.a.parts[0].radius", "positive"},
        BrokenCase{"bad colour",
                   R"({"sprites": {"a": {"parts": [{"shape": "circle", "radius": 1, "color": "#12"}]}}})",
                   "$.sprites.a.parts[0].color", "#RRGGBB"},
        BrokenCase{
            "unknown palette colour",
            R"({"palettes": {"p": {"skin": "#ffffff"}}, "sprites": {"a": {"palette": "p", "parts": [{"shape": "circle", "radius": 1, "color": "hair"}]}}})",
            "$.sprites.a.parts[0].color", "palette"},
        BrokenCase{
            "unknown palette",
            R"({"sprites": {"a": {"palette": "nope", "parts": [{"shape": "circle", "radius": 1, "color": "#ffffff"}]}}})",
            "$.sprites.a.palette", "palette"},
        BrokenCase{
            "late parent",
            R"({"sprites": {"a": {"parts": [{"shape": "circle", "radius": 1, "color": "#ffffff", "parent": "b"}, {"name": "b", "shape": "circle", "radius": 1, "color": "#ffffff"}]}}})",
            "$.sprites.a.parts[0].parent", "earlier"},
        BrokenCase{
            "duplicate part",
            R"({"sprites": {"a": {"parts": [{"name": "x", "shape": "circle", "radius": 1, "color": "#ffffff"}, {"name": "x", "shape": "circle", "radius": 1, "color": "#ffffff"}]}}})",
            "$.sprites.a.parts[1].name", "not used before"},
        BrokenCase{
            "flat polygon",
            R"({"sprites": {"a": {"parts": [{"shape": "polygon", "points": [[0,0],[1,1],[2,2]], "color": "#ffffff"}]}}})",
            "$.sprites.a.parts[0].points", "area"},
        BrokenCase{"no parts", R"({"sprites": {"a": {"parts": []}}})", "$.sprites.a.parts", "1 to 256"},
        BrokenCase{
            "bad variant",
            R"({"sprites": {"a": {"parts": [{"shape": "circle", "radius": 1, "color": "#ffffff", "variant": "hair"}]}}})",
            "$.sprites.a.parts[0].variant", "group:option"},
        BrokenCase{
            "unknown controller",
            R"({"sprites": {"a": {"controller": "c", "parts": [{"shape": "circle", "radius": 1, "color": "#ffffff"}]}}})",
            "$.sprites.a.controller", "controller"},
        BrokenCase{"trigger to nowhere",
                   R"({"controllers": {"c": {"states": {"idle": {}}, "triggers": {"I": "run"}}}})",
                   "$.controllers.c.triggers.I", "state"},
        BrokenCase{
            "keys out of order",
            R"({"controllers": {"c": {"states": {"s": {"duration": 1, "tracks": {"arm": [{"t": 0.5}, {"t": 0.2}]}}}}}})",
            "$.controllers.c.states.s.tracks.arm[1].t", "order"},
        BrokenCase{"state too long", R"({"controllers": {"c": {"states": {"s": {"duration": 600}}}}})",
                   "$.controllers.c.states.s.duration", "60 seconds"},
        BrokenCase{"material sprite", R"({"materials": {"m": {"sprite": "nothing"}}})",
                   "$.materials.m.sprite", "sprite"},
        BrokenCase{"base unknown", R"({"sprites": {"b": {"base": "a"}}})", "$.sprites.b.base",
                   "defined before"},
        BrokenCase{"look index", R"({"looks": {"ryo": {"forms": {"one": {"hair": "big"}}}}})",
                   "$.looks.ryo.forms.one", "index"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // gtest allows only letters, digits and underscores in these names, so "unknown palette
        // colour" becomes "unknown_palette_colour".
        std::string n = info.param.name;
        // The cast matters because isalnum is undefined for negative values, and a plain char may
        // be negative.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Sprite names must be unique over all files loaded into one library. The same text goes in twice
// under two labels: the first load sits outside the try block because it has to succeed, and the
// second must blame two.json, the file that repeats the name.
TEST(ArtLibraryErrors, DuplicateNamesAcrossFilesAreRefused) {
    ArtLibrary lib;
    const char* doc =
        R"({"sprites": {"a": {"parts": [{"shape": "circle", "radius": 1, "color": "#ffffff"}]}}})";
    lib.LoadText(doc, "one.json");
    try {
        lib.LoadText(doc, "two.json");
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "two.json");
        EXPECT_EQ(e.path(), "$.sprites.a");
    }
}

// ---- the authored starter set

class StarterArt : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the folder is read a single time. The tests then
    // share the library and must not leave anything behind that another test would notice.
    static void SetUpTestSuite() {
        lib_ = new ArtLibrary();
        lib_->LoadFolder(std::string(ARENA_SOURCE_DIR) + "/data/art");
    }
    static void TearDownTestSuite() { delete lib_; }
    // Static because gtest builds a new fixture object for each test, while the library has to
    // outlive them all. It is valid only between SetUpTestSuite and TearDownTestSuite.
    static ArtLibrary* lib_;
};
ArtLibrary* StarterArt::lib_ = nullptr;

TEST_F(StarterArt, TheFighterControllerAnswersEveryTrigger) {
    auto c = lib_->FindController("fighter");
    // ASSERT rather than EXPECT: the lines below dereference the controller, so the test must stop
    // here if it is missing.
    ASSERT_TRUE(c);
    for (const char* t :
         {"I", "R", "J2", "J1", "P1", "P2", "F", "E", "B", "CO1", "CO2", "D", "ES1", "ES2", "ES3"})
        EXPECT_TRUE(c->triggers.count(t)) << t;
    // Poses actually move parts: every triggered state but idle animates something.
    for (const auto& [trigger, state] : c->triggers) {
        bool any = false;
        // A trigger maps to an index into states, not to a state's name. One track with content is
        // enough to pass. The loop makes no exception by name: whatever state a trigger leads to
        // is checked, and states that no trigger reaches are not looked at.
        for (const auto& track : c->states[static_cast<size_t>(state)].tracks) any = any || !track.empty();
        EXPECT_TRUE(any) << trigger;
    }
    auto aura = lib_->FindController("aura");
    ASSERT_TRUE(aura);
    EXPECT_TRUE(aura->triggers.count("Transformar"));
}

// Finding a sprite is not enough here: its bounds must have width and height too, since a picture
// without extent would show nothing.
TEST_F(StarterArt, EveryNamedPictureExists) {
    std::vector<std::string> names = {"aura",
                                      "spark",
                                      "technique:ball",
                                      "technique:beam-head",
                                      "effect:explosion",
                                      "effect:hit",
                                      "shadow",
                                      "background:plains",
                                      "background:canyon",
                                      "background:night",
                                      "platform:ground",
                                      "platform:ledge",
                                      "currency:yellow",
                                      "currency:red",
                                      "currency:blue",
                                      "currency:green",
                                      "icon:transform-up",
                                      "icon:transform-down",
                                      "icon:pause"};
    // Numbered families start at zero: rank:0 to rank:9, gadget:0 to gadget:3 and item:0 to
    // item:2.
    for (int i = 0; i < 10; ++i) names.push_back("rank:" + std::to_string(i));
    for (int i = 0; i < 4; ++i) names.push_back("gadget:" + std::to_string(i));
    for (int i = 0; i < 3; ++i) names.push_back("item:" + std::to_string(i));
    for (const auto& n : names) {
        auto d = lib_->FindSprite(n);
        ASSERT_TRUE(d) << n;
        EXPECT_GT(d->bounds.w, 0) << n;
        EXPECT_GT(d->bounds.h, 0) << n;
    }
    const Material* beam = lib_->FindMaterial("beam-blue");
    ASSERT_TRUE(beam);
    EXPECT_EQ(beam->blend, BlendMode::Additive);
    // A material refers to its sprite by name. This one must name "background:plains", which the
    // loop above has already shown to exist.
    ASSERT_TRUE(lib_->FindMaterial("map:plains"));
    EXPECT_EQ(lib_->FindMaterial("map:plains")->sprite, "background:plains");
}

// Composed names read sprite:character/form/skin, so "sprite:ryo/0/1" is ryo in form 0 with skin
// 1. Colours are compared with each other instead of with fixed values, so the art can be
// repainted without touching this test as long as the looks stay distinct.
TEST_F(StarterArt, ComposedFightersDifferByCharacterFormAndSkin) {
    // The fill list runs parallel to parts: fill[i] is the colour of parts[i]. The lambda returns
    // a Color, so it cannot use ASSERT, which returns nothing; it records a failure and hands back
    // Clear instead, and the loop condition guards against a missing sprite.
    auto colourOf = [&](const std::string& sprite, const std::string& part) {
        auto d = lib_->FindSprite(sprite);
        EXPECT_TRUE(d) << sprite;
        for (size_t i = 0; d && i < d->parts.size(); ++i)
            if (d->parts[i].name == part) return d->fill[i];
        ADD_FAILURE() << sprite << " has no " << part;
        return Color::Clear();
    };
    // Tuples of the components are stored because std::set needs an ordering, which std::tuple
    // brings along.
    std::set<std::tuple<float, float, float>> outfits;
    const char* characters[] = {"ryo", "kaya", "zed", "mira", "toto", "nox", "vela", "brakk"};
    for (const char* c : characters) {
        Color gi = colourOf(std::string("sprite:") + c + "/0/0", "torso");
        outfits.insert({gi.r, gi.g, gi.b});
    }
    // Eight characters must give at least seven different torso colours, so one pair may coincide
    // but no more.
    EXPECT_GE(outfits.size(), 7u) << "characters should not share outfits";
    // Another skin recolours the outfit; a higher form recolours the hair.
    EXPECT_NE(colourOf("sprite:ryo/0/0", "torso"), colourOf("sprite:ryo/0/1", "torso"));
    // Searches by variant group because the part's name depends on the hair style that was picked.
    // The first part of the group decides the colour.
    auto hairOf = [&](const std::string& sprite) {
        auto d = lib_->FindSprite(sprite);
        for (size_t i = 0; d && i < d->parts.size(); ++i)
            if (d->parts[i].variantGroup == "hair") return d->fill[i];
        return Color::Clear();
    };
    EXPECT_NE(hairOf("sprite:ryo/0/0"), hairOf("sprite:ryo/1/0"));
    // Exactly one hair style is drawn; form 2 and above wear the big one.
    auto styles = [&](const std::string& sprite) {
        std::vector<std::string> out;
        // Both conditions are needed: the group may hold parts that are not a style of their own,
        // and only names beginning with "hair_" count as one. Calling rfind with position 0 is a
        // prefix test, since it can match only at the start.
        for (const SpritePart& p : lib_->FindSprite(sprite)->parts)
            if (p.variantGroup == "hair" && p.name.rfind("hair_", 0) == 0) out.push_back(p.variantOption);
        return out;
    };
    EXPECT_EQ(styles("sprite:ryo/0/0").size(), 1u);
    EXPECT_EQ(styles("sprite:ryo/2/0"), std::vector<std::string>{"big"});
    // The same name always gives the same look.
    EXPECT_EQ(lib_->FighterPalette("kaya", 1, 2), lib_->FighterPalette("kaya", 1, 2));
}

// A portrait is the composed figure of the same name reduced to the parts flagged for it. The
// smaller height shows that the bounds follow the parts that are left and are not taken over from
// the full body.
TEST_F(StarterArt, PortraitsKeepOnlyTheHeadAndShoulders) {
    auto body = lib_->FindSprite("sprite:ryo/0/0");
    auto face = lib_->FindSprite("portrait:ryo/0/0");
    ASSERT_TRUE(body && face);
    EXPECT_LT(face->parts.size(), body->parts.size());
    for (const SpritePart& p : face->parts) EXPECT_TRUE(p.portrait) << p.name;
    EXPECT_LT(face->bounds.h, body->bounds.h);
}

// In order: nothing after the prefix, an empty character, a form that is not a number, a negative
// skin, one segment too many, and a name of no known family. Such names must give an empty result;
// an exception or a default figure would fail the test.
TEST_F(StarterArt, MalformedComposedNamesAreUnknown) {
    for (const char* n :
         {"sprite:", "sprite:/0/0", "sprite:ryo/x/0", "sprite:ryo/0/-1", "sprite:ryo/0/0/0", "nothing"})
        EXPECT_FALSE(lib_->FindSprite(n)) << n;
    EXPECT_TRUE(lib_->FindSprite("sprite:ryo"));  // form and skin default to 0
}

// Three layers set "gi": the default palette says black, the look says red, and skin 1 says green.
// The more specific layer wins, so skin 0, which the look does not list, stays red while skin 1
// turns green.
TEST(ArtLibraryLooks, AuthoredLooksOverrideGeneratedColours) {
    ArtLibrary lib;
    lib.LoadText(R"({
      "palettes": {"fighter-default": {"skin": "#000000", "hair": "#000000", "gi": "#000000"}},
      "sprites": {"fighter": {"palette": "fighter-default", "parts": [
        {"name": "torso", "shape": "rect", "size": [1, 1], "color": "gi"},
        {"name": "hair_short", "shape": "circle", "radius": 0.2, "color": "hair", "variant": "hair:short"},
        {"name": "hair_big", "shape": "circle", "radius": 0.4, "color": "hair", "variant": "hair:big"}]}},
      "looks": {"ryo": {"hair": "short", "palette": {"gi": "#ff0000"}, "skins": {"1": {"palette": {"gi": "#00ff00"}}}}}
    })",
                 "looks.json");
    lib.Validate();
    auto s0 = lib.FindSprite("sprite:ryo/0/0");
    auto s1 = lib.FindSprite("sprite:ryo/0/1");
    ASSERT_TRUE(s0 && s1);
    EXPECT_EQ(s0->fill[0], Color::FromBytes(255, 0, 0));
    EXPECT_EQ(s1->fill[0], Color::FromBytes(0, 255, 0));
    // Three parts are authored but two remain: the look picks "short", so hair_big is dropped and
    // the torso and hair_short are left at index 0 and 1. The count is asserted first because the
    // next line indexes the list.
    ASSERT_EQ(s0->parts.size(), 2u);
    EXPECT_EQ(s0->parts[1].variantOption, "short");
}

// The part names its colour by the palette key "c", so one shape turns blue through one palette
// and red through the other. Part data comes from the base, while the fill is worked out
// separately for each sprite.
TEST(ArtLibraryBase, DerivedSpritesShareShapesWithTheirOwnPalette) {
    ArtLibrary lib;
    lib.LoadText(R"({
      "palettes": {"blue": {"c": "#0000ff"}, "red": {"c": "#ff0000"}},
      "sprites": {"ball": {"palette": "blue", "parts": [{"shape": "circle", "radius": 1, "color": "c"}]},
                  "ball-red": {"base": "ball", "palette": "red"}}
    })",
                 "base.json");
    lib.Validate();
    auto blue = lib.FindSprite("ball"), red = lib.FindSprite("ball-red");
    ASSERT_TRUE(blue && red);
    // This compares pointers: both sprites must hold the very same mesh, not two equal copies.
    EXPECT_EQ(blue->parts[0].mesh, red->parts[0].mesh);
    EXPECT_EQ(red->fill[0], Color::FromBytes(255, 0, 0));
}

// A description is a chain of words joined by hyphens, and a colour goes to the thing named after
// it. In "spiky-black-hair-orange-gi-red-headband" black goes to the hair, orange to the gi and
// red to the headband. Different things can share a palette key: armour, shoulders and gi all end
// up under "gi", a headband under "belt", and both visor and eyes under "eyes".
TEST(DescribeLook, ColourWordsColourThePartAfterThem) {
    struct Case {
        const char* words;
        const char* key;
        uint32_t rgb;
    };
    for (Case c : {Case{"spiky-black-hair-orange-gi-red-headband", "gi", 0xf07a28},
                   Case{"spiky-black-hair-orange-gi-red-headband", "belt", 0xd8323a},
                   Case{"spiky-black-hair-orange-gi-red-headband", "hair", 0x26262c},
                   Case{"steel-blue-armour-red-visor", "gi", 0x4a6fa0},
                   Case{"steel-blue-armour-red-visor", "eyes", 0xd8323a},
                   Case{"granite-body-moss-shoulders-amber-eyes", "skin", 0x8c8a86},
                   Case{"granite-body-moss-shoulders-amber-eyes", "gi", 0x5f8a3a},
                   Case{"white-braid-teal-coat-ice-spear", "hair", 0xf2f2f2}}) {
        DescribedLook look = DescribeLook(c.words);
        // Asserted before the lookup below, because operator[] on a map would insert a default
        // colour for a missing key.
        ASSERT_TRUE(look.palette.count(c.key)) << c.words << " " << c.key;
        // Splits 0xRRGGBB into its bytes: 0xf07a28 gives 0xf0, 0x7a and 0x28, which is 240, 122
        // and 40.
        Color want = Color::FromBytes(static_cast<int>(c.rgb >> 16), static_cast<int>((c.rgb >> 8) & 0xff),
                                      static_cast<int>(c.rgb & 0xff));
        EXPECT_EQ(look.palette[c.key], want) << c.words << " " << c.key;
    }
    EXPECT_EQ(DescribeLook("spiky-black-hair").hair, "spiky");
    EXPECT_EQ(DescribeLook("white-braid").hair, "tail");
    EXPECT_EQ(DescribeLook("blazing-hair-orange-gi").hair, "big");
    // A form's hair wins over the skin's own hair words that follow it.
    DescribedLook blazing = DescribeLook("blazing-hair-spiky-black-hair-orange-gi");
    // "blazing" sets both the big style and the hair's colour, so the later "spiky" and "black"
    // change neither. The orange after them still reaches the gi, so only the hair is settled
    // early.
    EXPECT_EQ(blazing.hair, "big");
    EXPECT_EQ(blazing.palette["hair"], Color::FromBytes(0xff, 0xc8, 0x3a));
    EXPECT_EQ(blazing.palette["gi"], Color::FromBytes(0xf0, 0x7a, 0x28));
    DescribedLook bald = DescribeLook("base-shaved-head-green-sash");
    EXPECT_EQ(bald.palette["hair"], Color::FromBytes(0xd9, 0xa0, 0x66));  // hair the colour of skin
    // Words that name nothing known are skipped without an error, and an empty description is
    // accepted as well.
    EXPECT_TRUE(DescribeLook("nothing-here-at-all").palette.empty());
    EXPECT_TRUE(DescribeLook("").palette.empty());
}

TEST_F(StarterArt, NamesOfTheGameDataAllResolve) {
    // Every picture and animation name the game's data files use must give something to draw.
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(ARENA_SOURCE_DIR) + "/data")) {
        // Files under /art/ are left out because they define pictures, while this test gathers the
        // names that other data uses.
        if (entry.path().extension() != ".json" || entry.path().string().find("/art/") != std::string::npos)
            continue;
        // A std::function is used because the lambda calls itself, which it could not do through a
        // variable declared with auto.
        std::function<void(const Json&)> walk = [&](const Json& j) {
            if (j.is_string()) {
                std::string s = j.get<std::string>();
                // A string counts as a picture name when it begins with one of these prefixes and
                // has something after it: "icon:pause" is collected, a bare "icon:" is not. A new
                // family of names has to be added here to be checked.
                for (const char* p :
                     {"sprite:", "icon:", "face:", "tile:", "rank:", "bg:", "room:", "technique:", "effect:",
                      "currency:", "gadget:", "background:", "platform:", "badge:", "elo:", "logo:"})
                    if (s.rfind(p, 0) == 0 && s.size() > std::string(p).size()) names.push_back(s);
            } else if (j.is_structured()) {
                // Iterating an object yields its values, so names used as keys are not collected.
                for (const auto& v : j) walk(v);
            }
        };
        walk(LoadJsonFile(entry.path()));
    }
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(names.empty());
    for (const auto& n : names) EXPECT_TRUE(lib_->FindSprite(n)) << n;
}

// These names join a shape and describing words. "orb-cinder-orange" and "orb-blue" must share the
// orb's shape and differ in colour. The number of parts stands in for the shape, as sprites of
// different shapes are told apart by it here.
TEST_F(StarterArt, PatternsComposeFromTheirWords) {
    auto orange = lib_->FindSprite("sprite:tech/orb-cinder-orange");
    auto blue = lib_->FindSprite("sprite:tech/orb-blue");
    ASSERT_TRUE(orange && blue);
    EXPECT_NE(orange->fill[0], blue->fill[0]);
    EXPECT_EQ(orange->parts.size(), blue->parts.size());               // the same shape
    // The longest leading words naming a shape win: the ember orb has its own.
    auto ember = lib_->FindSprite("sprite:tech/orb-ember-orange");
    ASSERT_TRUE(ember);
    // "orb-ember" is a longer match than "orb", so the sprite takes the parts of "tech:orb-ember"
    // and must differ in count from the plain orb.
    EXPECT_EQ(ember->parts.size(), lib_->FindSprite("tech:orb-ember")->parts.size());
    EXPECT_NE(ember->parts.size(), blue->parts.size());
    auto head = lib_->FindSprite("sprite:tech/nonexistent-head-red");  // unknown shapes fall back by family
    ASSERT_TRUE(head);
    EXPECT_EQ(head->parts.size(), lib_->FindSprite("tech:head")->parts.size());
    auto ice = lib_->FindSprite("tile:ice-ledge"), basalt = lib_->FindSprite("tile:basalt-ledge");
    ASSERT_TRUE(ice && basalt);
    EXPECT_NE(ice->fill[0], basalt->fill[0]);
    EXPECT_NEAR(ice->bounds.w, 1.0f, 0.05f);  // tiles are unit squares stretched to their block
    // The two names differ only in their last word, and that alone must change the colour of the
    // first part.
    auto a = lib_->FindSprite("icon:mission/first"), b = lib_->FindSprite("icon:mission/second");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->fill[0], b->fill[0]);
    // Both names must lead to the very same sprite, since the pointers are compared.
    EXPECT_EQ(lib_->FindSprite("icon:coin/gold"), lib_->FindSprite("currency:yellow"));
    EXPECT_TRUE(lib_->FindSprite("face:kairo/spiky-black-hair"));
    // A face takes one segment of words after the character, so a second slash makes the name
    // unknown.
    EXPECT_FALSE(lib_->FindSprite("face:kairo/a/b"));
}

// Controllers are compared by pointer, so each name must lead to the same controller object. An
// "anim:" name tries the most specific set first: "tech/spin-fast" finds "tech:spin-fast", while
// "tech/unheard-of" has no set and falls back to "technique-ball". A figure without a set of its
// own gets "fighter".
TEST_F(StarterArt, AnimationSetsFallBackByFamily) {
    EXPECT_EQ(lib_->FindController("anim:aura/flame"), lib_->FindController("aura"));
    EXPECT_EQ(lib_->FindController("anim:spark/ember"), lib_->FindController("spark"));
    EXPECT_EQ(lib_->FindController("anim:tech/spin-fast"), lib_->FindController("tech:spin-fast"));
    EXPECT_EQ(lib_->FindController("anim:tech/unheard-of"), lib_->FindController("technique-ball"));
    EXPECT_EQ(lib_->FindController("anim:kairo/base-orange-gi"), lib_->FindController("fighter"));
    // The fallback belongs to the "anim:" prefix; a bare figure name gives null.
    EXPECT_EQ(lib_->FindController("kairo"), nullptr);
    // Figures with an animation set of their own; a family's first word finds its kin's.
    ASSERT_TRUE(lib_->FindController("fighter:grum"));
    EXPECT_EQ(lib_->FindController("anim:grum/base"), lib_->FindController("fighter:grum"));
    // No set is called for the whole word "grum-molten", so its first word "grum" decides and
    // leads to "fighter:grum".
    EXPECT_EQ(lib_->FindController("anim:grum-molten/base"), lib_->FindController("fighter:grum"));
    // Every set answers the triggers the fighter fires.
    for (const std::string& name : lib_->ControllerNames()) {
        // These sets take the place of the fighter controller, so each must know every trigger it
        // knows. They may have more; only missing ones fail.
        if (name.rfind("fighter:", 0) != 0) continue;
        for (const auto& [trigger, state] : lib_->FindController("fighter")->triggers) {
            EXPECT_TRUE(lib_->FindController(name)->triggers.count(trigger)) << name << " " << trigger;
        }
    }
}

// Alias "b" leads straight to the sprite and "c" gets there through "b", so chains are allowed.
// "loop1" and "loop2" only lead to each other, which Validate must report.
TEST(ArtLibraryAliases, MustLeadToASprite) {
    ArtLibrary lib;
    lib.LoadText(R"({"sprites": {"a": {"parts": [{"shape": "circle", "radius": 1, "color": "#ffffff"}]}},
                     "aliases": {"b": "a", "c": "b", "loop1": "loop2", "loop2": "loop1"}})",
                 "aliases.json");
    try {
        lib.Validate();
        FAIL() << "a loop of aliases passed";
    } catch (const DataError& e) {
        // Only the start of the path is compared, so either member of the loop may be the one
        // reported.
        EXPECT_EQ(e.path().rfind("$.aliases.loop", 0), 0u) << e.what();
    }
    // Lookups still work after Validate has thrown, and the good aliases are unaffected by the
    // loop beside them.
    EXPECT_EQ(lib.FindSprite("c"), lib.FindSprite("a"));
    EXPECT_FALSE(lib.FindSprite("loop1"));  // never an endless lookup
}

// Ties a description to character 07, form 1, skin 2. The numbered name must then be coloured as
// the words say, and an empty description must undo it.
TEST_F(StarterArt, RegisteredSkinWordsColourTheArenaFighter) {
    auto torso = [&](const char* sprite) {
        auto d = lib_->FindSprite(sprite);
        for (size_t i = 0; d && i < d->parts.size(); ++i)
            if (d->parts[i].name == "torso") return d->fill[i];
        return Color::Clear();
    };
    // Taken before anything is registered, so the last check can show that the generated colour
    // comes back.
    Color generated = torso("sprite:07/1/2");
    ArtLibrary::RegisterFighterLook("07", 1, 2, "spiky-black-hair-orange-gi-red-headband");
    // The same name was already looked up above, so a sprite composed earlier must not be handed
    // out again once the words change.
    EXPECT_EQ(torso("sprite:07/1/2"), Color::FromBytes(0xf0, 0x7a, 0x28));
    EXPECT_EQ(torso("sprite:07/1/2"), torso("icon:07/spiky-black-hair-orange-gi-red-headband"));
    ArtLibrary::RegisterFighterLook("07", 1, 2, "");
    EXPECT_EQ(torso("sprite:07/1/2"), generated);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A rig with a worn piece, a part a piece hides, and a family look with a build.
constexpr const char* kBuildArt = R"({
  "palettes": {"fighter-default": {"skin": "#000000", "hair": "#000000", "gi": "#000000", "trim": "#ff0000"}},
  "sprites": {"fighter": {"palette": "fighter-default", "parts": [
    {"name": "legFront", "shape": "rect", "at": [0, -0.3], "size": [0.1, 0.58], "color": "gi"},
    {"name": "torso", "shape": "rect", "at": [0, 0.1], "size": [0.3, 0.3], "color": "gi"},
    {"name": "hair_short", "parent": "torso", "shape": "circle", "at": [0, 0.3], "radius": 0.1, "color": "hair",
     "variant": "hair:short", "unless": "helmet"},
    {"name": "helmet", "parent": "torso", "shape": "circle", "at": [0, 0.3], "radius": 0.12, "color": "gi",
     "pieces": "helmet"},
    {"name": "cape", "shape": "rect", "at": [-0.1, 0.0], "size": [0.1, 0.4], "color": "gi", "pose": "torso",
     "pieces": ["cloak", "cape"]}]}},
  "looks": {"ogre": {"pieces": "helmet", "palette": {"trim": "#ff0000"}, "build": {"size": 1.5, "parts": {"torso": {"mesh": [2, 1]}},
                                                   "colors": {"torso": "trim"}},
                     "forms": {"1": {"size": 2}}}}
})";

// Returns a set so that comparisons do not depend on the order of the parts.
std::set<std::string> PartNames(const SpriteDescriptor& d) {
    std::set<std::string> out;
    for (const SpritePart& p : d.parts) out.insert(p.name);
    return out;
}

// Follows one rig through several figures: without a look, with words, with a family's look, in a
// higher form, and through a registered character id. The first figure, "plain", is the yardstick
// for the sizes and positions of the later ones.
TEST(ArtLibraryBuilds, PiecesBuildsAndFamiliesShapeTheFigure) {
    ArtLibrary lib;
    lib.LoadText(kBuildArt, "build.json");
    lib.Validate();

    // No look: no pieces, the hair shows.
    auto plain = lib.FindSprite("sprite:nobody/0/0");
    ASSERT_TRUE(plain);
    EXPECT_EQ(PartNames(*plain), (std::set<std::string>{"legFront", "torso", "hair_short"}));
    // Words wear the pieces they name.
    auto caped = lib.FindSprite("sprite:nobody/red-cloak");
    ASSERT_TRUE(caped);
    // The word "cloak" is not the part's name; the part called "cape" lists both "cloak" and
    // "cape" as its pieces, so either word wears it.
    EXPECT_TRUE(PartNames(*caped).count("cape"));

    // The family's look: its helmet hides the hair, its build widens the torso, recolours it and
    // grows the figure while it keeps standing on the rig's ground line.
    auto ogre = lib.FindSprite("sprite:ogre/0/0");
    ASSERT_TRUE(ogre);
    EXPECT_EQ(PartNames(*ogre), (std::set<std::string>{"legFront", "torso", "helmet"}));
    // The lower edge lies below zero, so scaling about the origin alone would push it further
    // down. The figure has to be shifted as well for its edge to stay in place.
    EXPECT_NEAR(ogre->bounds.y, plain->bounds.y, 0.02f);
    // The factor 1.4 leaves slack below the build's 1.5, because the helmet replaces the hair and
    // the two figures do not have the same parts.
    EXPECT_GT(ogre->bounds.h, plain->bounds.h * 1.4f);
    for (size_t i = 0; i < ogre->parts.size(); ++i) {
        if (ogre->parts[i].name == "legFront") {
            // The build's size arrives as the part's scale. legFront is a clear witness because
            // the build changes nothing else about it.
            EXPECT_FLOAT_EQ(ogre->parts[i].scale.y, 1.5f);
        }
    }
    for (size_t i = 0; i < ogre->parts.size(); ++i)
        if (ogre->parts[i].name == "torso") {
            // The build moves the torso from the key "gi" to "trim", which the palette sets to
            // #ff0000.
            EXPECT_EQ(ogre->fill[i], Color::FromBytes(255, 0, 0));
            // The mesh factor [2, 1] doubles the points in x. The size of 1.5 is kept out of the
            // mesh, or the factor would be 3. In the plain figure the torso is parts[1], right
            // after legFront.
            EXPECT_NEAR(ogre->parts[i].mesh->points[0].x, plain->parts[1].mesh->points[0].x * 2, 1e-4f);
        }
    // A higher form with a size of its own is bigger still.
    auto ogre1 = lib.FindSprite("sprite:ogre/1/0");
    ASSERT_TRUE(ogre1);
    // The form's size multiplies the build's: 1.5 times 2 is 3, twice the height of form 0.
    EXPECT_NEAR(ogre1->bounds.h, ogre->bounds.h * 2.0f, 0.05f);
    EXPECT_NEAR(ogre1->bounds.y, plain->bounds.y, 0.02f);

    // A character id takes its family's look once the family is registered, also with skin words.
    EXPECT_FALSE(PartNames(*lib.FindSprite("sprite:07/0/0")).count("helmet"));
    ArtLibrary::RegisterFighterFamily("07", "ogre");
    ArtLibrary::RegisterFighterLook("07", 0, 1, "green-cloak");
    EXPECT_TRUE(PartNames(*lib.FindSprite("sprite:07/0/0")).count("helmet"));
    auto described = lib.FindSprite("sprite:07/0/1");
    ASSERT_TRUE(described);
    EXPECT_TRUE(PartNames(*described).count("helmet"));
    // The cape comes from the skin's words and the helmet from the family, so the words add pieces
    // and do not replace the family's.
    EXPECT_TRUE(PartNames(*described).count("cape"));
    // Clears both registrations, which would otherwise stay in force for later tests, and then
    // checks that the id is back to a figure without a helmet.
    ArtLibrary::RegisterFighterLook("07", 0, 1, "");
    ArtLibrary::RegisterFighterFamily("07", "");
    EXPECT_FALSE(PartNames(*lib.FindSprite("sprite:07/0/0")).count("helmet"));
}

// LoadText alone must refuse these; Validate is not called. A zero in the mesh factors is reported
// at the list as a whole, while a piece that is not a string is named by its index.
TEST(ArtLibraryBuilds, BrokenBuildsNameTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"looks": {"a": {"build": {"size": 0}}}})", "$.looks.a.build.size"},
        {R"({"looks": {"a": {"build": {"parts": {"torso": {"mesh": [0, 1]}}}}}})", "$.looks.a.build.parts.torso.mesh"},
        {R"({"looks": {"a": {"pieces": [3]}}})", "$.looks.a.pieces[0]"},
    };
    for (const auto& [json, path] : cases) {
        ArtLibrary lib;
        try {
            lib.LoadText(json, "b.json");
            // ADD_FAILURE does not return, so the remaining cases still run.
            ADD_FAILURE() << json << ": no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.path(), path) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine
