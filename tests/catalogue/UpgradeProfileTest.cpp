// Upgrade levels as the profile drives them: the selected character's levels, purchases, re-selection.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.hpp"
#include "catalogue/Database.hpp"
#include "catalogue/UpgradeManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace arena;
using A = AttributeType;
using catalogue_test::MakeCharacter;
using catalogue_test::MakeForm;

// Makes an upgrade whose key is the front part of its preference name: the tests find the level of
// "upP" for character "00" under "upP00".
Upgrade MakeUpgrade(const std::string& key, A type, float factor) {
    Upgrade u;
    u.Name = key;
    u.Key = key;
    u.Type = type;
    u.factor = factor;
    u.Data.resize(5);
    return u;
}

// Wires a profile, a character database and an upgrade manager on one object, without a whole game
// client. SetUp leaves the profile unloaded: a test calls Init itself, so it can first store
// levels or check the state before anyone is selected.
class UpgradeProfile : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.MakeCurrent();
        CharacterData group;
        group.Data = {MakeCharacter("00", "Kairo", {MakeForm({})}), MakeCharacter("01", "Vessa", {MakeForm({})})};
        databases_.resize(1);
        databases_[0].database = {group};
        upgrades_ = {MakeUpgrade("upP", A::Power, 0.5f), MakeUpgrade("upD", A::Defense, 1.0f),
                     MakeUpgrade("upE", A::EnergyRate, 0.2f)};

        engine::GameObject* root = engine_.CreateObject("Static Components");
        // The scope stays open until SetUp returns, so it covers both the adding of the components
        // and the wiring between them.
        engine::Engine::BuildScope scope(engine_);
        registry_ = root->AddComponent<StaticComponents>();
        profile_ = root->AddComponent<UserData>();
        database_ = root->AddComponent<Database>();
        manager_ = root->AddComponent<UpgradeManager>();
        registry_->UserData = profile_;
        registry_->Database = database_;
        registry_->upgradeManager = manager_;
        profile_->database = database_;
        profile_->upgradeManager = manager_;
        // The manager asks the profile at each call and keeps no character of its own here, so it
        // follows OverrideCharacter without being wired again.
        manager_->selectedCharacter = [this] { return profile_->SelectedCharacter(); };
        database_->SetDatabases(databases_);
        manager_->SetDatabase(upgrades_);
    }
    // The static pointer outlives the fixture, so it is cleared before engine_ and the registry it
    // owns are destroyed.
    void TearDown() override { StaticComponents::instance = nullptr; }

    const Character* character(const std::string& id) { return database_->GetCharacter(id); }

    engine::Engine engine_;
    catalogue_test::ScratchPrefs prefs_;
    std::vector<CharacterDatabase> databases_;
    std::vector<Upgrade> upgrades_;
    StaticComponents* registry_ = nullptr;
    UserData* profile_ = nullptr;
    Database* database_ = nullptr;
    UpgradeManager* manager_ = nullptr;
};

TEST_F(UpgradeProfile, ProfileLoadBringsTheSelectedCharactersLevels) {
    ASSERT_EQ(StaticComponents::instance, registry_);
    // Stored before Init, because loading the profile is what brings the levels into the manager's
    // cache; a later write to the preferences would not show there.
    engine::GuardedPrefs::SetInt("upD00", 3);
    profile_->Init();
    ASSERT_EQ(profile_->SelectedCharacter(), character("00"));
    EXPECT_EQ(manager_->LoadedCharacterId(), "00");
    EXPECT_EQ(manager_->GetUpgradeValue(A::Defense), 3);
    // The factors come in the order of upgrades_, with an entry for each upgrade even at level 0.
    // Defense has level 3 and factor 1.0, which gives 3.0.
    EXPECT_EQ(manager_->GetUpgradeFactor(),
              (std::vector<UpgradeFactor>{{A::Power, 0.0f}, {A::Defense, 3.0f}, {A::EnergyRate, 0.0f}}));
}

// Levels are stored per character, and a change of character must replace the cached levels. The
// test goes from 00 to 01 and back to show that neither purchase leaks into the other character.
TEST_F(UpgradeProfile, PurchaseForOneCharacterStaysWithIt) {
    profile_->Init();
    manager_->OnPurchase(A::Power);
    manager_->OnPurchase(A::Power);
    EXPECT_EQ(engine::GuardedPrefs::GetInt("upP00"), 2);
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 2);

    profile_->OverrideCharacter(character("01"));
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 0) << "the other character has its own levels";
    manager_->OnPurchase(A::EnergyRate);
    EXPECT_EQ(engine::GuardedPrefs::GetInt("upE01"), 1);
    // The purchase made while 01 was selected must not even create the key for 00, which a level
    // of 0 alone would not show.
    EXPECT_FALSE(engine::GuardedPrefs::HasKey("upE00"));

    profile_->OverrideCharacter(character("00"));
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 2);
    EXPECT_EQ(manager_->GetUpgradeValue(A::EnergyRate), 0);
    // The record holds raw levels, not factors: two purchases of Power give 2.0 here, although
    // each level of that upgrade has a factor of 0.5. The types are written as numbers and the
    // levels as floats.
    EXPECT_EQ(UpgradeRecordToText(manager_->GetUpgradeValue()),
              R"([{"Type":0,"Value":2.0},{"Type":1,"Value":0.0},{"Type":2,"Value":0.0}])");
}

TEST_F(UpgradeProfile, PurchaseCountsFromTheStoredLevelNotTheCache) {
    profile_->Init();
    engine::GuardedPrefs::SetInt("upD00", 5);  // changed behind the cache's back
    // The cache still holds the 0 that Init loaded. The purchase below adds one to the stored 5,
    // not to this 0, and then brings the cache to 6 as well.
    EXPECT_EQ(manager_->GetUpgradeValue(A::Defense), 0);
    manager_->OnPurchase(A::Defense);
    EXPECT_EQ(engine::GuardedPrefs::GetInt("upD00"), 6);
    EXPECT_EQ(manager_->GetUpgradeValue(A::Defense), 6);
}

// A purchase needs both an upgrade of the given kind and a level entry in upgradeData. If either
// is missing, the manager logs it and writes no preference; the two halves of the test remove one
// at a time.
TEST_F(UpgradeProfile, PurchaseOfAnUnknownKindChangesNothing) {
    profile_->Init();
    // Empties the log so that the message found below can only come from this purchase.
    engine::LogSink::Current().Clear();
    manager_->OnPurchase(A::FlySpeed);
    EXPECT_TRUE(engine::LogSink::Current().Contains("Fail to find upgrade"));
    EXPECT_FALSE(engine::GuardedPrefs::HasKey("upF00"));

    manager_->upgradeData.clear();  // an upgrade without a level entry
    engine::LogSink::Current().Clear();
    manager_->OnPurchase(A::Power);
    EXPECT_TRUE(engine::LogSink::Current().Contains("Fail to find upgradeData"));
    EXPECT_FALSE(engine::GuardedPrefs::HasKey("upP00"));
}

// The selected character decides where a purchase is stored, so without one nothing may be
// written. Two ways of having none are tried: a profile before Init, and a manager whose callback
// is empty.
TEST_F(UpgradeProfile, WithoutASelectedCharacterNothingIsLoadedOrStored) {
    // The profile has not selected anyone yet.
    manager_->LoadUpgradeData();
    EXPECT_TRUE(manager_->UpgradeData().empty());
    // Naming a character in Load does not select it, so the purchase that follows still has
    // nowhere to store its level.
    manager_->Load("00");
    manager_->OnPurchase(A::Power);
    EXPECT_FALSE(engine::GuardedPrefs::HasKey("upP00"));
    EXPECT_EQ(manager_->GetUpgradeValue(A::Power), 0);

    // A profile with a selection that is not wired to the manager.
    profile_->Init();
    ASSERT_EQ(profile_->SelectedCharacter(), character("00"));
    // The profile does have a selection now, but the manager cannot ask for it. An empty callback
    // must be handled as no character instead of being called.
    manager_->selectedCharacter = nullptr;
    // Init has filled the levels through the callback, so they are cleared to make sure that an
    // empty result comes from the load below.
    manager_->upgradeData.clear();
    manager_->LoadUpgradeData();
    EXPECT_TRUE(manager_->UpgradeData().empty());
    manager_->Load("00");
    manager_->OnPurchase(A::Power);
    EXPECT_FALSE(engine::GuardedPrefs::HasKey("upP00"));
}

}  // namespace
