// The two stores as key-value stores: every type round-trips exactly (also after reopening), absent and
// mistyped keys give the default, the static facades act on the calling thread's database, and bad
// arguments are refused without touching stored data.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <variant>

#include "PrefsTestSupport.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace prefs_test;
using engine::PrefsDatabase;
using engine::PrefsStore;

using Any = std::variant<std::string, int, float, bool>;

// get_if gives null for an alternative the variant does not hold, so exactly one setter runs, the
// one for the held type. Its result is passed on, which lets a test assert that the write was
// accepted.
bool Put(PrefsDatabase& db, PrefsStore store, const std::string& key, const Any& v) {
    if (auto* s = std::get_if<std::string>(&v)) return db.SetString(store, key, *s);
    if (auto* i = std::get_if<int>(&v)) return db.SetInt(store, key, *i);
    if (auto* f = std::get_if<float>(&v)) return db.SetFloat(store, key, *f);
    return db.SetBool(store, key, std::get<bool>(v));
}

// Reads `key` with the type of `expected` (and a default that differs from it) and compares exactly.
void ExpectStored(PrefsDatabase& db, PrefsStore store, const std::string& key, const Any& expected) {
    // Callers run this in loops over many keys; the trace tells which one failed.
    SCOPED_TRACE("key " + key);
    if (auto* s = std::get_if<std::string>(&expected)) {
        EXPECT_EQ(db.GetString(store, key, "<default>"), *s);
    } else if (auto* i = std::get_if<int>(&expected)) {
        // The default must differ from the expected value, or a lost key would pass. It is 7
        // unless 7 is expected, and then 8; the float branch does the same and the bool branch
        // negates.
        EXPECT_EQ(db.GetInt(store, key, *i == 7 ? 8 : 7), *i);
    } else if (auto* f = std::get_if<float>(&expected)) {
        const float got = db.GetFloat(store, key, *f == 7.0f ? 8.0f : 7.0f);
        // Comparing with == would let 0.0f pass for -0.0f, whose sign bit is set. Copying the four
        // bytes into integers makes that difference visible and avoids reading a float through an
        // integer pointer.
        std::uint32_t a, b;
        std::memcpy(&a, &got, 4);
        std::memcpy(&b, f, 4);
        EXPECT_EQ(a, b) << "got " << got << ", want " << *f;  // bit for bit: -0 stays -0
    } else {
        const bool b = std::get<bool>(expected);
        EXPECT_EQ(db.GetBool(store, key, !b), b);
    }
    // A getter cannot tell a missing key from a stored value equal to the default, so presence is
    // checked separately.
    EXPECT_TRUE(db.HasKey(store, key));
}

// The type of each entry picks the variant alternative: 0 is an int, 0.0f a float. The string with
// embedded NULs is given its length, 4, because construction from a plain literal would stop at
// the first NUL. NaN is left out, as SetFloat refuses it. The position in the list becomes the
// key, so a test must write and read with the same list.
std::vector<Any> AllValues() {
    return {
        std::string(),
        std::string("hello"),
        std::string("a\0b\0", 4),                        // embedded NULs
        std::string("\xff\xfe not utf-8 \x80"),          // arbitrary bytes
        std::string("a\xc3\xa7\xc3\xa3o \xe2\x82\xac"),  // UTF-8 text
        std::string(100000, 'x') + "end",
        std::string("{\"missions\":[1,2,3]}"),
        std::string("'); DROP TABLE prefs; --"),
        0,
        1,
        -1,
        INT_MIN,
        INT_MAX,
        0.0f,
        -0.0f,
        1.5f,
        0.1f,
        -123456.789f,
        FLT_MAX,
        FLT_MIN,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        true,
        false,
    };
}

// The parameter is the store under test. GoogleTest builds a new fixture for each test, so each
// starts with its own folder and log. A database held in a local variable of the test closes
// before the folder member is destroyed.
class PrefsStoreTest : public ::testing::TestWithParam<PrefsStore> {
protected:
    ScratchFolder folder_;
    QuietLog log_;
};

TEST_P(PrefsStoreTest, EveryTypeRoundTripsExactlyAndSurvivesReopening) {
    const PrefsStore store = GetParam();
    const std::vector<Any> values = AllValues();
    {
        // The inner scope closes this connection before the folder is opened again, so the second
        // round of reads cannot be answered from this object's memory.
        auto db = OpenOrFail(folder_.path());
        ASSERT_TRUE(db);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE(Put(*db, store, "k" + std::to_string(i), values[i]));
        for (size_t i = 0; i < values.size(); ++i)
            ExpectStored(*db, store, "k" + std::to_string(i), values[i]);
    }
    auto reopened = OpenOrFail(folder_.path());
    ASSERT_TRUE(reopened);
    for (size_t i = 0; i < values.size(); ++i)
        ExpectStored(*reopened, store, "k" + std::to_string(i), values[i]);
}

TEST_P(PrefsStoreTest, OverwritingReplacesValueAndType) {
    const PrefsStore store = GetParam();
    auto db = OpenOrFail(folder_.path());
    ASSERT_TRUE(db);
    // One key is written three times. The second int must replace the first, and the string must
    // replace both value and type: the last read then gives its default, -3, instead of 6 or a
    // converted text.
    ASSERT_TRUE(db->SetInt(store, "k", 5));
    ASSERT_TRUE(db->SetInt(store, "k", 6));
    EXPECT_EQ(db->GetInt(store, "k", 0), 6);
    ASSERT_TRUE(db->SetString(store, "k", "now text"));
    EXPECT_EQ(db->GetString(store, "k", ""), "now text");
    EXPECT_EQ(db->GetInt(store, "k", -3), -3);  // no longer an int
}

TEST_P(PrefsStoreTest, AbsentOrMistypedKeysGiveTheDefault) {
    const PrefsStore store = GetParam();
    auto db = OpenOrFail(folder_.path());
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->HasKey(store, "absent"));
    EXPECT_EQ(db->GetString(store, "absent", "dflt"), "dflt");
    EXPECT_EQ(db->GetInt(store, "absent", 42), 42);
    EXPECT_EQ(db->GetFloat(store, "absent", 2.5f), 2.5f);
    EXPECT_TRUE(db->GetBool(store, "absent", true));

    // Each stored type read as each other type gives that read's default, and the value stays.
    const struct {
        // The values look alike on purpose. A store that converted between types would return 12
        // for the text "12" or for 12.0f when asked for an int, and the default of -9 exposes
        // that.
        const char* key;
        Any stored;
    } stored[] = {{"s", std::string("12")}, {"i", 12}, {"f", 12.0f}, {"b", true}};
    for (const auto& s : stored) ASSERT_TRUE(Put(*db, store, s.key, s.stored));
    for (const auto& s : stored) {
        SCOPED_TRACE(s.key);
        // The index follows the order of the alternatives in Any: string 0, int 1, float 2, bool
        // 3. Each row skips the read of its own type, so "i" is read as string, float and bool
        // here, and ExpectStored then confirms it is still the int 12.
        if (s.stored.index() != 0) {
            EXPECT_EQ(db->GetString(store, s.key, "d"), "d");
        }
        if (s.stored.index() != 1) {
            EXPECT_EQ(db->GetInt(store, s.key, -9), -9);
        }
        if (s.stored.index() != 2) {
            EXPECT_EQ(db->GetFloat(store, s.key, -9.5f), -9.5f);
        }
        if (s.stored.index() != 3) {
            // A nonzero number converted to bool would give true, so false is the default that
            // shows the mistake.
            EXPECT_FALSE(db->GetBool(store, s.key, false));
        }
        ExpectStored(*db, store, s.key, s.stored);
    }
}

TEST_P(PrefsStoreTest, DeleteKeyRemovesOnlyThatKey) {
    const PrefsStore store = GetParam();
    auto db = OpenOrFail(folder_.path());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->SetInt(store, "a", 1));
    ASSERT_TRUE(db->SetInt(store, "b", 2));
    EXPECT_TRUE(db->DeleteKey(store, "a"));
    EXPECT_FALSE(db->HasKey(store, "a"));
    EXPECT_EQ(db->GetInt(store, "a", 0), 0);
    EXPECT_EQ(db->GetInt(store, "b", 0), 2);
    // Deleting a key that does not exist counts as success, so callers need no HasKey check first.
    EXPECT_TRUE(db->DeleteKey(store, "never-there"));
}

TEST_P(PrefsStoreTest, BadArgumentsAreRefusedAndLeaveStoredValues) {
    const PrefsStore store = GetParam();
    auto db = OpenOrFail(folder_.path());
    ASSERT_TRUE(db);
    // Valid values go in first, so that each refused write below has something it could have
    // damaged.
    ASSERT_TRUE(db->SetFloat(store, "f", 3.0f));
    ASSERT_TRUE(db->SetString(store, "s", "kept"));

    EXPECT_FALSE(db->SetFloat(store, "f", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(db->GetFloat(store, "f", 0.0f), 3.0f);
    // (8u << 20) + 1 is 8388609 bytes, one more than 8 MiB.
    EXPECT_FALSE(db->SetString(store, "s", std::string((8u << 20) + 1, 'z')));
    EXPECT_EQ(db->GetString(store, "s", ""), "kept");
    EXPECT_FALSE(db->SetInt(store, "", 1));
    // One byte above the limit of 1024 that the logged message names.
    EXPECT_FALSE(db->SetInt(store, std::string(1025, 'k'), 1));
    EXPECT_EQ(db->GetInt(store, "", 5), 5);
    EXPECT_FALSE(db->HasKey(store, ""));
    EXPECT_TRUE(log_.Contains("NaN"));
    EXPECT_TRUE(log_.Contains("a key must have 1 to 1024 bytes"));
}

INSTANTIATE_TEST_SUITE_P(BothStores, PrefsStoreTest,
                         ::testing::Values(PrefsStore::Plain, PrefsStore::Guarded), [](const auto& info) {
                             // The returned word becomes the end of each test's name, which must
                             // be unique within the suite and made of letters, digits and
                             // underscores.
                             return info.param == PrefsStore::Plain ? "Plain" : "Guarded";
                         });

TEST(PrefsStores, PlainAndGuardedAreSeparateStores) {
    ScratchFolder folder;
    auto db = OpenOrFail(folder.path());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->SetInt(PrefsStore::Plain, "same", 1));
    ASSERT_TRUE(db->SetInt(PrefsStore::Guarded, "same", 2));
    EXPECT_EQ(db->GetInt(PrefsStore::Plain, "same", 0), 1);
    EXPECT_EQ(db->GetInt(PrefsStore::Guarded, "same", 0), 2);
    // Deleting from one store must leave the key of the same name in the other.
    ASSERT_TRUE(db->DeleteKey(PrefsStore::Plain, "same"));
    EXPECT_EQ(db->GetInt(PrefsStore::Guarded, "same", 0), 2);
}

TEST(PrefsStores, TwoConnectionsOnOneFolderSeeEachOthersWrites) {
    ScratchFolder folder;
    // Both connections are open before the first write, so each must pick up a change made after
    // it was opened. Writes go in both directions and cover both stores.
    auto first = OpenOrFail(folder.path());
    auto second = OpenOrFail(folder.path());
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->SetString(PrefsStore::Guarded, "key", "12345"));
    EXPECT_EQ(second->GetString(PrefsStore::Guarded, "key", ""), "12345");
    ASSERT_TRUE(second->SetInt(PrefsStore::Plain, "n", 9));
    EXPECT_EQ(first->GetInt(PrefsStore::Plain, "n", 0), 9);
}

// ---- the static facades ----

TEST(PrefsFacades, ActOnTheDatabaseBoundToTheThread) {
    ScratchFolder folder;
    auto db = OpenOrFail(folder.path());
    ASSERT_TRUE(db);
    PrefsDatabase::SetCurrent(db.get());
    EXPECT_TRUE(engine::Prefs::SetString("Idioma", "pt"));
    EXPECT_TRUE(engine::GuardedPrefs::SetString("key", "123"));
    EXPECT_TRUE(engine::GuardedPrefs::SetInt("coins", 50));
    EXPECT_TRUE(engine::GuardedPrefs::SetFloat("rate", 0.5f));
    EXPECT_TRUE(engine::GuardedPrefs::SetBool("soundEnabled", false));
    EXPECT_TRUE(engine::Prefs::SetBool("flag", true));

    EXPECT_EQ(engine::Prefs::GetString("Idioma"), "pt");
    EXPECT_EQ(engine::GuardedPrefs::GetString("key"), "123");
    EXPECT_EQ(engine::GuardedPrefs::GetInt("coins"), 50);
    EXPECT_EQ(engine::GuardedPrefs::GetFloat("rate"), 0.5f);
    EXPECT_FALSE(engine::GuardedPrefs::GetBool("soundEnabled", true));
    EXPECT_TRUE(engine::Prefs::GetBool("flag"));
    EXPECT_FALSE(engine::Prefs::HasKey("key"));  // written to the guarded store only
    EXPECT_TRUE(engine::GuardedPrefs::HasKey("key"));
    EXPECT_TRUE(engine::GuardedPrefs::DeleteKey("key"));
    EXPECT_FALSE(engine::GuardedPrefs::HasKey("key"));
    // Read through the object instead of the facade: both reach the same data, and deleting "key"
    // left "coins" in place.
    EXPECT_EQ(db->GetInt(PrefsStore::Guarded, "coins", 0), 50);
    // The binding belongs to the thread and not to this test, so it is taken back before the next
    // test runs on the same thread.
    PrefsDatabase::SetCurrent(nullptr);
}

TEST(PrefsFacades, WithoutADatabaseLogAndGiveDefaultsAndDropWrites) {
    QuietLog log;
    ScratchFolder folder;
    auto db = OpenOrFail(folder.path());
    ASSERT_TRUE(db);
    // The database is open but deliberately not bound. Facade calls must not find it on their own,
    // and the two HasKey checks at the end use it to show that the writes went nowhere.
    PrefsDatabase::SetCurrent(nullptr);
    EXPECT_FALSE(engine::GuardedPrefs::SetInt("coins", 5));
    EXPECT_FALSE(engine::Prefs::SetString("userName", "x"));
    EXPECT_EQ(engine::GuardedPrefs::GetInt("coins", 3), 3);
    EXPECT_EQ(engine::Prefs::GetString("userName", "d"), "d");
    EXPECT_FALSE(engine::Prefs::HasKey("userName"));
    EXPECT_TRUE(
        log.Contains("GuardedPrefs.SetInt(\"coins\"): no preference database is bound to this thread"));
    EXPECT_FALSE(db->HasKey(PrefsStore::Guarded, "coins"));
    EXPECT_FALSE(db->HasKey(PrefsStore::Plain, "userName"));
}

TEST(PrefsFacades, EachThreadUsesItsOwnDatabase) {
    ScratchFolder folderA, folderB;
    auto a = OpenOrFail(folderA.path());
    auto b = OpenOrFail(folderB.path());
    ASSERT_TRUE(a && b);
    PrefsDatabase::SetCurrent(a.get());
    auto client = [](PrefsDatabase* db, int value, int* seen, bool* sawNoneBefore) {
        *sawNoneBefore = PrefsDatabase::Current() == nullptr;
        PrefsDatabase::SetCurrent(db);
        for (int i = 0; i < 200; ++i) engine::GuardedPrefs::SetInt("coins", value + i);
        *seen = engine::GuardedPrefs::GetInt("coins", -1);
    };
    int seenA = 0, seenB = 0;
    bool noneA = false, noneB = false;
    // The two value ranges do not overlap, so a thread that reached the other's database would
    // show it. The last of 200 writes is value + 199, giving 1199 and 5199. The results are read
    // only after both joins, so they need no lock.
    std::thread ta(client, a.get(), 1000, &seenA, &noneA);
    std::thread tb(client, b.get(), 5000, &seenB, &noneB);
    ta.join();
    tb.join();
    EXPECT_TRUE(noneA && noneB);  // a new thread starts unbound
    EXPECT_EQ(seenA, 1199);
    EXPECT_EQ(seenB, 5199);
    EXPECT_EQ(PrefsDatabase::Current(), a.get());  // the other threads did not rebind this one
    EXPECT_EQ(b->GetInt(PrefsStore::Guarded, "coins", 0), 5199);
    PrefsDatabase::SetCurrent(nullptr);
}

TEST(PrefsFacades, DestroyingTheBoundDatabaseUnbindsIt) {
    QuietLog log;
    ScratchFolder folder;
    auto db = OpenOrFail(folder.path());
    ASSERT_TRUE(db);
    PrefsDatabase::SetCurrent(db.get());
    // Destroyed while still bound. If the binding stayed, the facade call below would follow a
    // dangling pointer.
    db.reset();
    EXPECT_EQ(PrefsDatabase::Current(), nullptr);
    EXPECT_EQ(engine::Prefs::GetInt("x", 4), 4);  // logged, no crash
}

}  // namespace
