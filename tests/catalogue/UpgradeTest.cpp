// Attribute blocks, upgrade levels per character, gains and the upgrade record.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace arena;
using A = AttributeType;

// Fills slots 0 to 7 with the values 10 to 17, so each expected number names the slot it was read
// from: Power is slot 0, and FlyEnergyRate is slot 7 with 17.
TEST(CharacterAttributeBlock, NamedAccessorsReadFixedPositions) {
    CharacterAttribute block;
    // Deliberately mislabelled entries: the named accessors ignore Type and read by position.
    for (int i = 0; i < 8; ++i) block.attributeData.emplace_back(A::Power, 10.0f + static_cast<float>(i));
    block.jumpSpeed = {6.5f, 5.0f};
    EXPECT_EQ(block.Power(), 10.0f);
    EXPECT_EQ(block.Defense(), 11.0f);
    EXPECT_EQ(block.Energy(), 12.0f);
    EXPECT_EQ(block.MoveSpeed(), 13.0f);
    EXPECT_EQ(block.SoulRate(), 14.0f);
    EXPECT_EQ(block.ComboSpeed(), 15.0f);
    EXPECT_EQ(block.FlySpeed(), 16.0f);
    EXPECT_EQ(block.FlyEnergyRate(), 17.0f);
    EXPECT_EQ(block.GetJump(1), 5.0f);
    // jumpSpeed holds two entries, so index 2 is the first one past the end and has to throw
    // instead of reading stray memory.
    EXPECT_THROW(block.GetJump(2), std::out_of_range);
    // Cutting the list to seven entries removes slot 7 only, which makes the accessor of the last
    // position the one that must throw.
    block.attributeData.resize(7);
    EXPECT_THROW(block.FlyEnergyRate(), std::out_of_range);
}

// Power appears twice on purpose: the lookup must stop at "Strength" with 4 and never reach the
// later entry with 9.
TEST(CharacterAttributes, GetAttributeFindsFirstOfTypeOrEmpty) {
    CharacterAttributes named(2.5f, {AttributeProperty("Strength", A::Power, 4.0f),
                                     AttributeProperty("Guard", A::Defense, 7.0f),
                                     AttributeProperty("Strength again", A::Power, 9.0f)});
    EXPECT_EQ(named.SoulPoints(), 2.5f);
    EXPECT_EQ(named.GetAttribute(A::Power).Name(), "Strength");
    EXPECT_EQ(named.GetAttribute(A::Power).Value(), 4.0f);
    // A missing type gives a default property whose Type is Power, not the type asked for. Callers
    // can tell it by the empty name, not by its Type.
    const AttributeProperty none = named.GetAttribute(A::FlySpeed);
    EXPECT_EQ(none.Name(), "");
    EXPECT_EQ(none.Type(), A::Power);
    EXPECT_EQ(none.Value(), 0.0f);
}

// Builds an upgrade whose display name equals its storage key. The steps argument only sets how
// many default entries Data has; the factor is the gain for one level.
Upgrade MakeUpgrade(const std::string& key, A type, float factor, int steps = 5) {
    Upgrade u;
    u.Name = key;
    u.Key = key;
    u.Type = type;
    u.factor = factor;
    u.Data.resize(static_cast<size_t>(steps));
    return u;
}

// Gives each test a manager with three upgrades configured but no character loaded, so a test has
// to call Load before levels exist. The manager is a component of an object created in engine_,
// and manager_ only points to it.
class Upgrades : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.MakeCurrent();
        upgrades_ = {MakeUpgrade("upP", A::Power, 0.5f), MakeUpgrade("upD", A::Defense, 1.0f),
                     MakeUpgrade("upE", A::EnergyRate, 0.25f, 3)};
        manager_ = engine_.CreateObject("Static Components")->AddComponent<UpgradeManager>();
        manager_->SetDatabase(upgrades_);
        // Clearing comes last, so a later search of the log finds only what the test itself
        // caused.
        engine::LogSink::Current().Clear();
    }
    engine::Engine engine_;
    catalogue_test::ScratchPrefs prefs_;
    std::vector<Upgrade> upgrades_;
    UpgradeManager* manager_ = nullptr;
};

TEST_F(Upgrades, NeverStoredCharacterHasZeroEverywhere) {
    // Nothing was ever stored for this id, yet Load still makes one entry per upgrade, each at
    // level 0.
    manager_->Load("07");
    ASSERT_EQ(manager_->UpgradeData().size(), 3u);
    for (A t : {A::Power, A::Defense, A::EnergyRate}) EXPECT_EQ(manager_->GetUpgradeValue(t), 0);
    for (const auto& g : manager_->GetUpgradeFactor()) EXPECT_EQ(g.Value(), 0.0f);
    // Levels are integers in the manager but are written as floats, hence 0.0. Type is the enum's
    // number, and the entries stand in database order.
    EXPECT_EQ(UpgradeRecordToText(manager_->GetUpgradeValue()),
              R"([{"Type":0,"Value":0.0},{"Type":1,"Value":0.0},{"Type":2,"Value":0.0}])");
}

TEST_F(Upgrades, LevelsBelongToEachCharacter) {
    // The levels are written straight to the store under upgrade key plus character id: "upP" and
    // "00" give "upP00".
    engine::GuardedPrefs::SetInt("upP00", 2);
    engine::GuardedPrefs::SetInt("upE00", 3);
    engine::GuardedPrefs::SetInt("upD01", 4);
    manager_->Load("00");
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 2);
    EXPECT_EQ(manager_->GetUpgradeValue(A::Defense), 0);
    EXPECT_EQ(manager_->GetUpgradeValue(A::EnergyRate), 3);
    // Load replaces all levels of the previous character. Power has to fall from 2 to 0 here,
    // because "upP01" was never written.
    manager_->Load("01");
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 0);
    EXPECT_EQ(manager_->GetUpgradeValue(A::Defense), 4);
    EXPECT_EQ(manager_->LoadedCharacterId(), "01");
    // The key is the upgrade key immediately followed by the id, without a separator.
    manager_->Load("0");
    // Id "0" reads "upP0", a different key from "upP00", so the level 2 of character "00" must not
    // show up.
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 0);
    prefs_.Reopen();
    // The manager still holds the levels of id "0" at this point, so the 2 expected next can only
    // come from the reopened store.
    manager_->Load("00");
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 2) << "levels survive a restart";
}

TEST_F(Upgrades, GainsAndRecordFollowDatabaseOrder) {
    // Replaces the three upgrades of SetUp with two, so the lists and the text below have exactly
    // two entries.
    upgrades_ = {MakeUpgrade("upP", A::Power, 0.5f), MakeUpgrade("upD", A::Defense, 1.0f)};
    manager_->SetDatabase(upgrades_);
    engine::GuardedPrefs::SetInt("upP00", 2);
    manager_->Load("00");

    // Without an argument this gives the gain, level times factor: Power is 2 * 0.5 = 1.0, and
    // Defense is 0 * 1.0 = 0.
    const std::vector<UpgradeFactor> gains = manager_->GetUpgradeFactor();
    EXPECT_EQ(gains, (std::vector<UpgradeFactor>{{A::Power, 1.0f}, {A::Defense, 0.0f}}));
    // The record carries the bare level, 2.0 for Power, not the gain of 1.0. Both lists share the
    // same element type, so they are easy to mix up.
    const std::vector<UpgradeFactor> record = manager_->GetUpgradeValue();
    EXPECT_EQ(record, (std::vector<UpgradeFactor>{{A::Power, 2.0f}, {A::Defense, 0.0f}}));
    EXPECT_EQ(UpgradeRecordToText(record), R"([{"Type":0,"Value":2.0},{"Type":1,"Value":0.0}])");

    const engine::Json j = UpgradeRecordToJson(record);
    ASSERT_EQ(j.size(), 2u);
    // Each element has just Type, an integer written first, and Value, which stays a float even
    // for a whole level.
    EXPECT_EQ(j[0].size(), 2u) << "no private fields are written";
    EXPECT_TRUE(j[0]["Type"].is_number_integer());
    EXPECT_TRUE(j[0]["Value"].is_number_float());
    EXPECT_EQ(j[0].begin().key(), "Type");
}

// With a type as argument, the call returns the upgrade's own factor from the database. It needs
// no loaded character, unlike the list form, which is empty until Load has run.
TEST_F(Upgrades, FactorsOfTypesWithoutUpgradeAreZero) {
    EXPECT_EQ(manager_->GetUpgradeFactor(A::Defense), 1.0f);
    EXPECT_EQ(manager_->GetUpgradeFactor(A::FlySpeed), 0.0f);
}

// No upgrade in the database raises ComboSpeed, so there is no level entry to find. The 0 alone
// would look like an upgrade at level zero; the log line marks the difference.
TEST_F(Upgrades, MissingLevelEntryLogsAndGivesZero) {
    manager_->Load("00");
    EXPECT_EQ(manager_->GetUpgradeValue(A::ComboSpeed), 0);
    EXPECT_TRUE(engine::LogSink::Current().Contains("Fail to find upgradeData"));
}

// SetUp has already set the database, which shows that the level list is built by Load and not by
// SetDatabase.
TEST_F(Upgrades, EmptyBeforeTheFirstLoad) {
    EXPECT_TRUE(manager_->UpgradeData().empty());
    EXPECT_TRUE(manager_->GetUpgradeValue().empty());
    EXPECT_TRUE(manager_->GetUpgradeFactor().empty());
}

TEST(UpgradeRecord, ParsesWhatItWrites) {
    const std::vector<UpgradeFactor> record{{A::Power, 3.0f}, {A::FlyEnergyRate, 1.0f}, {A::Speed, 0.0f}};
    const auto parsed = ParseUpgradeRecord(UpgradeRecordToText(record));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, record);
    // An empty array is a valid record with no entries, which is not the same as a refusal, where
    // the optional has no value.
    EXPECT_TRUE(ParseUpgradeRecord("[]").has_value());
    // Integer levels written without a decimal point are read as well.
    EXPECT_EQ(ParseUpgradeRecord(R"([{"Type":1,"Value":4}])")->at(0), UpgradeFactor(A::Defense, 4.0f));
}

TEST(UpgradeRecord, RefusesMalformedRecords) {
    // The loop runs up to and including the limit, so it builds one element too many. Each element
    // is valid by itself, which leaves the length as the only reason to refuse the text.
    const std::string tooMany = [] {
        std::string s = "[";
        for (size_t i = 0; i <= kMaxUpgradeRecordElements; ++i) s += std::string(i ? "," : "") + R"({"Type":0,"Value":1})";
        return s + "]";
    }();
    // The cases cover text that is not JSON, a wrong outer or element shape, a Type out of range
    // (8, -1), fractional or given as text, a missing, negative or non-numeric Value, and 1e300,
    // which fits a double but not a float. The message shows 60 characters so that the oversized
    // record does not flood the output.
    for (const std::string& text :
         {std::string("not json"), std::string(R"({"Type":0,"Value":1})"), std::string(R"([1,2])"),
          std::string(R"([{"Type":8,"Value":1}])"), std::string(R"([{"Type":-1,"Value":1}])"),
          std::string(R"([{"Type":"Power","Value":1}])"), std::string(R"([{"Type":0}])"),
          std::string(R"([{"Type":0,"Value":-2.0}])"), std::string(R"([{"Type":0,"Value":"3"}])"),
          std::string(R"([{"Type":0.5,"Value":1}])"), std::string(R"([{"Type":0,"Value":1e300}])"), tooMany})
        EXPECT_FALSE(ParseUpgradeRecord(text).has_value()) << text.substr(0, 60);
}

}  // namespace
