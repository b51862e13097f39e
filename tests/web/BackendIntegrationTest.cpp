// The account flows against the real arena-backend program, with the authored web.json: the
// loader's version outcomes, first sign-in with registration and a taken name, login of a known
// player, nickname change with a fresh session ticket, score uploads read back in the three
// periods, and a backend that stops answering. Skipped when the program was not built.
#include "BackendRunner.hpp"
#include "WebTestSupport.hpp"
#include "catalogue/Character.hpp"
#include "platform/http/HttpClient.hpp"
#include "platform/signin/SessionTicket.hpp"
#include "web/CharacterRanking.hpp"
#include "web/DownloadInfos.hpp"
#include "web/GlobalRanking.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/GlobalRankingSlot.hpp"
#include "web/LoginGooglePlay.hpp"
#include "web/LoginManager.hpp"
#include "web/NicknameHandler.hpp"
#include "web/RegisterGooglePlay.hpp"
#include "web/WebConfig.hpp"

namespace {
using namespace arena;
using web_test::BackendRunner;
using web_test::FakeNotice;
using web_test::FakeWindow;
using web_test::ScratchFolder;
using web_test::WebClient;

// Wednesday 2024-05-29 12:00 UTC and earlier moments of its day, week and month.
constexpr std::int64_t kToday = 1716984000;
// Two hours before kToday, so a score from this moment counts for the day, the week and the month.
constexpr std::int64_t kEarlierToday = 1716976800;   // 2024-05-29 10:00
// Two days before kToday but in the same week: it counts for the week and the month, not for the
// day.
constexpr std::int64_t kMondayThisWeek = 1716804000; // 2024-05-27 10:00
// Same month but weeks earlier, so it counts for the month alone.
constexpr std::int64_t kEarlyThisMonth = 1714651200; // 2024-05-02 12:00

/// One player's device: its saved data, its client and its notice window.
struct Device {
    // Declared before the client, so it is destroyed after it; it also stays in place when Run
    // replaces the client, which is what lets a later run find the earlier data.
    ScratchFolder folder;
    std::unique_ptr<WebClient> client;
    FakeNotice notice;
};

// Each test gets its own backend over its own scratch folder, so accounts, scores and published
// versions do not carry over. The usual order is Publish, then Run for a device, then SignInAs or
// BuildRegistration, since those two use the client that Run creates.
class BackendIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the tests may rely on
        // backend_ being set.
        if (web_test::BackendBinary().empty()) GTEST_SKIP() << "arena-backend is not built";
        backend_ = std::make_unique<BackendRunner>(backendFolder_.path().string());
        ASSERT_TRUE(backend_->Running()) << "arena-backend did not start";
        SetTime(kToday);
        config_ = WebConfig::Load(std::string(ARENA_SOURCE_DIR) + "/data/web.json");
        // The authored paths and forms are kept and only the address is replaced, which needs the
        // backend to be up already.
        config_.baseAddress = backend_->Base();
        config_.http.requestTimeoutMs = 5000;
    }

    // Moves the test's clock and the backend's together. Tickets are checked against now_, and the
    // sign-in clock of each device reads it too, so changing just one side would let them disagree
    // about the time.
    void SetTime(std::int64_t t) {
        now_ = t;
        backend_->SetTime(t);
    }
    void Publish(const std::vector<std::string>& args) { ASSERT_EQ(backend_->Admin(args), 0); }

    /// Starts (or restarts) the client of a device: a new run over the same saved data.
    WebClient& Run(Device& d) {
        // The old client has to be gone before the new one opens the same folder. Assigning
        // without the reset would construct the second client while the first was still alive.
        d.client.reset();
        d.client = std::make_unique<WebClient>(d.folder.path());
        InstallWebServices(d.client->engine, config_);
        // The clock reads now_ at each call instead of keeping a value, so a later SetTime also
        // reaches clients that are already running.
        d.client->SignInService().SetClock([this] { return now_; });
        // Clears what the previous run showed, so an empty notice.shown afterwards means that this
        // run showed nothing. The object is assigned in place, so its address stays the same.
        d.notice = FakeNotice();
        return *d.client;
    }

    /// The registration scene as its builder authors it from web.json.
    LoginManager* BuildRegistration(Device& d) {
        WebClient& c = *d.client;
        c.MakeCurrent();
        auto* obj = c.engine.CreateObject("Login");
        // The scope lasts until the function returns, so it covers the wiring below as well as the
        // adding of the components.
        engine::Engine::BuildScope scope(c.engine);
        auto* php = obj->AddComponent<PHPInterpreter>();
        auto* manager = obj->AddComponent<LoginManager>();
        auto* google = obj->AddComponent<LoginGooglePlay>();
        auto* reg = obj->AddComponent<RegisterGooglePlay>();
        manager->gameURL = config_.Url(config_.loginVersionPath);
        manager->_notice = &d.notice;
        manager->_googlePlay = google;
        google->_php = php;
        google->_register = reg;
        google->form = config_.Request("login").form;
        google->url = config_.RequestUrl("login");
        google->signOperation = config_.Request("login").operation;
        reg->_php = php;
        reg->_notice = &d.notice;
        reg->inputSettings = config_.nicknameLimits;
        reg->form = config_.Request("register").form;
        reg->url = config_.RequestUrl("register");
        reg->signOperation = config_.Request("register").operation;
        // The social service gets the same login address and form as the login component, so both
        // talk to the same endpoint.
        c.social->loginUrl = config_.RequestUrl("login");
        c.social->loginForm = config_.Request("login").form;
        return manager;
    }

    /// Signs a device in through the registration scene, registering `name` when asked.
    void SignInAs(Device& d, const std::string& name) {
        // Works for new and known players alike: it waits for whichever comes first, the nickname
        // prompt or the menus, and types the name only at the prompt. For a known player, `name`
        // is just the name expected at the end.
        BuildRegistration(d);
        WebClient& c = *d.client;
        // Waiting for the prompt alone would run out of time for a known player, who goes to the
        // Game scene without being asked.
        ASSERT_TRUE(c.RunUntil([&] { return d.notice.title == "Register" || c.ActiveScene() == "Game"; }));
        if (c.ActiveScene() != "Game") {
            ASSERT_TRUE(d.notice.Enter(name));
            ASSERT_TRUE(c.RunUntil([&] { return c.ActiveScene() == "Game"; }));
        }
        ASSERT_EQ(c.social->Name(), name);
    }

    /// The ticket the device holds, checked with the backend's key at the backend's time.
    engine::signin::TicketResult Ticket(Device& d) {
        // The public key is asked of the running backend, so this helper needs it up. The check
        // uses now_, which is also the backend's time.
        const auto key = engine::signin::PublicKey::FromHex(backend_->PublicKey());
        EXPECT_TRUE(key);
        return engine::signin::VerifyTicket(d.client->social->SessionTicket(), *key, now_);
    }

    ScratchFolder backendFolder_;
    std::unique_ptr<BackendRunner> backend_;
    WebConfig config_;
    std::int64_t now_ = kToday;
};

// One client goes through four states of the backend in turn: nothing published, a matching
// version, a redirect, and a newer version than the loader's own. Each step builds on what the
// previous one left published.
TEST_F(BackendIntegrationTest, TheLoaderFollowsWhatIsPublished) {
    Device d;
    WebClient& c = Run(d);
    FakeWindow window;
    auto makeLoader = [&] {
        auto* loader = c.engine.CreateObject("Loader")->AddComponent<DownloadInfos>();
        loader->URL = config_.Url(config_.loaderVersionPath);
        loader->texts = config_.loadingTexts;
        loader->speed = config_.textSpeed;
        // A short delay between attempts, so the wait for a published version ends soon after
        // Publish.
        loader->retryDelay = 0.05f;
        // The number held against the published one: version 1 lets the loader through, version 2
        // makes it outdated.
        loader->currentVersion = 1;
        loader->downloadInfoFeedback = config_.outdatedFeedback;
        loader->window = &window;
        return loader;
    };
    // Nothing published yet: the loader keeps asking.
    engine::LogSink::Current().Clear();
    auto* loader = makeLoader();
    ASSERT_TRUE(c.RunUntil([&] { return engine::LogSink::Current().Contains("Try Again"); }));
    // Published while the same loader is still retrying, so reaching the scene shows that a retry
    // picks the version up without a new loader.
    Publish({"version", "publish", "1"});
    ASSERT_TRUE(c.RunUntil([&] { return c.ActiveScene() == "Cadastro"; }));

    Publish({"version", "redirect", "https://store.example.com/arena"});
    // Version 1 is still published and still matches, yet the redirect is what gets followed. That
    // is why it is cleared before the outdated case below.
    loader = makeLoader();
    ASSERT_TRUE(c.RunUntil([&] { return window.opened == 1; }));
    EXPECT_EQ(loader->targetUrl, "https://store.example.com/arena");

    Publish({"version", "clear-redirect"});
    Publish({"version", "publish", "2"});
    // The redirected loader is removed first, so the outdated text can only come from the new one.
    c.engine.Destroy(&loader->gameObject());
    loader = makeLoader();
    ASSERT_TRUE(c.RunUntil([&] { return loader->downloadInfo.Text() == config_.outdatedFeedback[0].titulo; }));
    EXPECT_EQ(c.ActiveScene(), "Cadastro");  // no new scene
}

TEST_F(BackendIntegrationTest, PlayersRegisterLogInAndRename) {
    Publish({"version", "publish", "1"});
    Device kai, zed;

    // First sign-in: no account, so the nickname prompt; then the menus.
    Run(kai);
    SignInAs(kai, "Kai");
    // The fake notice records each message as its title and text joined by a bar.
    EXPECT_EQ(kai.notice.shown.front(), "Register|Choose Google Play nickname");
    auto ticket = Ticket(kai);
    EXPECT_EQ(ticket.status, engine::signin::TicketCheck::kOk) << engine::signin::Describe(ticket.status);
    EXPECT_EQ(ticket.ticket.name, "Kai");
    EXPECT_EQ(ticket.ticket.userId, kai.client->SignInService().UserId());
    EXPECT_EQ(kai.client->social->UserId(), kai.client->SignInService().UserId());

    // Another device asks for the same name in other letter case: taken.
    Run(zed);
    // SignInAs would not do here: it expects the Game scene right after the name is entered, and
    // this name is refused first.
    BuildRegistration(zed);
    ASSERT_TRUE(zed.client->RunUntil([&] { return zed.notice.title == "Register"; }));
    ASSERT_TRUE(zed.notice.Enter("KAI"));
    ASSERT_TRUE(zed.client->RunUntil([&] { return zed.notice.title == "Error"; }));
    EXPECT_EQ(zed.notice.text, "Name in use, try another");
    ASSERT_TRUE(zed.notice.PressConfirm());
    // No wait is needed in between: confirming the error brings the nickname prompt back at once,
    // ready for another name.
    ASSERT_TRUE(zed.notice.Enter("Zed"));
    ASSERT_TRUE(zed.client->RunUntil([&] { return zed.client->ActiveScene() == "Game"; }));
    EXPECT_EQ(zed.client->social->Name(), "Zed");

    // A later run of the first device logs straight in with the same key.
    const std::string kaiId = kai.client->SignInService().UserId();
    // The id was copied beforehand because Run destroys the client that held it. The saved data in
    // the folder is what makes the new run the same player.
    Run(kai);
    SignInAs(kai, "Kai");
    // Run replaced the notice, so this shows that no nickname prompt came up during the second
    // login.
    EXPECT_TRUE(kai.notice.shown.empty());
    EXPECT_EQ(kai.client->SignInService().UserId(), kaiId);

    // Renaming: the profile changes at once and a fresh ticket carries the new name.
    auto rename = [this](Device& d) {
        // Needs a device that is already signed in. The caller gets the handler back and starts
        // the change itself, so the prompt opens only at RequestChangeNickname.
        WebClient& c = *d.client;
        c.MakeCurrent();
        auto* obj = c.engine.CreateObject("Nickname");
        auto* handler = obj->AddComponent<NicknameHandler>();
        handler->_noticeWindow = &d.notice;
        handler->_php = obj->AddComponent<PHPInterpreter>();
        handler->form = config_.Request("nickname").form;
        handler->url = config_.RequestUrl("nickname");
        handler->signOperation = config_.Request("nickname").operation;
        handler->inputSettings = config_.nicknameLimits;
        return handler;
    };
    rename(kai)->RequestChangeNickname();
    ASSERT_TRUE(kai.notice.Enter("Kael"));
    ASSERT_TRUE(kai.client->RunUntil([&] { return kai.notice.title == "sucess"; }));
    EXPECT_EQ(kai.client->social->Name(), "Kael");
    // The profile name is already new when the success notice shows, but the ticket may follow
    // later, so it gets a wait of its own. Each poll verifies the ticket again.
    ASSERT_TRUE(kai.client->RunUntil([&] { return Ticket(kai).ticket.name == "Kael"; }));

    rename(zed)->RequestChangeNickname();
    // Differs from the first player's new name only in letter case, so renaming follows the same
    // rule as registering. A refused change leaves the old name in the profile.
    ASSERT_TRUE(zed.notice.Enter("kael"));
    ASSERT_TRUE(zed.client->RunUntil([&] { return zed.notice.title == "error"; }));
    EXPECT_EQ(zed.notice.text, "Name already registred! Try another one");
    EXPECT_EQ(zed.client->social->Name(), "Zed");
}

TEST_F(BackendIntegrationTest, UploadedScoresFillTheThreePeriods) {
    Publish({"version", "publish", "1"});
    // Set before the sign-ins because the uploads start at this moment; from here the clock only
    // moves forward.
    SetTime(kEarlyThisMonth);
    Device kai, zed;
    Run(kai);
    SignInAs(kai, "Kai");
    Run(zed);
    SignInAs(zed, "Zed");

    Character hero, rival;
    hero.id = "hero01";
    rival.id = "hero02";
    auto upload = [this](Device& d, const Character& character, int score, std::int64_t when) {
        SetTime(when);
        WebClient& c = *d.client;
        c.MakeCurrent();
        auto* obj = c.engine.CreateObject("Arena");
        auto* insert = obj->AddComponent<GlobalRankingInsert>();
        insert->_php = obj->AddComponent<PHPInterpreter>();
        insert->form = config_.Request("scoreUpload").form;
        insert->url = config_.RequestUrl("scoreUpload");
        insert->signOperation = config_.Request("scoreUpload").operation;
        insert->factor = 1;
        // With a factor of 1, each call adds one point, so the loop ends at exactly `score`.
        for (int i = 0; i < score; ++i) insert->Increase();
        // The receipt is made out for this user and this score, so it has to be requested after
        // the score is known and before SaveScore.
        insert->SetReceipt(backend_->Receipt(c.SignInService().UserId(), score));
        insert->SaveScore(character);
        // Lets the upload finish before the next call moves the clock, so the score is stored at
        // its intended time. When nothing is sent, the wait ends at once.
        ASSERT_TRUE(c.RunUntil([&] { return c.engine.Get<engine::HttpClient>()->Pending() == 0; }));
    };
    upload(kai, hero, 5, kEarlyThisMonth);
    upload(zed, rival, 3, kMondayThisWeek);
    upload(kai, hero, 2, kEarlierToday);
    upload(kai, hero, 1, kEarlierToday);  // below 2: not uploaded
    SetTime(kToday);

    WebClient& c = *kai.client;
    c.MakeCurrent();
    auto* obj = c.engine.CreateObject("Rankings");
    auto* php = obj->AddComponent<PHPInterpreter>();
    FakeWindow window;
    auto wire = [&](BaseGlobalRanking& r) {
        r._interpreter = php;
        r.Form = config_.Request("rankingList").form;
        r.Url = config_.RequestUrl("rankingList");
        // Three rows for at most two ranked players, so at least one row has to stay blank in each
        // list.
        for (int i = 0; i < 3; ++i) r._ui.slotData.push_back(c.engine.CreateObject("row")->AddComponent<GlobalRankingSlot>());
        r._ui.buttonData.resize(3);
    };
    // Flattens each row to place, name and score joined by bars; a row without a player reads
    // "||".
    auto rows = [](const BaseGlobalRanking& r) {
        std::vector<std::string> out;
        for (auto* s : r._ui.slotData) out.push_back(s->indexText.Text() + "|" + s->userName.Text() + "|" + s->userScore.Text());
        return out;
    };
    auto* global = obj->AddComponent<GlobalRanking>();
    wire(*global);
    global->window = &window;
    auto* perCharacter = obj->AddComponent<CharacterRanking>();
    wire(*perCharacter);
    // The per-character list is asked for hero alone, so Zed's points with rival must not appear
    // in it.
    perCharacter->selectedCharacter = [&] { return &hero; };

    struct Case {
        int period;
        std::vector<std::string> global, hero;
    };
    // Points add up within a period. For the month Kai has 5 + 2 = 7 and Zed 3. For the week the 5
    // drops out, which leaves Kai 2 behind Zed's 3. Today only Kai's 2 remains. Had the single
    // point been stored, Kai would show 3 and 8 instead of 2 and 7.
    const Case cases[] = {
        {0, {"1|Kai|2", "||", "||"}, {"1|Kai|2", "||", "||"}},
        {1, {"1|Zed|3", "2|Kai|2", "||"}, {"1|Kai|2", "||", "||"}},
        {2, {"1|Kai|7", "2|Zed|3", "||"}, {"1|Kai|7", "||", "||"}},
    };
    global->Open();
    perCharacter->Open();
    for (const Case& k : cases) {
        SCOPED_TRACE(BaseGlobalRanking::kRankTypes[k.period]);
        global->SelectRankType(k.period);
        perCharacter->SelectRankType(k.period);
        // Both lists have sent their requests by now, so an empty queue means that both replies
        // have arrived.
        ASSERT_TRUE(c.RunUntil([&] { return c.engine.Get<engine::HttpClient>()->Pending() == 0; }));
        EXPECT_EQ(rows(*global), k.global);
        EXPECT_EQ(rows(*perCharacter), k.hero);
    }
}

// The account is made while the backend still answers, so the second run has a saved key and fails
// only because the server is gone. Login, rankings and renaming are then each tried without a
// server.
TEST_F(BackendIntegrationTest, AnUnreachableBackendGivesTheEmptyReplyPaths) {
    Publish({"version", "publish", "1"});
    Device kai;
    Run(kai);
    SignInAs(kai, "Kai");
    backend_->Stop();
    // Has to come before Run, which hands the settings to the new client.
    config_.http.connectTimeoutMs = 500;

    Run(kai);
    WebClient& c = *kai.client;
    // The first run wrote to the same log, so it is emptied to make the failure below belong to
    // this run.
    engine::LogSink::Current().Clear();
    LoginManager* manager = BuildRegistration(kai);
    ASSERT_TRUE(c.RunUntil([&] { return engine::LogSink::Current().Contains("OnGooglePlayFail"); }));
    // The login failure can be logged while another request is still open, so the texts are
    // checked only once nothing is pending.
    ASSERT_TRUE(c.RunUntil([&] { return c.engine.Get<engine::HttpClient>()->Pending() == 0; }));
    EXPECT_EQ(manager->feedback_text.Text(), "Downloading game data, please wait..");
    // No scene was loaded in this run: neither the menus nor the registration scene.
    EXPECT_EQ(c.ActiveScene(), "");
    EXPECT_TRUE(kai.notice.shown.empty());

    // Rankings: no rows, selectors stay disabled.
    auto* obj = c.engine.CreateObject("Rankings");
    auto* global = obj->AddComponent<GlobalRanking>();
    global->_interpreter = obj->AddComponent<PHPInterpreter>();
    global->Form = config_.Request("rankingList").form;
    global->Url = config_.RequestUrl("rankingList");
    global->_ui.buttonData.resize(3);
    global->Open();
    ASSERT_TRUE(c.RunUntil([&] { return engine::LogSink::Current().Contains("Result null"); }));
    // The selector must not become usable after a null result.
    EXPECT_FALSE(global->_ui.buttonData[0].Get());

    // Nickname: the key still signs in locally, the change gives the generic error.
    ASSERT_TRUE(c.SignIn());
    auto* handler = obj->AddComponent<NicknameHandler>();
    handler->_noticeWindow = &kai.notice;
    handler->_php = global->_interpreter;
    handler->form = config_.Request("nickname").form;
    handler->url = config_.RequestUrl("nickname");
    handler->signOperation = config_.Request("nickname").operation;
    handler->inputSettings = config_.nicknameLimits;
    handler->RequestChangeNickname();
    ASSERT_TRUE(kai.notice.Enter("Kael"));
    ASSERT_TRUE(c.RunUntil([&] { return kai.notice.title == "error"; }));
    // This text differs from the one for a taken name, so a server that does not answer is not
    // reported as a name clash.
    EXPECT_EQ(kai.notice.text, "Error, try again later!");
}

}  // namespace
