// Loading the catalogue: the real data folder, and broken fixture files that must name their fault.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "CatalogueTestSupport.hpp"
#include "catalogue/CatalogueLoader.hpp"
#include "catalogue/Database.hpp"

namespace {
using namespace arena;
namespace fs = std::filesystem;
using engine::Json;

// Built from a compile-time source path, so the tests find the data whatever directory they are
// run from.
const fs::path kRealData = fs::path(ARENA_SOURCE_DIR) / "data";

// Per-item rules are checked inside the loops, while sets and flags gather what occurs anywhere in
// the catalogue. The assertions after each loop then show that every feature the game needs has at
// least one example in the data.
TEST(RealData, LoadsAndCoversWhatTheGameNeeds) {
    std::shared_ptr<const CatalogueData> data;
    try {
        data = LoadCatalogueData(kRealData);
    } catch (const engine::DataError& e) {
        // The exception's text names the fault in the data, so it is made the failure message.
        FAIL() << e.what();
    }
    ASSERT_TRUE(data);
    const Character* fallback = data->FindCharacter("00");
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->openned);

    size_t groups = 0, groupsWithAlternatives = 0;
    std::set<CharacterMatch> rooms;
    std::set<GlobalPurchaseType> paths;
    bool blockedForm = false;
    for (const auto& db : data->characterDatabases)
        for (const auto& g : db.database) {
            ++groups;
            // A group's first character is the base and further ones are its alternatives, so more
            // than one means a choice.
            if (g.Data.size() > 1) ++groupsWithAlternatives;
            for (const auto& c : g.Data) {
                EXPECT_GE(c.Data.size(), 2u) << c.id;
                EXPECT_LE(c.Data.size(), 4u) << c.id;
                EXPECT_GE(c.SkinShop.size(), 2u) << c.id;
                for (const auto& f : c.Data) {
                    EXPECT_EQ(f.Attribute.attributeData.size(), 8u);
                    EXPECT_GT(f.Attribute.Defense(), 0.0f);
                    // Room kinds are pooled over all forms: no single fighter has to cover the
                    // four kinds, but together they must.
                    rooms.insert(f.MatchPermission.begin(), f.MatchPermission.end());
                    paths.insert(f.purchaseSettings.PurchaseType);
                    blockedForm = blockedForm || f.blocked;
                    for (const auto& skin : f.skinData) EXPECT_EQ(skin.techniqueData.size(), 3u);
                }
                // Skins and forms share one set of purchase types, so either may supply the
                // default and the advertising path required below.
                for (const auto& s : c.SkinShop) paths.insert(s.purchaseSettings.PurchaseType);
            }
        }
    EXPECT_GE(data->CharacterCount(), 8u);
    EXPECT_GE(groups, 5u);
    EXPECT_GE(groupsWithAlternatives, 2u);
    EXPECT_EQ(rooms.size(), 4u) << "Beginner, God, Hero and Villain rooms all have fighters";
    EXPECT_TRUE(paths.count(GlobalPurchaseType::Default) && paths.count(GlobalPurchaseType::Advertising));
    EXPECT_TRUE(blockedForm);

    std::set<TechniqueDamageType> damage;
    bool sustained = false, walking = false, attached = false, groundOnly = false;
    for (const auto& t : data->techniques.techniques) {
        damage.insert(t.damageType);
        // Each flag stays true once a technique has set it, so different techniques may satisfy
        // the four flags.
        sustained = sustained || t.settings.finishByCallback;
        walking = walking || t.autoWalk;
        attached = attached || t.setParent;
        groundOnly = groundOnly || t.settings.onGround;
        EXPECT_FALSE(t.artConfig.empty()) << t.id;
    }
    EXPECT_GE(data->techniques.techniques.size(), 9u);
    EXPECT_EQ(damage.size(), 3u);
    EXPECT_TRUE(sustained && walking && attached && groundOnly);

    std::set<AttributeType> upgraded;
    for (const auto& u : data->upgrades) {
        upgraded.insert(u.Type);
        EXPECT_GE(u.Max(), 5) << u.Name;
    }
    // A set of 8 means that every one of the eight attribute types has an upgrade; a repeated type
    // would not raise the number.
    EXPECT_EQ(upgraded.size(), 8u);

    // The service answers from the loaded databases.
    Database db;
    db.SetDatabases(data->characterDatabases);
    // This compares addresses, not contents: the service must hand out the very object held by
    // `data`, and a copy would fail.
    EXPECT_EQ(db.GetCharacter("00"), fallback);
    // A round trip within the group: the id gives an index, and that index must lead back to the
    // same character.
    EXPECT_EQ(db.GetCharacterData(fallback)->GetCharacter(db.GetCharacterData(fallback)->GetCharacterIndex("00")),
              fallback);
}

// Compares the loaded lists, position by position, with the JSON read directly. A loader that
// sorted its entries or kept them in an unordered map would still find each id but fail here.
TEST(RealData, ListsKeepAuthoredOrder) {
    const auto data = LoadCatalogueData(kRealData);
    const Json databases = engine::LoadJsonFile(kRealData / "catalogue" / "databases.json");
    const auto& groups = databases["databases"][0]["groups"];
    const auto& loaded = data->characterDatabases[0].database;
    // Sizes are asserted before indexing, because a shorter loaded list would be read past its end
    // in the loop.
    ASSERT_EQ(loaded.size(), groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(loaded[g].name, groups[g]["name"].get<std::string>());
        ASSERT_EQ(loaded[g].Data.size(), groups[g]["characters"].size());
        for (size_t c = 0; c < loaded[g].Data.size(); ++c)
            EXPECT_EQ(loaded[g].Data[c].id, groups[g]["characters"][c].get<std::string>());
    }
    const Json techniques = engine::LoadJsonFile(kRealData / "techniques.json");
    for (size_t i = 0; i < techniques["techniques"].size(); ++i)
        EXPECT_EQ(data->techniques.techniques[i].id, techniques["techniques"][i]["id"].get<std::string>());
}

// ---- a small valid data folder, and faults applied to it ------------------------------------------

const char* kTechniques = R"({"techniques": [
  {"id": "orb", "type": 0, "damageType": 0, "attributes": {"speed": 6.0, "damage": 8.0},
   "collider": {"triggerOff": false, "ignoreGround": false, "offSet": {"x": 0.0, "y": 0.0}, "radius": 0.1},
   "explosionSettings": {"position": {"x": 0.1, "y": 0.0}, "playerOffset": {"x": 0.0, "y": 0.0}},
   "artConfig": [{"name": "Orb", "baseSprite": "sprite:orb", "blastRenderer": {}}],
   "blastSettings": {"startWidth": 0.0, "endWidth": 0.0, "startPositionX": 0.0},
   "settings": {"move": true, "finishByCallback": false, "onGround": false},
   "destroySettings": {"Enable": true, "TimeToDestroy": 2.0}},
  {"id": "beam", "type": 1, "damageType": 1, "attributes": {"speed": 7.0, "damage": 12.0},
   "collider": {"triggerOff": false, "ignoreGround": true, "offSet": {"x": 0.0, "y": 0.0}, "radius": 0.1},
   "explosionSettings": {"position": {"x": 0.1, "y": 0.0}, "playerOffset": {"x": 0.0, "y": 0.0}},
   "artConfig": [{"name": "Beam", "baseSprite": "sprite:beam",
                  "blastRenderer": {"sprite": "sprite:beam-head", "material": "material:beam"}}],
   "blastSettings": {"startWidth": 0.2, "endWidth": 0.1, "startPositionX": 0.1},
   "settings": {"move": true, "finishByCallback": true, "onGround": true},
   "destroySettings": {"Enable": true, "TimeToDestroy": 2.0},
   "setParent": true, "autoWalk": true, "walkDistance": 1.5}
]})";

// Builds a skin with the required three technique slots, two of "orb" and one of "beam". The slots
// give nothing but the technique's id, so time and energy cost come from the loader's defaults.
Json SkinJson(const std::string& id) {
    // The JSON library reads a braced list of pairs that begin with a string as an object, so this
    // is an object with one member; lists of objects are spelled out with Json::array.
    Json slot = {{"techniqueProperty", "orb"}};
    return {{"id", id},
            {"Name", id},
            {"animator", "anim:" + id},
            {"auraSettings", {{"auraAnimator", "anim:aura"}, {"auraSparkAnimator", "anim:spark"},
                              {"auraColor", {1.0, 0.5, 0.0, 0.8}}}},
            {"face", "face:" + id},
            {"Icon", "icon:" + id},
            {"techniqueData", Json::array({slot, slot, {{"techniqueProperty", "beam"}}})}};
}

// The skins "red" and "blue" follow the order of the shop entries in CharacterJson, because the
// loader matches the two lists by position.
Json FormJson(Json permissions) {
    Json attributes = Json::array();
    // The swapped 4 and 3 are intended: attributes are positional, and the loader wants type 4 at
    // position 3. Plain counting order would be refused.
    for (int type : {0, 1, 2, 4, 3, 5, 6, 7}) attributes.push_back({{"Type", type}, {"value", 3.0}});
    return {{"Attribute", {{"attributeData", attributes}, {"jumpSpeed", {6.5, 5.0}}}},
            {"skinData", Json::array({SkinJson("red"), SkinJson("blue")})},
            {"purchaseSettings", {{"PurchaseType", 0}, {"Type", 1}, {"Price", 100}}},
            {"MatchPermission", std::move(permissions)}};
}

// Each character has two forms that admit different room kinds, and a shop whose second skin is
// bought with videos, so faults can target a later element as well as the first.
Json CharacterJson(const std::string& id, bool owned) {
    Json shop = Json::array({{{"id", "red"}, {"purchaseSettings", {{"defaultUnlocked", true}, {"PurchaseType", 0},
                                                                  {"Type", 1}, {"Price", 0}}}},
                             {{"id", "blue"}, {"purchaseSettings", {{"PurchaseType", 2}, {"Type", 1}, {"Price", 3}}}}});
    return {{"id", id}, {"name", "Fighter " + id}, {"icon", "icon:" + id}, {"openned", owned}, {"enabled", true},
            {"SkinShop", shop}, {"Data", Json::array({FormJson({0, 2}), FormJson({1, 2})})}};
}

// The keys passed in must not be the beginning of one another, as the loader refuses "upP" beside
// "upPx".
Json UpgradeJson(const std::string& key, int type) {
    Json step = {{"purchaseSettings", {{"PurchaseType", 0}, {"Type", 1}, {"Price", 50}}}};
    return {{"Name", key}, {"Key", key}, {"Type", type}, {"icon", "icon:" + key}, {"factor", 0.5},
            {"Data", Json::array({step, step})}};
}

/// The fixture's files by name relative to the data folder.
std::map<std::string, Json> ValidFixture() {
    // The folder is kept barely valid: both characters sit in one group, "00" is owned, and there
    // are exactly the three upgrades demanded. Taking away one piece therefore breaks a rule.
    return {
        {"techniques.json", Json::parse(kTechniques)},
        {"catalogue/a.json", {{"characters", Json::array({CharacterJson("00", true), CharacterJson("01", false)})}}},
        {"catalogue/databases.json",
         {{"databases", Json::array({{{"name", "Main"},
                                      {"groups", Json::array({{{"name", "Group"}, {"icon", "icon:group"},
                                                                {"characters", {"00", "01"}}}})}}})}}},
        {"upgrades.json", {{"upgrades", Json::array({UpgradeJson("upP", 0), UpgradeJson("upD", 1), UpgradeJson("upE", 2)})}}},
    };
}

void WriteFixture(const fs::path& dir, const std::map<std::string, Json>& files) {
    for (const auto& [name, doc] : files) {
        // The names may hold a subfolder, as in "catalogue/a.json". Creating a folder that already
        // exists is no error, so files can share one.
        fs::create_directories((dir / name).parent_path());
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the loader opens it.
        std::ofstream(dir / name) << doc.dump(2);
    }
}

TEST(Fixture, TheValidFixtureLoads) {
    catalogue_test::ScratchFolder dir;
    WriteFixture(dir.path(), ValidFixture());
    const auto data = LoadCatalogueData(dir.path());
    ASSERT_EQ(data->CharacterCount(), 2u);
    const Character* c = data->FindCharacter("01");
    ASSERT_NE(c, nullptr);
    // Members left out take their defaults.
    EXPECT_FALSE(c->Data[0].blocked);
    EXPECT_TRUE(c->Data[0].CanFly);
    EXPECT_EQ(c->Data[0].characterGUIPos, (Vector3{0.0f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(c->circleColliderProperly.y, 0.19f);
    EXPECT_FLOAT_EQ(c->boxDamageProperty.sizeY, 0.4911916f);
    EXPECT_FLOAT_EQ(c->boxColliderProperty.sizeY, 0.6f);
    const TechniqueCharacterSettings* slot = c->Data[1].GetTechnique(1, 0);
    ASSERT_NE(slot, nullptr);
    // The slot's id has been resolved to the entry in the loaded technique list itself, not to a
    // copy of it.
    EXPECT_EQ(slot->Property(), data->techniques.Find("orb"));
    // The fixture's slot has no time, so 0.3 is the loader's default, as is the cost of 3 on the
    // next line.
    EXPECT_FLOAT_EQ(slot->Time(), 0.3f);
    EXPECT_FLOAT_EQ(slot->MP().Get(), 3.0f);
    EXPECT_EQ(slot->Property()->Layer(), 4);
    EXPECT_FALSE(slot->Property()->setParent);
    // "orb" leaves the distance out and gets 2.0, while "beam" writes 1.5 and keeps it; together
    // they show that a default does not overwrite a given value.
    EXPECT_FLOAT_EQ(slot->Property()->walkDistance.Get(), 2.0f);
    const TechniqueProperty* beam = data->techniques.Find("beam");
    EXPECT_TRUE(beam->setParent && beam->autoWalk && beam->Settings().onGround);
    EXPECT_FLOAT_EQ(beam->walkDistance.Get(), 1.5f);
    EXPECT_EQ(c->SkinShop[1].PurchaseSettings().PurchaseType, GlobalPurchaseType::Advertising);
    EXPECT_EQ(c->SkinShop[1].purchaseSettings.Price, 3);
    EXPECT_EQ(c->Data[1].skinData[0].auraSettings.auraColor, (engine::Color{1.0f, 0.5f, 0.0f, 0.8f}));
    // The second form was built with {1, 2}, which become God and Hero in the order written.
    EXPECT_EQ(c->Data[1].MatchPermission, (std::vector<CharacterMatch>{CharacterMatch::God, CharacterMatch::Hero}));
    EXPECT_EQ(data->upgrades[1].Key, "upD");
}

// One way to break the valid fixture, with the place and wording the loader must report. `apply`
// edits a copy of the files in memory before they are written to disk.
struct Fault {
    const char* name;
    std::function<void(std::map<std::string, Json>&)> apply;
    const char* file;      // relative to the data folder
    // An empty path skips this check, as used for text that cannot be parsed and so has no place
    // inside a document.
    const char* path;      // JSON path named by the error
    const char* expected;  // part of the expectation
};

// Takes a slash pointer such as /characters/0/name, unlike the $.characters[0].name form in
// errors. An unknown file throws, but a missing object member is created, which lets Set add
// optional members the fixture omits, such as techniqueAlternative.
Json& At(std::map<std::string, Json>& files, const std::string& file, const std::string& pointer) {
    return files.at(file)[Json::json_pointer(pointer)];
}
auto Set(std::string file, std::string pointer, Json value) {
    // The arguments are captured by value, because the returned function is stored in the table
    // and runs long after this call has ended.
    return [=](std::map<std::string, Json>& f) { At(f, file, pointer) = value; };
}
auto Erase(std::string file, std::string pointer) {
    return [=](std::map<std::string, Json>& f) {
        Json::json_pointer p(pointer);
        // The pointer is split into parent and last token, as removal works on the parent. For
        // /techniques/1 that is the list and "1"; in a list the token is turned into an index, in
        // an object it is the member's name.
        const std::string last = p.back();
        Json& parent = f.at(file)[p.parent_pointer()];
        if (parent.is_array())
            parent.erase(std::stoul(last));
        else
            parent.erase(last);
    };
}

// These strings must stay above the table: objects in one source file are initialised from top to
// bottom, and the table's rows use them while it is being built.
const std::string A = "catalogue/a.json";
const std::string DB = "catalogue/databases.json";
const std::string kSlot = "/characters/0/Data/0/skinData/0/techniqueData";

// Each row breaks one rule. The reported place need not be the edited one: removing a slot is
// reported at the list that became too short, and removing a character from its group is reported
// at the character in a.json.
const Fault kFaults[] = {
    {"missing member", Erase(A, "/characters/0/name"), "catalogue/a.json", "$.characters[0].name", "member \"name\""},
    {"wrong type", Set(A, "/characters/1/openned", "yes"), "catalogue/a.json", "$.characters[1].openned", "true or false"},
    {"duplicate character id", Set(A, "/characters/1/id", "00"), "catalogue/a.json", "$.characters[1].id",
     "not used before"},
    {"duplicate id in a later file",
     [](auto& f) { f["catalogue/b.json"] = {{"characters", Json::array({CharacterJson("00", true)})}}; },
     "catalogue/b.json", "$.characters[0].id", "not used before"},
    {"unknown technique id", Set(A, kSlot + "/1/techniqueProperty", "nope"), "catalogue/a.json",
     "$.characters[0].Data[0].skinData[0].techniqueData[1].techniqueProperty", "technique catalogue"},
    {"skin with two technique slots", Erase(A, kSlot + "/2"), "catalogue/a.json",
     "$.characters[0].Data[0].skinData[0].techniqueData", "exactly 3 technique slots"},
    {"technique alternative out of range", Set(A, kSlot + "/0/techniqueAlternative", 1), "catalogue/a.json",
     "$.characters[0].Data[0].skinData[0].techniqueData[0].techniqueAlternative", "art alternatives"},
    {"negative energy cost", Set(A, kSlot + "/0/mp", -1.0), "catalogue/a.json",
     "$.characters[0].Data[0].skinData[0].techniqueData[0].mp", "at least 0"},
    {"empty form list", Set(A, "/characters/1/Data", Json::array()), "catalogue/a.json", "$.characters[1].Data",
     "at least one form"},
    {"form without skins", Set(A, "/characters/1/Data/1/skinData", Json::array()), "catalogue/a.json",
     "$.characters[1].Data[1].skinData", "at least one skin"},
    {"missing default character",
     [](auto& f) {
         // The id is changed in the character and in its group alike. Changing one alone would
         // leave a group naming an unknown character, and that would be a different fault from the
         // missing "00".
         At(f, A, "/characters/0/id") = "09";
         At(f, DB, "/databases/0/groups/0/characters/0") = "09";
     },
     "catalogue/databases.json", "$.databases", "\"00\""},
    {"default character not owned", Set(A, "/characters/0/openned", false), "catalogue/a.json", "$.characters[0]",
     "owned from the start"},
    {"negative price", Set(A, "/characters/0/Data/1/purchaseSettings/Price", -5), "catalogue/a.json",
     "$.characters[0].Data[1].purchaseSettings.Price", "at least 0"},
    {"video purchase of no videos", Set(A, "/characters/1/SkinShop/1/purchaseSettings/Price", 0), "catalogue/a.json",
     "$.characters[1].SkinShop[1].purchaseSettings.Price", "at least 1 video"},
    {"store product without identifier", Set(A, "/characters/1/Data/0/purchaseSettings/PurchaseType", 1),
     "catalogue/a.json", "$.characters[1].Data[0].purchaseSettings.IAPKey", "product identifier"},
    {"currency 0", Set(A, "/characters/1/Data/0/purchaseSettings/Type", 0), "catalogue/a.json",
     "$.characters[1].Data[0].purchaseSettings.Type", "from 1 to 4"},
    {"attributes out of positional order", Set(A, "/characters/0/Data/0/Attribute/attributeData/3/Type", 3),
     "catalogue/a.json", "$.characters[0].Data[0].Attribute.attributeData[3].Type", "4 (Speed) at position 3"},
    {"seven attributes", Erase(A, "/characters/0/Data/0/Attribute/attributeData/7"), "catalogue/a.json",
     "$.characters[0].Data[0].Attribute.attributeData", "exactly 8 attributes"},
    {"zero defence", Set(A, "/characters/0/Data/1/Attribute/attributeData/1/value", 0.0), "catalogue/a.json",
     "$.characters[0].Data[1].Attribute.attributeData[1].value", "above 0"},
    {"no jump", Set(A, "/characters/0/Data/0/Attribute/jumpSpeed", Json::array()), "catalogue/a.json",
     "$.characters[0].Data[0].Attribute.jumpSpeed", "at least one jump"},
    {"unknown room kind", Set(A, "/characters/0/Data/0/MatchPermission", {0, 4}), "catalogue/a.json",
     "$.characters[0].Data[0].MatchPermission[1]", "room kind"},
    {"fewer skins than skin shop entries", Erase(A, "/characters/0/Data/1/skinData/1"), "catalogue/a.json",
     "$.characters[0].Data[1].skinData", "one per SkinShop entry"},
    {"skin id differing from its shop entry", Set(A, "/characters/0/SkinShop/1/id", "green"), "catalogue/a.json",
     "$.characters[0].Data[0].skinData[1].id", "SkinShop entry 1"},
    {"colour channel above 1", Set(A, "/characters/0/Data/0/skinData/0/auraSettings/auraColor/2", 1.5),
     "catalogue/a.json", "$.characters[0].Data[0].skinData[0].auraSettings.auraColor[2]", "from 0 to 1"},
    {"unsafe character id", Set(A, "/characters/1/id", "a b"), "catalogue/a.json", "$.characters[1].id",
     "letters, digits"},
    {"ids sharing storage keys",
     [](auto& f) {
         // "001" is "00" followed by a digit, which is the clash this row is about. The group is
         // renamed too, so that the new id is known there.
         At(f, A, "/characters/1/id") = "001";
         At(f, DB, "/databases/0/groups/0/characters/1") = "001";
     },
     "catalogue/a.json", "$.characters[1].id", "followed by digits"},
    {"unknown character in a group", Set(DB, "/databases/0/groups/0/characters/1", "zz"), "catalogue/databases.json",
     "$.databases[0].groups[0].characters[1]", "\"zz\" is unknown"},
    {"character in two groups", Set(DB, "/databases/0/groups/0/characters/1", "00"), "catalogue/databases.json",
     "$.databases[0].groups[0].characters[1]", "not placed in a group before"},
    {"character in no group", Erase(DB, "/databases/0/groups/0/characters/1"), "catalogue/a.json", "$.characters[1]",
     "is in none"},
    {"malformed JSON", [](auto& f) { f["catalogue/a.json"] = "placeholder"; }, "catalogue/a.json", "", "valid JSON"},
    {"duplicate technique id", Set("techniques.json", "/techniques/1/id", "orb"), "techniques.json",
     "$.techniques[1].id", "not used before"},
    {"attached technique that is not sustained", Set("techniques.json", "/techniques/0/setParent", true),
     "techniques.json", "$.techniques[0].setParent", "finishByCallback"},
    {"technique without art", Set("techniques.json", "/techniques/0/artConfig", Json::array()), "techniques.json",
     "$.techniques[0].artConfig", "at least one art alternative"},
    {"beam without a head", Erase("techniques.json", "/techniques/1/artConfig/0/blastRenderer/sprite"),
     "techniques.json", "$.techniques[1].artConfig[0].blastRenderer.sprite", "member \"sprite\""},
    {"technique type 2", Set("techniques.json", "/techniques/0/type", 2), "techniques.json", "$.techniques[0].type",
     "from 0 to 1"},
    {"zero radius", Set("techniques.json", "/techniques/0/collider/radius", 0.0), "techniques.json",
     "$.techniques[0].collider.radius", "above 0"},
    {"two upgrades", Erase("upgrades.json", "/upgrades/2"), "upgrades.json", "$.upgrades", "at least three upgrades"},
    {"two upgrades of one type", Set("upgrades.json", "/upgrades/1/Type", 0), "upgrades.json", "$.upgrades[1].Type",
     "Power repeats"},
    {"upgrade key starting another", Set("upgrades.json", "/upgrades/1/Key", "upPx"), "upgrades.json",
     "$.upgrades[1].Key", "\"upP\""},
    {"upgrade without steps", Set("upgrades.json", "/upgrades/0/Data", Json::array()), "upgrades.json",
     "$.upgrades[0].Data", "at least one step"},
    {"negative factor beyond the attribute", Set("upgrades.json", "/upgrades/2/factor", -2.0), "upgrades.json",
     "$.upgrades[2].factor", "EnergyRate of \"00\" form 0"},
    {"missing techniques file", [](auto& f) { f.erase("techniques.json"); }, "techniques.json", "$", "readable"},
};

// Gives every row of the table a test of its own, so one failing fault does not hide the others.
class BrokenFixture : public ::testing::TestWithParam<Fault> {};

// Builds the valid folder, applies one fault, writes it and loads it. The loader must throw a
// DataError whose file, path and expectation all match the row; an error of another type fails the
// test as well.
TEST_P(BrokenFixture, NamesFilePathAndExpectation) {
    const Fault& fault = GetParam();
    catalogue_test::ScratchFolder dir;
    auto files = ValidFixture();
    fault.apply(files);
    // Broken text cannot be held as a Json value, so that row puts a plain string in the entry as
    // a marker. The count comes first because operator[] would add the entry to a map that lacks
    // it.
    const bool rawText = files.count("catalogue/a.json") && files["catalogue/a.json"].is_string();
    // Without this the marker would be written out as a JSON string, which is valid JSON.
    if (rawText) files.erase("catalogue/a.json");
    WriteFixture(dir.path(), files);
    // Written after WriteFixture, which has created the catalogue folder for databases.json by
    // then. The doubled comma is what makes the text invalid.
    if (rawText) std::ofstream(dir.path() / "catalogue/a.json") << "{\"characters\": [ {\"id\": \"00\",, ]}";
    try {
        LoadCatalogueData(dir.path());
        FAIL() << fault.name << ": loaded without error";
    } catch (const engine::DataError& e) {
        // The error must carry the full path inside the scratch folder, not just the file's name.
        EXPECT_EQ(fs::path(e.file()), dir.path() / fault.file) << fault.name << ": " << e.what();
        if (*fault.path) {
            EXPECT_EQ(e.path(), fault.path) << fault.name << ": " << e.what();
        }
        // A part of the expectation is enough, so the wording around it can change without
        // breaking the row.
        EXPECT_NE(e.expected().find(fault.expected), std::string::npos) << fault.name << ": " << e.what();
    }
}

// The last argument turns a row's name into a test name, where just letters, digits and
// underscores are allowed: "currency 0" becomes "currency_0". Names must stay distinct after that,
// so two rows may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenFixture, ::testing::ValuesIn(kFaults), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
