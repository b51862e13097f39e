// The loader's version check and the registration scene against an in-process backend: version
// outcomes, the two arrival orders of version and login, registration of a new player with a
// rejected name, failed login, the offline profile and the greeting.
#include "WebTestSupport.hpp"
#include "platform/http/HttpClient.hpp"
#include "platform/http/OpenUrl.hpp"
#include "platform/prefs/Prefs.hpp"
#include "web/DownloadInfos.hpp"
#include "web/LoginGooglePlay.hpp"
#include "web/LoginManager.hpp"
#include "web/RegisterGooglePlay.hpp"

namespace {
using namespace arena;
using web_test::FakeBackend;
using web_test::FakeNotice;
using web_test::FakeWindow;
using web_test::ScratchFolder;
using web_test::WebClient;

// Scripts an in-process backend and lets the loader and the registration components run against it
// until a scene name, a notice or a log line shows the outcome. Each test sets its replies before
// building the scene, since requests go out once the components start. Hold keeps a reply back
// until Release, which is how the tests fix the arrival order of two independent requests.
// ReplyOnce answers are used up before the standing Reply, giving a failure followed by success.
// The literals here are the bodies the tests serve most.
const char* kProfile = R"({"userName":"Kai","clanName":"","userP":1,"clanId":0,"clanColor":0,"userRank":9,"ticket":"7b.aa"})";
const char* kRegistered = R"({"id":1,"code":0,"sucess":2,"msg":"registered"})";
const char* kNameTaken = R"({"id":0,"code":2,"sucess":1,"msg":"name already registered"})";

class LoaderTest : public ::testing::Test {
protected:
    // The log sink is shared by the whole process, so lines from an earlier test would satisfy a
    // Contains check here if they were not cleared.
    void SetUp() override { engine::LogSink::Current().Clear(); }

    /// A loader scene object; it starts in the next frame.
    DownloadInfos* MakeLoader() {
        // A test may call this repeatedly. The previous loader is destroyed first, so that it
        // cannot send requests or write texts into the list of the new one.
        if (loader_) client_.engine.Destroy(&loader_->gameObject());
        shown_.clear();
        auto* obj = client_.engine.CreateObject("Loader");
        engine::Engine::BuildScope scope(client_.engine);
        loader_ = obj->AddComponent<DownloadInfos>();
        loader_->URL = backend_.Url("/version");
        loader_->texts = {"a", "b", "c"};
        loader_->speed = 0.2f;
        loader_->currentVersion = 3;
        loader_->window = &window_;
        loader_->retryDelay = 0.05f;
        loader_->downloadInfoFeedback = {{"Update now", "d0"}, {"Atualize", "d1"}, {"Actualiza", "d2"}};
        // Text changes are recorded from here on, so shown_ holds the history in order and not
        // just the latest text.
        loader_->downloadInfo.Bind([this](const std::string& t) { shown_.push_back(t); });
        return loader_;
    }
    // The opener installed by a test captures that test's local variables, so it must be removed
    // before they could be used again after the test has ended.
    void TearDown() override { engine::SetUrlOpener({}); }

    // The folder comes before the client because the client's initializer reads its path. Members
    // are destroyed in reverse order, so the client is gone before the folder and the backend it
    // uses.
    ScratchFolder folder_;
    FakeBackend backend_;
    WebClient client_{folder_.path()};
    FakeWindow window_;
    DownloadInfos* loader_ = nullptr;
    std::vector<std::string> shown_;
};

// With a speed of 0.2, each 0.2 s tick brings the next text, and the fourth tick wraps from "c"
// back to "a". The list begins with an empty text, recorded ahead of the cycle.
TEST_F(LoaderTest, LoadingTextsCycleUntilTheVersionArrives) {
    // The reply is held so that the version cannot end the cycling before the four ticks are done.
    backend_.Hold("/version");
    backend_.Reply("/version", "3");
    MakeLoader();
    for (int i = 0; i < 4; ++i) client_.engine.Tick(0.2);
    EXPECT_EQ(shown_, (std::vector<std::string>{"", "a", "b", "c", "a"}));
    backend_.Release("/version");
    ASSERT_TRUE(client_.RunUntil([&] { return client_.ActiveScene() == "Cadastro"; }));
}

// The build is version 3 and the backend answers 4, with a line break the loader has to tolerate.
// The saved number picks the title by index: 1 gives the second entry. A missing number, and 7 or
// -1, which lie outside the three entries, fall back to the first.
TEST_F(LoaderTest, AnOutdatedBuildShowsTheTitleOfTheChosenLanguage) {
    struct Case {
        std::optional<int> idioma;
        std::string expected;
    };
    const Case cases[] = {{std::nullopt, "Update now"}, {1, "Atualize"}, {2, "Actualiza"}, {7, "Update now"}, {-1, "Update now"}};
    backend_.Reply("/version", "4\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.idioma)
            engine::Prefs::SetInt("Idioma", *c.idioma);
        else
            engine::Prefs::DeleteKey("Idioma");
        // The backend keeps counting across the cases, so each one compares against the count at
        // its own start.
        const size_t before = backend_.Requests().size();
        MakeLoader();
        ASSERT_TRUE(client_.RunUntil([&] { return loader_->downloadInfo.Text() == c.expected; }));
        client_.Frames(30);  // the loader stays: no scene change, no further request, no more cycling
        EXPECT_EQ(loader_->downloadInfo.Text(), c.expected);
        EXPECT_EQ(backend_.Requests().size(), before + 1);
        EXPECT_EQ(client_.ActiveScene(), "");
    }
}

// A reply that is an address opens the window instead of showing a text. The address is stored
// without its trailing line break, and the browser is asked for it once the player calls
// OpenGameURL.
TEST_F(LoaderTest, AnAddressReplyOffersTheAddress) {
    backend_.Reply("/version", "https://store.example.com/arena\n");
    MakeLoader();
    ASSERT_TRUE(client_.RunUntil([&] { return window_.opened == 1; }));
    EXPECT_EQ(loader_->targetUrl, "https://store.example.com/arena");
    EXPECT_EQ(loader_->downloadInfo.Text(), "");
    std::vector<std::string> opened;
    engine::SetUrlOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    loader_->OpenGameURL();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example.com/arena"});
    // An address that is not http(s) is never handed to the browser.
    loader_->targetUrl = "file:///etc/passwd.com";
    loader_->OpenGameURL();
    EXPECT_EQ(opened.size(), 1u);
}

// Both an error status and a body that cannot be read as a version lead to another try after
// retryDelay. Two failures and one success make exactly three requests.
TEST_F(LoaderTest, FailedRequestsAreRetriedAfterAPause) {
    backend_.ReplyOnce("/version", "", 503);
    backend_.ReplyOnce("/version", "not a version");
    backend_.Reply("/version", "3");
    MakeLoader();
    ASSERT_TRUE(client_.RunUntil([&] { return client_.ActiveScene() == "Cadastro"; }));
    EXPECT_EQ(backend_.RequestsTo("/version").size(), 3u);
    EXPECT_TRUE(engine::LogSink::Current().Contains("Try Again"));
}

// An empty body with a success status is treated differently from a failed request: there is no
// retry, no scene change and no more cycling.
TEST_F(LoaderTest, AnEmptyReplyEndsTheCheck) {
    backend_.Reply("/version", "");
    MakeLoader();
    // Pending is also zero before the loader has sent anything, so the request count must be
    // checked along with it.
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.Requests().size() == 1 && client_.engine.Get<engine::HttpClient>()->Pending() == 0; }));
    client_.Frames(60);
    EXPECT_EQ(backend_.Requests().size(), 1u);
    EXPECT_EQ(client_.ActiveScene(), "");
    const size_t cycled = shown_.size();
    // This second holds five ticks of 0.2 s, enough for about five more texts if the cycle were
    // still running.
    client_.engine.TickFor(1.0, 0.2);
    EXPECT_EQ(shown_.size(), cycled);
}

/// The registration scene with its three components.
class RegistrationTest : public ::testing::Test {
protected:
    // The defaults describe the good case: a matching version and a known player. A test overrides
    // them by calling Reply for the same path before Build.
    void SetUp() override {
        engine::LogSink::Current().Clear();
        backend_.Reply("/version/number", "1");
        backend_.Reply("/account/login", kProfile);
    }

    /// Builds the scene; its components start in the next frame.
    void Build() {
        // The components refer to each other, so all of them are created first and wired
        // afterwards, inside one build scope and before their first frame.
        auto* obj = client_.engine.CreateObject("Login");
        engine::Engine::BuildScope scope(client_.engine);
        auto* php = obj->AddComponent<PHPInterpreter>();
        manager_ = obj->AddComponent<LoginManager>();
        google_ = obj->AddComponent<LoginGooglePlay>();
        register_ = obj->AddComponent<RegisterGooglePlay>();
        manager_->gameURL = backend_.Url("/version/number");
        manager_->_notice = &notice_;
        manager_->_googlePlay = google_;
        google_->_php = php;
        google_->_register = register_;
        // The empty userId is a slot to be filled when the request is made. The tests check that
        // the backend receives the id of the sign-in service there.
        google_->form = PHPForm({{"userId", ""}, {"gameId", "1"}});
        google_->url = backend_.Url("/account/login");
        register_->_php = php;
        register_->_notice = &notice_;
        register_->_googlePlay = google_;
        // The limits are 12 characters at most and 3 at least: "Kai" passes, while "ab" with 2 and
        // "a name far too long" with 19 are refused.
        register_->inputSettings = CustomInputSettings(12, 3);
        register_->form = PHPForm({{"userName", ""}, {"userId", ""}, {"gameId", "1"}});
        register_->url = backend_.Url("/account/register");
    }
    bool AtMenus() { return client_.RunUntil([&] { return client_.ActiveScene() == "Game"; }); }

    ScratchFolder folder_;
    FakeBackend backend_;
    WebClient client_{folder_.path()};
    FakeNotice notice_;
    LoginManager* manager_ = nullptr;
    LoginGooglePlay* google_ = nullptr;
    RegisterGooglePlay* register_ = nullptr;
};

// The menus need both the version and the login. With the login held, the manager reaches its
// waiting state and the scene name stays empty until Release supplies the second half.
TEST_F(RegistrationTest, VersionFirstWaitsForTheLoginThenOpensTheMenus) {
    backend_.Hold("/account/login");
    Build();
    client_.Frames(1);
    EXPECT_EQ(manager_->feedback_text.Text(), "Downloading game data, please wait..");
    ASSERT_TRUE(client_.RunUntil([&] { return manager_->isWaitingForGooglePlay.Get(); }));
    EXPECT_EQ(manager_->feedback_text.Text(), "Initializing Google Play, Please wait..");
    EXPECT_EQ(client_.ActiveScene(), "");
    backend_.Release("/account/login");
    ASSERT_TRUE(AtMenus());

    const auto login = backend_.RequestsTo("/account/login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].Field("userId"), client_.SignInService().UserId());
    EXPECT_EQ(login[0].Field("gameId"), "1");
    // The signature is checked against the operation name and the current time, so a request
    // signed for another purpose would not pass.
    EXPECT_TRUE(login[0].SignedFor("login", web_test::Now()));
    EXPECT_EQ(client_.social->Name(), "Kai");
    EXPECT_EQ(client_.social->UserId(), client_.SignInService().UserId());
    EXPECT_EQ(client_.social->Info()->UserRanking(), 9);
    EXPECT_EQ(client_.social->SessionTicket(), "7b.aa");
}

// This is the opposite order: the profile is stored first, and ten frames with the version still
// held show that a login alone does not open the menus.
TEST_F(RegistrationTest, LoginFirstOpensTheMenusWithTheVersion) {
    backend_.Hold("/version/number");
    Build();
    ASSERT_TRUE(client_.RunUntil([&] { return manager_->isUserDataFetched.Get(); }));
    client_.Frames(10);
    EXPECT_EQ(client_.ActiveScene(), "");
    backend_.Release("/version/number");
    ASSERT_TRUE(AtMenus());
}

TEST_F(RegistrationTest, AnOutdatedBuildStopsTheFlowBehindABlockingNotice) {
    backend_.Reply("/version/number", "2");
    Build();
    // Waiting for the login as well matters, because otherwise the scene could be staying closed
    // just for lack of a profile.
    ASSERT_TRUE(client_.RunUntil([&] { return manager_->IsOutdated() && manager_->isUserDataFetched.Get(); }));
    client_.Frames(30);
    EXPECT_EQ(client_.ActiveScene(), "");
    EXPECT_EQ(notice_.title, "Attention");
    EXPECT_EQ(notice_.text, "A new version of the game is available on the play store, update to continue...");
    EXPECT_TRUE(notice_.isOpen);
    // With neither a close nor a confirm action, the player has no way past the notice.
    EXPECT_FALSE(notice_.HasClose());
    EXPECT_FALSE(notice_.HasConfirm());
    EXPECT_TRUE(engine::LogSink::Current().Contains("2"));
}

// The first login answer counts as no account, which leads to the nickname prompt. The taken name
// leads to an error whose confirm button returns to the prompt. The second name is accepted, and a
// new login then gets the profile set up by the fixture.
TEST_F(RegistrationTest, ANewPlayerRegistersARetriedNameAndLogsIn) {
    backend_.ReplyOnce("/account/login", R"({"userName":"x","clanName":null})");  // "null" anywhere: no account
    backend_.ReplyOnce("/account/register", kNameTaken);
    backend_.Reply("/account/register", kRegistered);
    Build();
    ASSERT_TRUE(client_.RunUntil([&] { return notice_.title == "Register"; }));
    EXPECT_TRUE(notice_.inputMode);
    EXPECT_EQ(notice_.text, "Choose Google Play nickname");
    EXPECT_FALSE(notice_.HasClose());
    // Refused input leaves the prompt open and sends nothing, which is why just two register
    // requests are counted at the end.
    EXPECT_FALSE(notice_.Enter("ab"));  // too short to confirm
    EXPECT_FALSE(notice_.Enter("a name far too long"));
    ASSERT_TRUE(notice_.Enter("Kai"));

    ASSERT_TRUE(client_.RunUntil([&] { return notice_.title == "Error"; }));
    EXPECT_EQ(notice_.text, "Name in use, try another");
    EXPECT_FALSE(notice_.HasClose());
    ASSERT_TRUE(notice_.PressConfirm());
    EXPECT_EQ(notice_.title, "Register");
    EXPECT_TRUE(notice_.inputMode);
    ASSERT_TRUE(notice_.Enter("Kai2"));
    ASSERT_TRUE(AtMenus());

    EXPECT_EQ(notice_.shown.back(), "Sucess|Sucess, start loggin, please wait..");
    const auto sent = backend_.RequestsTo("/account/register");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Field("userName"), "Kai");
    EXPECT_EQ(sent[1].Field("userName"), "Kai2");
    for (const auto& r : sent) {
        EXPECT_EQ(r.Field("userId"), client_.SignInService().UserId());
        EXPECT_TRUE(r.SignedFor("register", web_test::Now()));
    }
    EXPECT_EQ(backend_.RequestsTo("/account/login").size(), 2u);
    // The player typed "Kai2", but the profile name comes from the login reply, and the fixture's
    // reply says "Kai".
    EXPECT_EQ(client_.social->Name(), "Kai");
}

// A failed request is not taken for a missing account, so no profile is stored and the menus stay
// closed. The version did arrive, which is why the feedback text has moved on to the sign-in
// message.
TEST_F(RegistrationTest, ALoginWithoutReplyFailsQuietly) {
    backend_.Reply("/account/login", "", 503);
    Build();
    ASSERT_TRUE(client_.RunUntil([&] { return engine::LogSink::Current().Contains("OnGooglePlayFail"); }));
    client_.Frames(20);
    EXPECT_EQ(client_.ActiveScene(), "");
    EXPECT_EQ(client_.social->Info(), nullptr);
    EXPECT_EQ(manager_->feedback_text.Text(), "Initializing Google Play, Please wait..");
}

// This body is neither empty nor does it contain "null", so it passes for an account until it has
// to be read as a profile. That failure ends in the same log line as a missing reply.
TEST_F(RegistrationTest, AReplyThatIsNoProfileFailsTheLogin) {
    backend_.Reply("/account/login", "<html>proxy error</html>");
    Build();
    ASSERT_TRUE(client_.RunUntil([&] { return engine::LogSink::Current().Contains("OnGooglePlayFail"); }));
    EXPECT_EQ(client_.social->Info(), nullptr);
}

// The version half is already done when the waiting state is reached, so the local profile
// supplies what is missing and the menus open without a login. It carries a ranking of -5 and an
// empty session ticket, as no backend has issued one.
TEST_F(RegistrationTest, TheOfflineProfileOpensTheMenus) {
    backend_.Reply("/account/login", "", 503);
    Build();
    ASSERT_TRUE(client_.RunUntil([&] { return manager_->isWaitingForGooglePlay.Get(); }));
    manager_->RegisterOfflineUser("Solo");
    ASSERT_TRUE(AtMenus());
    EXPECT_EQ(engine::Prefs::GetString("userName"), "Solo");
    EXPECT_EQ(client_.social->Name(), "Solo");
    EXPECT_EQ(client_.social->Info()->UserRanking(), -5);
    EXPECT_EQ(client_.social->SessionTicket(), "");
}

// The version is held so that the usual path cannot open the menus, which leaves the confirm
// button as the cause. The opening bracket becomes "&lt;" while the closing one stays, enough to
// stop the name from being read as a text tag.
TEST_F(RegistrationTest, TheGreetingEscapesTheNameAndConfirmingOpensTheMenus) {
    backend_.Hold("/version/number");
    Build();
    client_.Frames(1);
    manager_->ConfigureLoginScreen("<b>Kai");
    EXPECT_EQ(notice_.title, "Sucess");
    EXPECT_EQ(notice_.text, "Lets play &lt;b>Kai!");
    EXPECT_FALSE(notice_.HasClose());
    ASSERT_TRUE(notice_.PressConfirm());
    ASSERT_TRUE(AtMenus());
    // The release comes after the menus have opened, which shows that confirming did not wait for
    // the version.
    backend_.Release("/version/number");
}

}  // namespace
