// The guarded store against someone editing the database file: any change to a value, its type, its
// MAC or its key is detected, reported to the tamper detector, and the value is moved to quarantine
// (kept, with the reason) so that the next read gives the default. The plain store is not guarded.
#include "PrefsTestSupport.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/prefs/TamperDetector.hpp"

namespace {
using namespace prefs_test;
using engine::PrefsDatabase;
using engine::PrefsStore;

// Opens the same database file twice: db_ is the store under test, and raw_ runs plain SQL on it
// to make edits behind the store's back. Reports from the tamper detector collect in reports_, so
// a test can count them.
class GuardedPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = OpenOrFail(folder_.path());
        ASSERT_TRUE(db_);
        raw_ = std::make_unique<RawDb>(folder_ / PrefsDatabase::kFileName);
        // The handler captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        engine::TamperDetector::SetHandler([this](const std::string& reason) { reports_.push_back(reason); });
    }
    void TearDown() override { engine::TamperDetector::SetHandler({}); }

    // SQLite's quote() renders a value as an SQL literal, which keeps the storage class visible:
    // the integer 100 and the text '100' give different strings. The key is pasted between single
    // quotes, so it must not contain one.
    std::string RowOf(const std::string& column, const std::string& key) {
        return raw_->Text("SELECT quote(" + column + ") FROM guarded WHERE key = '" + key + "'");
    }

    QuietLog log_;
    // Members are destroyed in reverse order, so both connections close before the folder object
    // that holds their file goes away.
    ScratchFolder folder_;
    std::unique_ptr<PrefsDatabase> db_;
    std::unique_ptr<RawDb> raw_;
    std::vector<std::string> reports_;
};

struct Edit {
    const char* name;
    const char* sql;  // applied to the row of key 'target'
};

// Joins the fixture with a parameter, so each edit runs against a fresh fixture of its own.
class GuardedEditTest : public GuardedPrefsTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(GuardedEditTest, IsReportedQuarantinedAndReadsAsDefault) {
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "target", 100));
    // This key begins with the whole name of the edited one, so the later check on it shows that
    // quarantine matches complete keys and not prefixes.
    ASSERT_TRUE(db_->SetString(PrefsStore::Guarded, "target_s", "owned"));
    // Supplies an intact row of the same type, from which the edits can borrow a value or a whole
    // row.
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "other", 7));
    raw_->Exec(GetParam().sql);
    // Must be captured after the edit and before the first read, because that read moves the row
    // out of the guarded table.
    const std::string editedType = RowOf("type", "target"), editedValue = RowOf("value", "target");

    // The default -1 differs from 100 and from every number the edits write, so neither the old
    // nor the edited value can pass for it.
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "target", -1), -1);
    // Fatal on a mismatch, because the next lines index the first report.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("'target'"), std::string::npos) << reports_[0];
    EXPECT_NE(reports_[0].find("quarantine"), std::string::npos) << reports_[0];

    // Moved aside, with the edited content kept for inspection, not deleted.
    EXPECT_EQ(raw_->Text("SELECT count(*) FROM guarded WHERE key = 'target'"), "0");
    EXPECT_EQ(raw_->Text("SELECT quote(type) FROM quarantine WHERE key = 'target'"), editedType);
    EXPECT_EQ(raw_->Text("SELECT quote(value) FROM quarantine WHERE key = 'target'"), editedValue);
    const auto quarantined = db_->Quarantined();
    ASSERT_EQ(quarantined.size(), 1u);
    EXPECT_EQ(quarantined[0].key, "target");
    EXPECT_FALSE(quarantined[0].reason.empty());
    EXPECT_GT(quarantined[0].time, 0);

    // The next read gives the default without a new report; other keys are unaffected.
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "target", -2), -2);
    EXPECT_FALSE(db_->HasKey(PrefsStore::Guarded, "target"));
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "other", 0), 7);
    EXPECT_EQ(db_->GetString(PrefsStore::Guarded, "target_s", ""), "owned");

    // A new write is accepted again.
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "target", 5));
    // The quarantined entry does not block its key: the new row verifies and adds no report.
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "target", 0), 5);
    EXPECT_EQ(reports_.size(), 1u);
}

// The edits change one part of a row at a time or replace the row. ValueAsText keeps the number
// 100 and changes only its storage class. RowInserted supplies a MAC of the right length, 32
// bytes, so checking the length alone would accept it. RowOfOtherKeyCopied brings a type, value
// and MAC that belong together, so only the key can give it away.
INSTANTIATE_TEST_SUITE_P(
    Edits, GuardedEditTest,
    ::testing::Values(
        Edit{"RaisedValue", "UPDATE guarded SET value = 999999 WHERE key = 'target'"},
        Edit{"ValueOfOtherKey", "UPDATE guarded SET value = 7 WHERE key = 'target'"},
        Edit{"ValueAsText", "UPDATE guarded SET value = '100' WHERE key = 'target'"},
        Edit{"ValueAsReal", "UPDATE guarded SET value = 100.0 WHERE key = 'target'"},
        Edit{"TypeTagChanged", "UPDATE guarded SET type = 4, value = 1 WHERE key = 'target'"},
        Edit{"UnknownTypeTag", "UPDATE guarded SET type = 9 WHERE key = 'target'"},
        Edit{"MacByteFlipped",
             "UPDATE guarded SET mac = (SELECT x'00' || substr(mac, 2) FROM guarded WHERE key = 'target') "
             "WHERE key = 'target'"},
        Edit{"MacTruncated", "UPDATE guarded SET mac = substr(mac, 1, 16) WHERE key = 'target'"},
        Edit{"MacAsText", "UPDATE guarded SET mac = hex(mac) WHERE key = 'target'"},
        Edit{"RowInserted",
             "DELETE FROM guarded WHERE key = 'target';"
             "INSERT INTO guarded VALUES ('target', 2, 100000, zeroblob(32))"},
        Edit{"RowOfOtherKeyCopied",
             "DELETE FROM guarded WHERE key = 'target';"
             "INSERT INTO guarded SELECT 'target', type, value, mac FROM guarded WHERE key = 'other'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both values are ints, so the type tags still fit after the swap and only the binding of MAC to
// key can expose it. The SQL works from a saved copy because the first UPDATE overwrites the
// coinsYellow row that the second one needs.
TEST_F(GuardedPrefsTest, ValuesSwappedBetweenKeysAreDetected) {
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "coinsYellow", 10));
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "coinsRed", 99999));
    // Swap value and MAC together: each row is intact, just under the other key.
    raw_->Exec(
        "CREATE TEMP TABLE saved AS SELECT * FROM guarded;"
        "UPDATE guarded SET value = (SELECT value FROM saved WHERE key = 'coinsRed'),"
        "  mac = (SELECT mac FROM saved WHERE key = 'coinsRed') WHERE key = 'coinsYellow';"
        "UPDATE guarded SET value = (SELECT value FROM saved WHERE key = 'coinsYellow'),"
        "  mac = (SELECT mac FROM saved WHERE key = 'coinsYellow') WHERE key = 'coinsRed';");
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "coinsYellow", 0), 0);
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "coinsRed", 0), 0);
    // Each key is verified on its own read, so two bad rows give two reports and two quarantine
    // entries.
    EXPECT_EQ(reports_.size(), 2u);
    EXPECT_EQ(db_->Quarantined().size(), 2u);
}

TEST_F(GuardedPrefsTest, SameBitsUnderAnotherTypeAreDetected) {
    // The int 1 and the bool true, or an int and the float with its bit pattern, encode alike: only the
    // type tag, which the MAC covers as well, tells them apart.
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "owned", 1));
    // 0x3F800000 is the bit pattern of the float 1.0, the value the edit below writes with the
    // float tag.
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "speed", 0x3F800000));
    raw_->Exec(
        "UPDATE guarded SET type = 4 WHERE key = 'owned';"
        "UPDATE guarded SET type = 3, value = 1.0 WHERE key = 'speed'");
    // Defaults are chosen against the edits: accepted rows would read as true and 1.0, not as
    // false and 0.
    EXPECT_FALSE(db_->GetBool(PrefsStore::Guarded, "owned", false));
    EXPECT_EQ(db_->GetFloat(PrefsStore::Guarded, "speed", 0.0f), 0.0f);
    EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(GuardedPrefsTest, RowsCopiedFromAnotherInstallationAreDetected) {
    ScratchFolder otherFolder;
    {
        // The inner scope closes the other database before its file is attached below.
        auto other = OpenOrFail(otherFolder.path());
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->SetInt(PrefsStore::Guarded, "coins", 123456));
        ASSERT_TRUE(other->SetString(PrefsStore::Guarded, "PersonagemLiberado07", "true"));
    }
    // The copied rows are complete and unchanged, but their MACs were made with the other folder's
    // secret, so they must fail here.
    raw_->Exec("ATTACH '" + (otherFolder / PrefsDatabase::kFileName).string() +
               "' AS other; INSERT INTO guarded SELECT * FROM other.guarded; DETACH other;");
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "coins", 0), 0);
    // HasKey verifies the row as well: a row that is present but fails its MAC counts as absent
    // and is reported.
    EXPECT_FALSE(db_->HasKey(PrefsStore::Guarded, "PersonagemLiberado07"));
    EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(GuardedPrefsTest, TamperingFoundByHasKeyIsReportedOnce) {
    ASSERT_TRUE(db_->SetString(PrefsStore::Guarded, "key", "4242"));
    raw_->Exec("UPDATE guarded SET value = '1' WHERE key = 'key'");
    // This check finds the edit and quarantines the row, so the GetString after it meets no row
    // and has nothing left to report.
    EXPECT_FALSE(db_->HasKey(PrefsStore::Guarded, "key"));
    EXPECT_EQ(db_->GetString(PrefsStore::Guarded, "key", "none"), "none");
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(GuardedPrefsTest, HandlerMayUseThePreferencesItself) {
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "a", 1));
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "b", 2));
    raw_->Exec("UPDATE guarded SET value = 50 WHERE key = 'a'");
    // The handler goes through the static GuardedPrefs and Prefs calls, which need a current
    // database.
    PrefsDatabase::SetCurrent(db_.get());
    int seenInHandler = 0;
    // Replaces the fixture's handler, so reports_ stays empty in this test. The handler runs
    // during the read of 'a', so the report must come at a point where the database accepts nested
    // reads and writes.
    engine::TamperDetector::SetHandler([&](const std::string&) {
        seenInHandler = engine::GuardedPrefs::GetInt("b", -1);
        engine::Prefs::SetString("lastTamper", "a");
    });
    EXPECT_EQ(engine::GuardedPrefs::GetInt("a", 0), 0);
    // The number tells the outcomes apart: 0 means the handler did not run, -1 that its nested
    // read fell back to the default, and 2 that it worked.
    EXPECT_EQ(seenInHandler, 2);
    EXPECT_EQ(engine::Prefs::GetString("lastTamper"), "a");
    // Clears the current pointer before TearDown and the fixture's destruction, so it does not
    // outlast db_.
    PrefsDatabase::SetCurrent(nullptr);
}

TEST_F(GuardedPrefsTest, QuarantineSurvivesReopening) {
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "coins", 10));
    raw_->Exec("UPDATE guarded SET value = 11 WHERE key = 'coins'");
    EXPECT_EQ(db_->GetInt(PrefsStore::Guarded, "coins", 0), 0);
    // Both connections are closed, so what the reopened store shows must come from disk.
    raw_.reset();
    db_.reset();
    auto reopened = OpenOrFail(folder_.path());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt(PrefsStore::Guarded, "coins", 3), 3);
    ASSERT_EQ(reopened->Quarantined().size(), 1u);
    EXPECT_EQ(reopened->Quarantined()[0].key, "coins");
    // The handler is still installed, so the unchanged count shows that reopening does not report
    // the old entry again.
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(GuardedPrefsTest, PlainStoreTakesHandEditsAndIgnoresMalformedRows) {
    ASSERT_TRUE(db_->SetString(PrefsStore::Plain, "Idioma", "en"));
    ASSERT_TRUE(db_->SetInt(PrefsStore::Plain, "volume", 3));
    raw_->Exec(
        "UPDATE prefs SET value = 'es' WHERE key = 'Idioma'; UPDATE prefs SET type = 9 WHERE key = 'volume'");
    EXPECT_EQ(db_->GetString(PrefsStore::Plain, "Idioma", ""), "es");
    // Type tag 9 makes the row unreadable, so the default 1 comes back instead of the stored 3. In
    // the guarded store the same tag counts as tampering; here it only leads to a log message.
    EXPECT_EQ(db_->GetInt(PrefsStore::Plain, "volume", 1), 1);
    EXPECT_TRUE(log_.Contains("malformed"));
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(db_->Quarantined().empty());
}

TEST_F(GuardedPrefsTest, MacsAreStoredAndTheSecretIsNotInTheDatabase) {
    ASSERT_TRUE(db_->SetInt(PrefsStore::Guarded, "coins", 10));
    EXPECT_EQ(raw_->Text("SELECT length(mac) FROM guarded WHERE key = 'coins'"), "32");
    const std::string secretFile = ReadFileBytes(folder_ / PrefsDatabase::kSecretFileName);
    // Checked before the split below: substr(8) throws on a file shorter than 8 bytes, and an
    // empty remainder would be found in any text. Of the 40 bytes, the last 32 are searched for.
    ASSERT_EQ(secretFile.size(), 40u);
    const std::string key = secretFile.substr(8);
    raw_.reset();
    db_.reset();
    EXPECT_EQ(ReadFileBytes(folder_ / PrefsDatabase::kFileName).find(key), std::string::npos);
    EXPECT_FALSE(log_.Contains(key));
}

}  // namespace
