// The player's customised fighter: the stored choice per slot (a first start, a change, a restart,
// damaged stored text) and the compiled record that travels with an entry in a custom arena.
#include <gtest/gtest.h>

#include "ScratchPrefs.hpp"
#include "customisation/CustomizationDatabase.hpp"
#include "customisation/CustomizationManager.hpp"
#include "platform/prefs/Prefs.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {
namespace {

using custom::SlotChoice;

// Plays a CustomizationManager against the catalogue in the data folder and a scratch preference
// store, comparing what it holds in memory with what it has written. A test takes a manager from
// Fresh(), calls Init() to bring in the stored list, and reads the store back through Stored().
// Managers of one test share the catalogue, the database and the preferences, so a second manager
// plays the part of a later program start. The techniques are loaded first because the
// customisation catalogue is built with them.
class CustomizationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        techniques_ = LoadTechniqueCatalogue(std::filesystem::path(ARENA_SOURCE_DIR) / "data/techniques.json");
        catalogue_ = LoadCustomizationCatalogue(std::filesystem::path(ARENA_SOURCE_DIR) / "data/customisation.json",
                                                techniques_);
        database_.data = catalogue_.get();
    }

    // A manager as the registry builds it: authored defaults, the catalogue to check against.
    CustomizationManager& Fresh() {
        // Managers sit behind unique_ptr so that a returned reference stays valid when a later
        // call makes the vector grow.
        managers_.push_back(std::make_unique<CustomizationManager>());
        CustomizationManager& m = *managers_.back();
        m.data = catalogue_->defaultSlots;
        m.techniqueData = catalogue_->defaultTechniques;
        m.database = &database_;
        return m;
    }

    // Goes round the manager and parses the raw preference text, so a test sees what a restart
    // would find. Text that can't be read comes back as an empty list, which then fails the
    // comparison with the expected slots.
    std::vector<SlotChoice> Stored() {
        std::string why;
        auto list = custom::ReadSlotList(engine::GuardedPrefs::GetString(CustomizationManager::kStorageKey), 16, why);
        return list ? *list : std::vector<SlotChoice>{};
    }

    const custom::ItemProperty& Item(int type, int layer, int id) {
        const custom::ItemProperty* item = database_.GetDabaseItem({type, layer, id, 0});
        EXPECT_NE(item, nullptr);
        return *item;
    }

    // Declared first and so destroyed last: the store is there before a manager is built and
    // outlives them all.
    test_support::ScratchPrefs prefs_;
    TechniqueCatalogue techniques_;
    std::shared_ptr<const CustomizationCatalogue> catalogue_;
    CustomizationDatabase database_;
    std::vector<std::unique_ptr<CustomizationManager>> managers_;
};

TEST_F(CustomizationManagerTest, AChangeIsStoredAtOnceTouchesOnlyItsSlotAndSurvivesARestart) {
    CustomizationManager& first = Fresh();
    first.Init();
    const std::vector<SlotChoice> defaults = catalogue_->defaultSlots;
    EXPECT_EQ(Stored(), defaults) << "a first start stores the authored choice";

    first.OverrideData(Item(0, 1, 3), -1);  // layer-2 hair: the item changes, the colour stays
    std::vector<SlotChoice> expected = defaults;
    for (SlotChoice& s : expected)
        if (s.Type == 0 && s.Layer == 1) s.itemId = 3;
    EXPECT_EQ(Stored(), expected);
    // A colour of 0 or more replaces the colour along with the item, so slot 1/0 becomes item 2 in
    // colour 9.
    first.OverrideData(Item(1, 0, 2), 9);
    for (SlotChoice& s : expected)
        if (s.Type == 1 && s.Layer == 0) s = {1, 0, 2, 9};
    EXPECT_EQ(Stored(), expected);
    // referece follows the latest override: item 2 of slot 1/0, no longer item 3 of slot 0/1.
    ASSERT_NE(first.referece, nullptr);
    EXPECT_EQ(first.referece->itemId, 2);

    // No save call comes before the reopening, so the choice survives only if OverrideData itself
    // wrote it.
    prefs_.Reopen();
    CustomizationManager& again = Fresh();
    again.Init();
    EXPECT_EQ(again.Data(), expected);

    // The compiled record carries both lists as text, and reading it back restores them.
    const CustomNetworkData compiled = again.Compile();
    std::string why;
    auto read = custom::ReadCompiledRecord(compiled.ToJsonText(), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->slots, expected);
    EXPECT_EQ(read->techniques, catalogue_->defaultTechniques);
    // These nine characters pin the text form: no blanks, and Type as the first key of an entry.
    EXPECT_EQ(compiled.CustomizeData().substr(0, 9), R"([{"Type":)");
    EXPECT_EQ(custom::CheckRecord(*read, catalogue_->bounds), "");
}

TEST_F(CustomizationManagerTest, DamagedStoredTextKeepsTheDefaultsOfTheDamagedSlotsOnly) {
    const std::vector<SlotChoice> defaults = catalogue_->defaultSlots;
    // Lays the changes over the authored slots, matched by Type and Layer. A change for a slot the
    // authored list lacks is dropped.
    auto with = [&](std::initializer_list<SlotChoice> changes) {
        std::vector<SlotChoice> out = defaults;
        for (const SlotChoice& c : changes)
            for (SlotChoice& s : out)
                if (s.Type == c.Type && s.Layer == c.Layer) s = c;
        return out;
    };
    const struct {
        const char* what;
        std::string stored;
        std::vector<SlotChoice> expected;
        bool repaired = true;  // the store is rewritten with the choice in force
    } cases[] = {
        {"not JSON", "{[not json", defaults},
        {"not a list", R"({"Type":0})", defaults},
        {"an unknown item beside a good slot",
         R"([{"Type":0,"Layer":0,"itemId":4,"itemColor":3},{"Type":1,"Layer":1,"itemId":99,"itemColor":0}])",
         with({{0, 0, 4, 3}})},
        {"a colour past the list, junk entries",
         R"([{"Type":0,"Layer":1,"itemId":2,"itemColor":40},7,{"Type":"x"},{"Type":1,"Layer":0,"itemId":3,"itemColor":6}])",
         with({{1, 0, 3, 6}})},
        // Ignored, and kept in the store: it may belong to a later catalogue.
        {"a slot the authored list lacks", R"([{"Type":5,"Layer":0,"itemId":0,"itemColor":0}])", defaults, false},
        {"a huge number", R"([{"Type":0,"Layer":0,"itemId":1e30,"itemColor":0}])", defaults},
    };
    // A bad entry costs its own slot alone. In the third case slot 0/0 takes item 4 in colour 3,
    // while slot 1/1 falls back to its authored item and colour because item 99 is unknown.
    for (const auto& c : cases) {
        ASSERT_TRUE(engine::GuardedPrefs::SetString(CustomizationManager::kStorageKey, c.stored));
        CustomizationManager& m = Fresh();
        m.Init();
        EXPECT_EQ(m.Data(), c.expected) << c.what;
        // With no repair due the raw text is compared, since even the same choice written in
        // another form would count as a rewrite.
        if (c.repaired) EXPECT_EQ(Stored(), c.expected) << c.what << ": the repaired choice is what the store holds";
        else EXPECT_EQ(engine::GuardedPrefs::GetString(CustomizationManager::kStorageKey), c.stored) << c.what;
    }
}

}  // namespace
}  // namespace arena
