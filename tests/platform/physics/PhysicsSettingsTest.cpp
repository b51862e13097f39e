// The layer matrix, masks and the reader of the authored layers file.
#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/physics/LayerMask.hpp"
#include "platform/physics/LayerMatrix.hpp"
#include "platform/physics/PhysicsSettings.hpp"

namespace {

using namespace engine;

// Checks layer rules from the bottom up: the bits of a mask, the symmetric table of colliding
// pairs, and the JSON reader that fills that table along with the other physics settings. Reader
// tests use either the shipped data file or short inline texts, and malformed input must raise a
// DataError that names the file and the place within it. Because the shipped file is read from the
// source tree, editing it can fail tests here without any code change.
const std::string kShippedFile = std::string(ARENA_SOURCE_DIR) + "/data/physics_layers.json";

TEST(LayerMask, HelpersBuildTheBits) {
    // Checked while compiling, so these helpers have to stay constexpr. Layers 0 and 9 give 0x1 +
    // 0x200 = 0x201, and layer 31 is the top bit of the 32-bit value.
    static_assert(LayerMask::GetMask(0, 9).value == 0x201u);
    static_assert(LayerMask::GetMask({31}).value == 0x80000000u);
    EXPECT_EQ(LayerMask::GetMask(-1, 32, 40).value, 0u);  // out-of-range numbers are ignored
    EXPECT_TRUE(LayerMask::GetMask(3, 4).Contains(4));
    EXPECT_FALSE(LayerMask::GetMask(3, 4).Contains(5));
    // Even the full mask must answer false for a number beyond 31.
    EXPECT_FALSE(LayerMask::Everything().Contains(32));
    EXPECT_EQ((LayerMask::Of(1) | LayerMask::Of(2)).value, 6u);
    EXPECT_EQ((~LayerMask::Of(0)).Contains(0), false);
}

TEST(LayerMatrix, SetIsSymmetricAndBounded) {
    LayerMatrix m = LayerMatrix::None();
    EXPECT_FALSE(m.Collides(3, 7));
    m.Set(3, 7, true);
    EXPECT_TRUE(m.Collides(3, 7));
    EXPECT_TRUE(m.Collides(7, 3));
    // The row of layer 3 holds its partner's bit and nothing else, so it also shows that None()
    // started empty.
    EXPECT_EQ(m.MaskFor(3).value, 1u << 7);
    // Cleared with the arguments swapped, to show that either order reaches the same pair.
    m.Set(7, 3, false);
    EXPECT_FALSE(m.Collides(3, 7));
    m.Set(-1, 40, true);  // ignored
    EXPECT_FALSE(m.Collides(-1, 40));
    EXPECT_TRUE(LayerMatrix().Collides(0, 31));  // the default lets everything touch
}

struct PairExpectation {
    int a, b;
    bool touch;
};

// Expects particular numbers and names from the shipped file, so renumbering a layer there means
// updating this table too.
TEST(PhysicsSettings, ShippedFileGivesTheGamesMatrix) {
    PhysicsSettings s = LoadPhysicsSettings(kShippedFile);
    EXPECT_EQ(s.gravity, Vector2(0.0f, -9.81f));
    EXPECT_EQ(s.layers.NameToLayer("KillZone"), 9);
    EXPECT_EQ(s.layers.LayerToName(25), "ReplicaTechnique");
    EXPECT_EQ(s.layers.GetMask({"Default", "KillZone"}).value, LayerMask::GetMask(0, 9).value);

    // Pairs that must not touch are listed as well as those that must, so a file that allows too
    // much fails just like one that allows too little.
    const PairExpectation pairs[] = {
        {0, 10, true},   {0, 16, true},   {0, 19, true},   {0, 24, true},  // ground holds and stops
        {9, 10, true},   {9, 12, true},   {9, 13, true},   {9, 19, false},  {9, 24, false},  {10, 16, true},
        {10, 25, true},  {10, 24, false}, {10, 10, false}, {16, 24, true},  {16, 25, true},  {16, 16, false},
        {12, 13, true},  {12, 22, true},  {13, 21, true},  {12, 12, false}, {12, 21, false}, {13, 22, false},
        {21, 22, true},  {21, 21, false}, {22, 22, false}, {24, 25, true},  {24, 24, false}, {25, 25, false},
        {19, 10, false}, {19, 25, false}, {14, 10, true},  {14, 12, true},  {14, 0, true},   {14, 16, false},
        {14, 24, false},  // pick-ups
    };
    // Each pair is written once in the table and looked up both ways round.
    for (const PairExpectation& p : pairs) {
        EXPECT_EQ(s.layers.Collides(p.a, p.b), p.touch) << p.a << " with " << p.b;
        EXPECT_EQ(s.layers.Collides(p.b, p.a), p.touch) << p.b << " with " << p.a;
    }
    EXPECT_EQ(s.layers.MaskFor(15).value, 0u);  // a taken gadget touches nothing
}

// One malformed text and where the reader should place the blame.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* path;  // expected start of the JSON path in the message
};

class BrokenLayersFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLayersFile, IsRejectedWithThePlaceNamed) {
    const BrokenCase& c = GetParam();
    try {
        ParsePhysicsSettings(c.text, "layers.json");
        // FAIL returns from the test at once and throws nothing the handler below would catch. An
        // exception of another type is not caught here either, and the framework reports it as a
        // failure.
        FAIL() << "accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "layers.json");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An expected "$" thus accepts any path from the root, while "$.layers[1].id" pins
        // the exact member.
        EXPECT_EQ(e.path().rfind(c.path, 0), 0u) << e.what();
    }
}

// Of two duplicates, the later entry is blamed: index 1, not 0. Both "layers" and "collisions" are
// required, though either may be an empty array. Unknown members are refused rather than skipped,
// so a misspelt key cannot pass unnoticed. Partners are given by layer number and must be
// declared, so 2 fails when only layer 1 exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayersFile,
    ::testing::Values(
        BrokenCase{"NotJson", "{\"layers\": [", "$"}, BrokenCase{"NotAnObject", "[1, 2]", "$"},
        BrokenCase{"NoLayers", "{\"collisions\": []}", "$.layers"},
        BrokenCase{"NoCollisions", "{\"layers\": []}", "$.collisions"},
        BrokenCase{"LayerOutOfRange", "{\"layers\": [{\"id\": 32, \"name\": \"X\"}], \"collisions\": []}",
                   "$.layers[0].id"},
        BrokenCase{
            "LayerRepeated",
            "{\"layers\": [{\"id\": 1, \"name\": \"A\"}, {\"id\": 1, \"name\": \"B\"}], \"collisions\": []}",
            "$.layers[1].id"},
        BrokenCase{
            "NameRepeated",
            "{\"layers\": [{\"id\": 1, \"name\": \"A\"}, {\"id\": 2, \"name\": \"A\"}], \"collisions\": []}",
            "$.layers[1].name"},
        BrokenCase{"EmptyName", "{\"layers\": [{\"id\": 1, \"name\": \"\"}], \"collisions\": []}",
                   "$.layers[0].name"},
        BrokenCase{
            "UndeclaredPartner",
            "{\"layers\": [{\"id\": 1, \"name\": \"A\"}], \"collisions\": [{\"layer\": 1, \"with\": [2]}]}",
            "$.collisions[0].with[0]"},
        BrokenCase{"PartnerNotANumber",
                   "{\"layers\": [{\"id\": 1, \"name\": \"A\"}], \"collisions\": [{\"layer\": 1, \"with\": "
                   "[\"A\"]}]}",
                   "$.collisions[0].with[0]"},
        BrokenCase{"MisspeltMember", "{\"layers\": [], \"collisions\": [], \"colisions\": []}",
                   "$.colisions"},
        BrokenCase{"GravityNotAPair", "{\"gravity\": [1], \"layers\": [], \"collisions\": []}", "$.gravity"},
        BrokenCase{"AboutNotText", "{\"about\": 3, \"layers\": [], \"collisions\": []}", "$.about"},
        BrokenCase{"IterationsOutOfRange", "{\"velocityIterations\": 0, \"layers\": [], \"collisions\": []}",
                   "$.velocityIterations"}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

// An unreadable path raises the same exception type as bad content, so callers can handle both in
// one place.
TEST(PhysicsSettings, MissingFileIsADataError) {
    EXPECT_THROW(LoadPhysicsSettings("/nonexistent/physics_layers.json"), DataError);
}

TEST(PhysicsSettings, OnlyListedPairsTouch) {
    // Iteration counts are left out here and the text is still accepted, so they are optional.
    PhysicsSettings s = ParsePhysicsSettings(
        R"({"gravity": [0.0, -20.0], "queriesHitTriggers": false,
            "layers": [{"id": 2, "name": "A"}, {"id": 5, "name": "B"}, {"id": 7, "name": "C"}],
            "collisions": [{"layer": 2, "with": [5, 2], "about": "notes are allowed"}]})",
        "inline");
    EXPECT_EQ(s.gravity, Vector2(0.0f, -20.0f));
    EXPECT_FALSE(s.queriesHitTriggers);
    // The pair is listed only under layer 2 but holds from 5's side as well. Layer 2 meets itself
    // because it lists itself, and 5 does not.
    EXPECT_TRUE(s.layers.Collides(5, 2));
    EXPECT_TRUE(s.layers.Collides(2, 2));
    EXPECT_FALSE(s.layers.Collides(5, 5));
    // Layer 7 is declared but appears in no collision entry, so being declared alone grants no
    // contacts.
    EXPECT_EQ(s.layers.MaskFor(7).value, 0u);
    EXPECT_EQ(s.layers.MaskFor(0).value, 0u);  // undeclared layers touch nothing
    SetLogEchoDefault(false);
    // An undeclared name adds no bit and does not throw, which leaves only layer 2's bit, value 4.
    EXPECT_EQ(s.layers.GetMask({"A", "Nope"}).value, 1u << 2);
}

}  // namespace
