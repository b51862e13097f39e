// The client's sign-in service: the device key is created once, kept sealed in the guarded store
// (never in the clear), loaded by later runs, and never replaced when what is stored cannot be
// opened.
#include <fstream>
#include <iterator>

#include "WebTestSupport.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using engine::signin::SignInService;
using web_test::ScratchFolder;
using web_test::WebClient;

// Reads in binary so the bytes come back as stored; a file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SignInServiceTest : public ::testing::Test {
protected:
    // Built anew with the fixture for each test. Clients opened on its path within one test share
    // the same files, which is how a later run of the game is imitated.
    ScratchFolder folder_;
};

TEST_F(SignInServiceTest, AuthenticationNeedsActivationAndEndsInTheNextFrame) {
    WebClient client(folder_.path());
    auto& s = client.SignInService();
    std::optional<bool> result;
    s.Authenticate([&](bool ok) { result = ok; });
    // Tests that the optional is still empty, not that it holds false: the callback must not run
    // inside Authenticate itself.
    EXPECT_FALSE(result);
    client.Frames(1);
    // An empty optional does not equal false, so this passes only if the callback ran during the
    // one frame and reported failure.
    EXPECT_EQ(result, false);
    EXPECT_FALSE(s.IsAuthenticated());
    EXPECT_EQ(s.UserId(), "");
    // The refused attempt must not create a key as a side effect.
    EXPECT_FALSE(engine::GuardedPrefs::HasKey(SignInService::kDeviceKeyPref));

    s.Activate();
    result.reset();
    s.Authenticate([&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    client.Frames(1);
    EXPECT_EQ(result, true);
    EXPECT_TRUE(s.IsAuthenticated());
    EXPECT_TRUE(engine::signin::IsUserId(s.UserId()));
    // The user id follows from the public half of the device key, so keeping the key is what keeps
    // the id.
    EXPECT_EQ(s.UserId(), engine::signin::UserIdFor(s.DeviceKey()->Public()));
}

TEST_F(SignInServiceTest, TheKeyIsCreatedOnceAndLoadedByLaterRuns) {
    std::string firstId, seedHex;
    {
        // The inner block destroys this client before the folder is scanned and a second client
        // opens the same database.
        WebClient client(folder_.path());
        ASSERT_TRUE(client.SignIn());
        firstId = client.SignInService().UserId();
        seedHex = client.SignInService().DeviceKey()->SeedHex();
        ASSERT_TRUE(client.SignIn());  // again in the same run: same key
        EXPECT_EQ(client.SignInService().UserId(), firstId);
    }
    // The secret is nowhere in the clear: neither in the database nor its journal.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = ReadAll(entry.path());
        EXPECT_EQ(bytes.find(seedHex), std::string::npos);
        // Hex digits may be written in either case, so the seed is searched for in both.
        std::string upper = seedHex;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(bytes.find(upper), std::string::npos);
    }
    // The mask keeps only the read, write and execute bits, which must come to 0600: the owner
    // reads and writes, group and others get nothing.
    EXPECT_EQ(std::filesystem::status(folder_.path() / SignInService::kWrapKeyFileName).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    WebClient later(folder_.path());
    ASSERT_TRUE(later.SignIn());
    EXPECT_EQ(later.SignInService().UserId(), firstId);
}

TEST_F(SignInServiceTest, AStoredKeyThatCannotBeOpenedIsKeptAndSignInFails) {
    std::string sealed;
    {
        WebClient client(folder_.path());
        ASSERT_TRUE(client.SignIn());
        // GuardedPrefs works on the current database, which the client's destructor clears, so the
        // sealed text is copied before the block ends.
        sealed = engine::GuardedPrefs::GetString(SignInService::kDeviceKeyPref);
    }
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"wrapping key missing", [](const std::filesystem::path& dir) { std::filesystem::remove(dir / SignInService::kWrapKeyFileName); }},
        {"wrapping key replaced",
         [](const std::filesystem::path& dir) {
             std::filesystem::remove(dir / SignInService::kWrapKeyFileName);
             // The replacement has a header line and 32 bytes after it, so this case is about a
             // different key and not about an absent file.
             std::ofstream(dir / SignInService::kWrapKeyFileName, std::ios::binary)
                 << "arena-signin-wrap-v1\n" << std::string(32, 'k');
         }},
        {"wrapping key truncated",
         [](const std::filesystem::path& dir) {
             // Measured against the replacement above, with its 21-byte header line and 32 further
             // bytes, a length of 30 leaves only 9 bytes after the header.
             std::filesystem::resize_file(dir / SignInService::kWrapKeyFileName, 30);
         }},
    };
    // The good wrapping key is put back before each case, so one case's damage does not carry over
    // into the next.
    const std::string wrap = ReadAll(folder_.path() / SignInService::kWrapKeyFileName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder_.path() / SignInService::kWrapKeyFileName);
        std::ofstream(folder_.path() / SignInService::kWrapKeyFileName, std::ios::binary) << wrap;
        // The damage is done before the client exists, as if the file had changed between two
        // runs.
        c.damage(folder_.path());
        WebClient client(folder_.path());
        EXPECT_FALSE(client.SignIn());
        EXPECT_FALSE(client.SignInService().IsAuthenticated());
        EXPECT_TRUE(engine::LogSink::Current().Contains("authentication failed"));
        // The sealed value must be unchanged after the failure; a fresh key written over it would
        // give the player another user id for good.
        EXPECT_EQ(engine::GuardedPrefs::GetString(SignInService::kDeviceKeyPref), sealed);
    }
    {
        std::filesystem::remove(folder_.path() / SignInService::kWrapKeyFileName);
        std::ofstream(folder_.path() / SignInService::kWrapKeyFileName, std::ios::binary) << wrap;
        WebClient client(folder_.path());
        // The reverse situation: the wrapping key is intact and the stored value is the part that
        // cannot be opened. It must also stay as it is.
        ASSERT_TRUE(engine::GuardedPrefs::SetString(SignInService::kDeviceKeyPref, "v1.00.11"));
        EXPECT_FALSE(client.SignIn());
        EXPECT_EQ(engine::GuardedPrefs::GetString(SignInService::kDeviceKeyPref), "v1.00.11");
    }
}

TEST_F(SignInServiceTest, WithoutSavedDataThereIsNoSignIn) {
    engine::LogSink::Current().SetEcho(false);
    engine::Engine engine;
    // The current database is a shared setting, so it is cleared explicitly. Authenticate must
    // then report failure on the next tick instead of leaving the caller waiting.
    engine::PrefsDatabase::SetCurrent(nullptr);
    auto& s = SignInService::Of(engine);
    s.Activate();
    std::optional<bool> result;
    s.Authenticate([&](bool ok) { result = ok; });
    engine.Tick(1.0 / 60.0);
    EXPECT_EQ(result, false);
    EXPECT_TRUE(engine::LogSink::Current().Contains("no preference database"));
}

TEST_F(SignInServiceTest, SigningUsesTheServicesClockAndRefusesWithoutAKey) {
    WebClient client(folder_.path());
    auto& s = client.SignInService();
    engine::signin::Form form = {{"userId", "u"}};
    EXPECT_FALSE(s.Sign(form, "login"));
    // A refused signing leaves the form with just the field it came with.
    EXPECT_EQ(form.size(), 1u);
    ASSERT_TRUE(client.SignIn());
    // A fixed clock makes the timestamp field predictable, and the check below is given the same
    // instant.
    s.SetClock([] { return std::int64_t{1'700'000'000}; });
    ASSERT_TRUE(s.Sign(form, "login"));
    EXPECT_EQ(*engine::signin::FindField(form, "timestamp"), "1700000000");
    EXPECT_EQ(engine::signin::VerifyForm(form, "login", 1'700'000'000, 300).status, engine::signin::FormCheck::kOk);
    s.SignOut();
    EXPECT_FALSE(s.IsAuthenticated());
}

}  // namespace
