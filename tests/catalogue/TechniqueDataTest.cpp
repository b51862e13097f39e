// Technique designs and slots read from JSON: defaults, look-ups and the value readers.
#include <gtest/gtest.h>

#include "catalogue/TechniqueData.hpp"

namespace {
using namespace arena;
using engine::Json;
using engine::JsonReader;

// Reads a two-design document through ReadTechniqueCatalogue. Both designs share one JSON body:
// "spark" leaves out members such as layer and soundEffect so that their defaults show, while
// "flare" sets those two, so a test can tell a default from a value that was read.
TechniqueCatalogue Catalogue() {
    Json doc = {{"techniques", Json::array()}};
    Json a = Json::parse(R"({"type": 0, "damageType": 2, "attributes": {"speed": 9.0, "damage": 3.0},
        "collider": {"triggerOff": false, "ignoreGround": false, "offSet": {"x": 0.0, "y": 0.1}, "radius": 0.05},
        "explosionSettings": {"position": {"x": 0.1, "y": 0.0}, "playerOffset": {"x": 0.0, "y": 0.05}},
        "artConfig": [{"name": "a", "baseSprite": "sprite:a", "blastRenderer": {}},
                      {"name": "b", "baseSprite": "sprite:b", "animation": "anim:b", "blastRenderer": {}}],
        "blastSettings": {"startWidth": 0.0, "endWidth": 0.0, "startPositionX": 0.0},
        "settings": {"move": true, "finishByCallback": false, "onGround": false},
        "destroySettings": {"Enable": false}})");
    a["id"] = "spark";
    // The copy already carries the id "spark", so the id has to be replaced below before both
    // designs go into one catalogue.
    Json b = a;
    b["id"] = "flare";
    b["layer"] = 7;
    b["soundEffect"] = "sound:flare";
    doc["techniques"] = {a, b};
    return ReadTechniqueCatalogue(JsonReader(doc, "techniques.json"));
}

TEST(TechniqueDesign, OmittedMembersTakeTheirDefaults) {
    const TechniqueCatalogue catalogue = Catalogue();
    const TechniqueProperty* spark = catalogue.Find("spark");
    // Stops the test here on a failed look-up, because every line below dereferences the pointer.
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->Type(), TechniqueType::EnergyBall);
    EXPECT_EQ(spark->DamageType(), TechniqueDamageType::SmallBall);
    EXPECT_EQ(spark->Layer(), 4);
    EXPECT_EQ(spark->SoundEffect(), "");
    EXPECT_FALSE(spark->setParent);
    EXPECT_FALSE(spark->autoWalk);
    EXPECT_FLOAT_EQ(spark->walkDistance.Get(), 2.0f);
    EXPECT_FALSE(spark->DestroySettings().Enable);
    EXPECT_FALSE(spark->ExplosionSettings().useScale);
    // The JSON numbers are doubles, and the reader must narrow them to float for this exact
    // comparison with 0.1f to hold.
    EXPECT_EQ(spark->Collider().offSet, engine::Vector2(0.0f, 0.1f));
    EXPECT_EQ(spark->GetArt(1)->animation, "anim:b");
    EXPECT_EQ(spark->GetArt(0)->animation, "");
    // The design has two art entries, so index 2 is the first one past the end. Both it and a
    // negative index give null instead of reading outside the list.
    EXPECT_EQ(spark->GetArt(2), nullptr);
    EXPECT_EQ(spark->GetArt(-1), nullptr);

    const TechniqueProperty* flare = catalogue.Find("flare");
    EXPECT_EQ(flare->Layer(), 7);
    EXPECT_EQ(flare->SoundEffect(), "sound:flare");
    // Ids are matched with their case: "Spark" does not find "spark".
    EXPECT_EQ(catalogue.Find("Spark"), nullptr);
}

TEST(TechniqueSlot, ReadsItsDesignAndDefaults) {
    const TechniqueCatalogue catalogue = Catalogue();
    const Json slot = {{"techniqueProperty", "flare"}, {"techniqueAlternative", 1}};
    const TechniqueCharacterSettings s = ReadTechniqueCharacterSettings(JsonReader(slot, "a.json"), catalogue);
    // Compares addresses, not contents: the slot refers to the catalogue's own design, so the
    // catalogue must outlive the slot.
    EXPECT_EQ(s.Property(), catalogue.Find("flare"));
    EXPECT_EQ(s.Alternative(), 1);
    EXPECT_FLOAT_EQ(s.Time(), 0.3f);
    EXPECT_FLOAT_EQ(s.MP().Get(), 3.0f);
    // Reads the offset through the interface; a slot without specialOffset gives the default
    // vector.
    const ITechniqueSettings& view = s;
    EXPECT_EQ(view.Offset(), engine::Vector2());

    const Json full = {{"techniqueProperty", "spark"},
                       {"specialOffset", {{"x", 0.3}, {"y", 0.35}}},
                       {"specialTime", 0.5},
                       {"mp", 1.0}};
    const TechniqueCharacterSettings f = ReadTechniqueCharacterSettings(JsonReader(full, "a.json"), catalogue);
    EXPECT_EQ(f.Offset(), engine::Vector2(0.3f, 0.35f));
    EXPECT_FLOAT_EQ(f.Time(), 0.5f);
    EXPECT_FLOAT_EQ(f.MP().Get(), 1.0f);
}

// A colour is either an array of four numbers or an object with r, g, b and a, and both forms must
// give the same value. The integer 0 in the array is accepted as a component.
TEST(TechniqueValues, ColoursInBothFormsAndBadOnesNamed) {
    const Json array = Json::parse("[1.0, 0.5, 0, 0.25]");
    const Json object = Json::parse(R"({"r": 1.0, "g": 0.5, "b": 0.0, "a": 0.25})");
    const engine::Color want{1.0f, 0.5f, 0.0f, 0.25f};
    EXPECT_EQ(ReadColor(JsonReader(array, "f")), want);
    EXPECT_EQ(ReadColor(JsonReader(object, "f")), want);
    // The refused forms in order: an array without alpha, a component above 1, an object without
    // "a", and a plain string.
    for (const char* bad : {"[1.0, 0.5, 0.0]", "[1.0, 0.5, 0.0, 2.0]", R"({"r": 1.0, "g": 0.5, "b": 0.0})", "\"red\""}) {
        const Json j = Json::parse(bad);
        EXPECT_THROW(ReadColor(JsonReader(j, "f")), engine::DataError) << bad;
    }
    const Json v = Json::parse(R"({"x": 2, "y": -1.5})");
    EXPECT_EQ(ReadVector2(JsonReader(v, "f")), engine::Vector2(2.0f, -1.5f));
    // Unlike colours, vectors have no array form, so [2, 1] is refused although it holds two
    // numbers.
    const Json nv = Json::parse("[2, 1]");
    EXPECT_THROW(ReadVector2(JsonReader(nv, "f")), engine::DataError);
}

}  // namespace
