// The store's rules where saved data or authored content is bad: damaged ownership values read as
// not owned or clamped, broken store content and characters nobody can obtain refused at start with
// the file and JSON path, a purchase killed between paying and granting that loses nothing, and the
// character list's expand and collapse.
#include <gtest/gtest.h>

#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "QuietLog.hpp"
#include "ScratchPrefs.hpp"
#include "catalogue/CatalogueData.hpp"
#include "economy/CharacterStore.hpp"
#include "economy/CoinManager.hpp"
#include "economy/GlobalPurchaseHandler.hpp"
#include "economy/StoreData.hpp"
#include "economy/StoreOwnership.hpp"
#include "platform/core/Engine.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace arena {
namespace {

/// A character with `forms` forms of two skins each, skin 0 free.
Character MakeCharacter(const std::string& id, int forms) {
    // The prices set here are 100 for each form and 50 for skin 1. SkinShop gets two entries to
    // match the two skins in each form's skinData, and the free skin is owned through
    // defaultUnlocked, with no saved value needed.
    Character c;
    c.id = id;
    c.name = "Fighter " + id;
    c.enabled = true;
    for (int f = 0; f < forms; ++f) {
        CharacterInternal form;
        form.skinData.resize(2);
        form.purchaseSettings.Price = 100;
        c.Data.push_back(form);
    }
    c.SkinShop.resize(2);
    c.SkinShop[0].purchaseSettings.defaultUnlocked = true;
    c.SkinShop[1].purchaseSettings.Price = 50;
    return c;
}

// Writes damaged values straight under the keys that StoreOwnership reads, going around its own
// setters, and then asks the ordinary queries what they make of them.
TEST(StoreRules, DamagedOwnershipValuesGrantNothingAndAreClamped) {
    test_support::QuietLog log;
    test_support::ScratchPrefs prefs;
    const Character c = MakeCharacter("07", 3);
    using G = engine::GuardedPrefs;
    // store writes the damaged value and holds asks the question afterwards. Both are kept as
    // functions so that nothing is written until the loop reaches the case.
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<bool()> holds;
    };
    // With three forms the valid indexes are 0 to 2, so a saved 9 reads as 2 and a saved -3 as 0.
    // A skin flag of 7 is neither 0 nor 1 and counts as not owned. The character flag is stored as
    // an integer, and even the value 1 does not grant the character.
    const Case cases[] = {
        {"a skin index past the list", [] {}, [&] { return !StoreOwnership::SkinOwned(c, 2) && !StoreOwnership::SkinOwned(c, -1); }},
        {"a skin flag that is not 0 or 1", [&] { G::SetInt(StoreOwnership::SkinKey(c, 1), 7); },
         [&] { return !StoreOwnership::SkinOwned(c, 1); }},
        {"a form beyond the last", [&] { G::SetInt(StoreOwnership::FormKey(c), 9); },
         [&] { return StoreOwnership::OwnedForm(c) == 2; }},
        {"a negative form", [&] { G::SetInt(StoreOwnership::FormKey(c), -3); },
         [&] { return StoreOwnership::OwnedForm(c) == 0; }},
        {"a negative fragment count", [&] { G::SetInt(StoreOwnership::FragmentKey(c, 0), -5); },
         [&] { return StoreOwnership::Fragments(c, 0) == 0; }},
        {"a character flag of the wrong type", [&] { G::SetInt(StoreOwnership::CharacterKey(c), 1); },
         [&] { return !StoreOwnership::CharacterOwned(c); }},
    };
    // The cases share one set of preferences and run in order: the form value 9 is replaced by -3,
    // while the other damaged values stay in place for the check after the loop.
    for (const Case& k : cases) {
        k.store();
        EXPECT_TRUE(k.holds()) << k.what;
    }
    EXPECT_TRUE(StoreOwnership::SkinOwned(c, 0)) << "a free skin stays owned";
}

/// A store document with one arena item and two colours; `edit` breaks it.
engine::Json StoreDocument() {
    // The cases below edit this by position, so the first element of each list has to stay. The
    // ids matter too: colour 1 is the last one allowed, and the exchange is paid in currency 1 and
    // gives currency 2.
    return engine::Json::parse(R"({
      "multiplier": 10.0,
      "coinMenu": [{"icon": "i", "description": "150 Gold", "Type": 1, "Value": 150}],
      "items": [{"id": 0, "purchaseSettings": {"PurchaseType": 0, "Type": 1, "Price": 40}}],
      "colors": [{"id": 1, "name": "Sunflare", "icon": "i", "purchaseSettings": {"PurchaseType": 0, "Type": 1, "Price": 80}}],
      "exchange": [{"id": 0, "name": "10 Ruby", "icon": "i", "Type": 2, "reward": 10,
                    "purchaseSettings": {"PurchaseType": 0, "Type": 1, "Price": 300}}]
    })");
}

TEST(StoreRules, BrokenStoreContentIsRefusedWithItsPath) {
    // The counts the document is checked against: one item and two colours, so colour ids 0 and 1
    // exist and 2 is already outside.
    const StoreReferences refs{1, 2};
    // The unedited document must pass first; otherwise the cases could be failing on something
    // other than their own edit.
    EXPECT_NO_THROW(ParseStoreData(StoreDocument(), "store.json", refs));
    struct Case {
        const char* what;
        std::function<void(engine::Json&)> edit;
        const char* path;
    };
    // The path has to name the exact spot. A second price for item 0 is reported at $.items[1].id,
    // the later of the two, while an empty list has no element to name and is reported at $.items.
    const Case cases[] = {
        {"a negative price", [](engine::Json& d) { d["items"][0]["purchaseSettings"]["Price"] = -5; },
         "$.items[0].purchaseSettings.Price"},
        {"an unknown currency", [](engine::Json& d) { d["colors"][0]["purchaseSettings"]["Type"] = 7; },
         "$.colors[0].purchaseSettings.Type"},
        {"a store product", [](engine::Json& d) {
             d["items"][0]["purchaseSettings"]["PurchaseType"] = 1;
             // The key is filled in as well, so the refusal is about the purchase type and not
             // about a missing key.
             d["items"][0]["purchaseSettings"]["IAPKey"] = "pack";
         }, "$.items[0].purchaseSettings.PurchaseType"},
        {"an item without a price", [](engine::Json& d) { d["items"] = engine::Json::array(); }, "$.items"},
        {"an item priced twice", [](engine::Json& d) { d["items"].push_back(d["items"][0]); }, "$.items[1].id"},
        {"a colour outside the table", [](engine::Json& d) { d["colors"][0]["id"] = 2; }, "$.colors[0].id"},
        {"an exchange into the currency paid", [](engine::Json& d) { d["exchange"][0]["Type"] = 1; },
         "$.exchange[0].Type"},
        {"an exchange giving nothing", [](engine::Json& d) { d["exchange"][0]["reward"] = 0; },
         "$.exchange[0].reward"},
        {"a coin video paying nothing", [](engine::Json& d) { d["coinMenu"][0]["Value"] = 0; }, "$.coinMenu[0].Value"},
        {"a coin video in no currency", [](engine::Json& d) { d["coinMenu"][0]["Type"] = 0; }, "$.coinMenu[0].Type"},
    };
    for (const Case& k : cases) {
        // A fresh document for each case, so that the edits do not add up.
        engine::Json doc = StoreDocument();
        k.edit(doc);
        try {
            ParseStoreData(doc, "store.json", refs);
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of a type other than DataError is not caught here and fails the test.
            ADD_FAILURE() << k.what << " was accepted";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(e.file(), "store.json") << k.what;
            EXPECT_EQ(e.path(), k.path) << k.what << ": " << e.what();
        }
    }
}

TEST(StoreRules, ACharacterNobodyCanObtainIsRefusedAtStart) {
    CatalogueData catalogue;
    catalogue.characterDatabases.resize(1);
    catalogue.characterDatabases[0].database.resize(1);
    auto& group = catalogue.characterDatabases[0].database[0].Data;
    group.push_back(MakeCharacter("11", 2));
    group.push_back(MakeCharacter("12", 2));
    // Neither character can be bought with coins: the first form of "11" is blocked and that of
    // "12" is sold as a store product. Each then depends on a mission that grants it.
    group[0].Data[0].blocked = true;  // earned through missions only
    group[1].Data[0].purchaseSettings.PurchaseType = GlobalPurchaseType::IAP;
    // Takes the address of each character, so the group has to be complete by now: another
    // push_back could move the elements.
    for (const Character& c : group) catalogue.characterSources.push_back({&c, "fighters.json", "$.characters[" + c.id + "]"});

    // The returned function holds its own copy of the ids, so it stays valid after this call has
    // ended.
    auto grantedBy = [](std::set<std::string> ids) {
        return [ids](const std::string& id) { return ids.count(id) != 0; };
    };
    EXPECT_NO_THROW(CheckCharactersObtainable(catalogue, grantedBy({"11", "12"})));
    try {
        // With just "11" granted, "12" is left without a way to get it. The expected path joins
        // the source path given above, $.characters[12], with the form at fault, .Data[0].
        CheckCharactersObtainable(catalogue, grantedBy({"11"}));
        ADD_FAILURE() << "a character sold only as a store product and granted by no mission was accepted";
    } catch (const engine::DataError& e) {
        EXPECT_EQ(e.file(), "fighters.json");
        EXPECT_EQ(e.path(), "$.characters[12].Data[0]");
    }
    group[1].openned = true;  // owned from the start: fine without a reward
    EXPECT_NO_THROW(CheckCharactersObtainable(catalogue, grantedBy({"11"})));
}

/// Grants a flag when paid, and (when asked) dies before the grant returns.
class Grant : public IGlobalPurchase {
public:
    explicit Grant(bool die) : die_(die) {}
    std::function<void()> onPurchaseSucess() override {
        // Copies the flag instead of capturing this, so the returned function does not depend on
        // how long the Grant lives.
        return [die = die_] {
            engine::GuardedPrefs::SetBool("granted", true);
            // SIGKILL runs no destructors and no exit handlers, so the flag just set survives only
            // if it had already been committed to the database. The test relies on that to tell
            // whether payment and grant are saved together.
            if (die) ::kill(::getpid(), SIGKILL);
        };
    }
    std::function<void()> onPurchaseFail() override {
        // An empty lambda and not an empty std::function, because calling the latter throws.
        return [] {};
    }

private:
    bool die_;
};

/// In a child process: pays 60 of a balance of 100 for the grant; gives the child's end.
int PurchaseInChild(const std::filesystem::path& folder, bool die) {
    // The purchase runs in a child because it may have to die in the middle, while the test
    // process must live on to inspect what was saved.
    const pid_t pid = ::fork();
    if (pid == 0) {
        test_support::QuietLog log;
        auto opened = engine::PrefsDatabase::Open(folder);
        // The exit codes tell the failures apart: 10 means the database did not open, 11 that the
        // purchase was refused, and 0 that it went through. _exit keeps the child from going on
        // into the rest of the test run.
        if (!opened.database) ::_exit(10);
        engine::PrefsDatabase::SetCurrent(opened.database.get());
        engine::Engine e;
        auto* coins = e.CreateObject("coins")->AddComponent<CoinManager>();
        coins->AddCurrency(CoinData("Gold", CoinType::Yellow, {1, "ya", "gold", {}}));
        // Along with the prefix "ya" and the currency name, this id makes up the key
        // "ya4242Yellow" that the test reads afterwards.
        coins->Load("4242");
        // Fills an empty balance only. The first run starts with 100; the second finds those 100
        // saved and adds nothing, so paying 60 leaves 40 and not 140.
        if (coins->Get(CoinType::Yellow) == 0) coins->Add(CoinType::Yellow, 100);
        auto* handler = e.CreateObject("handler")->AddComponent<GlobalPurchaseHandler>();
        handler->coinManager = coins;
        GlobalPurchaseData price;
        price.Price = 60;
        Grant grant(die);
        ::_exit(handler->Purchase(price, &grant) ? 0 : 11);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal is given as a negative number, which cannot be confused with an exit code
    // of 0 to 255.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(StoreRules, APurchaseKilledBetweenPayingAndGrantingLosesNothing) {
    test_support::QuietLog log;
    test_support::ScratchPrefs prefs;
    const std::filesystem::path folder = prefs.folder();
    auto read = [&] {
        // The child wrote through its own connection, so the preferences are opened again to read
        // what is on disk. The default of -1 tells a missing balance from one of zero.
        prefs.Reopen();
        return std::make_pair(engine::GuardedPrefs::GetInt("ya4242Yellow", -1), engine::GuardedPrefs::GetBool("granted", false));
    };
    // The killed purchase has to come first: it shows the coins untouched at 100, and the second
    // purchase then starts from that same balance.
    ASSERT_EQ(PurchaseInChild(folder, true), -SIGKILL);
    EXPECT_EQ(read(), std::make_pair(100, false)) << "killed inside the purchase: the coins stay, nothing is granted";
    ASSERT_EQ(PurchaseInChild(folder, false), 0);
    EXPECT_EQ(read(), std::make_pair(40, true)) << "a purchase that ends pays and grants";
}

TEST(StoreRules, TheListExpandsAGroupAndCollapsesItWhenAnotherIsChosen) {
    test_support::QuietLog log;
    test_support::ScratchPrefs prefs;
    std::vector<CharacterData> groups(3);
    const char* names[] = {"A", "B", "C"};
    for (int g = 0; g < 3; ++g) {
        groups[g].name = names[g];
        // Group A gets the characters A0, A1 and A2, while B and C get one each, B0 and C0. This
        // makes A the one group with several characters to expand.
        for (int k = 0; k < (g == 0 ? 3 : 1); ++k) groups[g].Data.push_back(MakeCharacter(std::string(names[g]) + std::to_string(k), 1));
    }
    engine::Engine e;
    auto* store = e.CreateObject("store")->AddComponent<CharacterStore>();
    // The store is given the address of groups, which is declared before the engine and so
    // outlives it. It has to be set before Init, which builds the list of three rows.
    store->database = &groups;
    store->Init();
    ASSERT_EQ(store->list.size(), 3u);
    store->SelectCharacter(0);  // A expands into its three characters
    // The rows are now A, A0, A1, A2, B and C, so index 2 is A1 and index 5 is C.
    ASSERT_EQ(store->list.size(), 6u);
    EXPECT_FLOAT_EQ(store->list[0].Alpha, 0.3f);
    store->SelectCharacter(2);  // the second of A's characters
    EXPECT_EQ(store->SelectedCharacter()->id, "A1");
    // Collapsing A removes three rows, so the index must move along with them: 5 - 3 = 2, which is
    // C in the short list. Used unchanged, 5 would lie past the end of the three rows.
    store->SelectCharacter(5);  // C, below the expanded group: the list shrinks first
    EXPECT_EQ(store->list.size(), 3u);
    EXPECT_EQ(store->SelectedCharacter()->id, "C0");
    store->SelectCharacter(2);  // C again: a group of one is only dimmed; choosing it again collapses nothing
    EXPECT_EQ(store->list.size(), 3u);
    EXPECT_EQ(store->SelectedCharacter()->id, "C0");
}

}  // namespace
}  // namespace arena
