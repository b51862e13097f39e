// The menu's nickname change and the ranking windows, and the arena's score upload, against an
// in-process backend.
#include "WebTestSupport.hpp"
#include "catalogue/Character.hpp"
#include "web/CharacterRanking.hpp"
#include "web/GlobalRanking.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/GlobalRankingSlot.hpp"
#include "web/PendingScores.hpp"
#include "platform/signin/ScoreReceipt.hpp"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include "web/NicknameHandler.hpp"

namespace {
using namespace arena;
using web_test::FakeBackend;
using web_test::FakeNotice;
using web_test::FakeWindow;
using web_test::ScratchFolder;
using web_test::WebClient;

/// An interstitial that holds the waiting flow until the test ends the advertisement.
class FakeInterstitial : public IInterstitial {
public:
    // Stores the callback without running it, so the flow that asked for the advertisement stays
    // parked until Finish.
    bool ShowInterstitial(Action callback) override {
        pending = std::move(callback);
        ++shown;
        return true;
    }
    void Finish() {
        // The callback is moved out and pending cleared before the call, so a callback that shows
        // another advertisement can store its own without losing it. A second Finish finds nothing
        // and does nothing.
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done();
    }
    Action pending;
    int shown = 0;
};

// Builds a nickname handler with a fake notice window and an address in the in-process backend.
// The member order matters: client_ is built from the path of folder_, so folder_ must be declared
// before it, and as members are destroyed in reverse, the client goes before the backend and the
// folder.
class NicknameTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* obj = client_.engine.CreateObject("Nickname");
        // The scope lives until SetUp returns, so the handler's fields are all set while it is
        // open.
        engine::Engine::BuildScope scope(client_.engine);
        nickname_ = obj->AddComponent<NicknameHandler>();
        nickname_->_noticeWindow = &notice_;
        nickname_->_php = obj->AddComponent<PHPInterpreter>();
        nickname_->form = PHPForm({{"userId", ""}, {"name", ""}, {"gameId", "1"}});
        nickname_->url = backend_.Url("/account/nickname");
        nickname_->inputSettings = CustomInputSettings(12, 3);
    }
    /// Signs in with a profile named "Kai".
    void SignedIn() {
        // A failed assertion returns only from this helper; the calling test goes on.
        ASSERT_TRUE(client_.SignIn());
        // The ticket starts as "old" so that a later login with another ticket can be told apart
        // from this registration.
        client_.social->Register(*GlobalUserInfo::FromJson(R"({"userName":"Kai","ticket":"old"})"),
                                 client_.SignInService().UserId());
    }

    ScratchFolder folder_;
    FakeBackend backend_;
    WebClient client_{folder_.path()};
    FakeNotice notice_;
    NicknameHandler* nickname_ = nullptr;
};

// With no sign-in the handler must stop at an error notice that can be closed but not confirmed.
TEST_F(NicknameTest, APlayerNotSignedInSeesOnlyTheError) {
    nickname_->RequestChangeNickname();
    EXPECT_EQ(notice_.title, "Error");
    EXPECT_EQ(notice_.text, "Authentication with google play is required");
    EXPECT_TRUE(notice_.isOpen);
    EXPECT_FALSE(notice_.HasConfirm());
    ASSERT_TRUE(notice_.PressClose());
    EXPECT_FALSE(notice_.isOpen);
    // Ten frames give a wrongly started request time to reach the backend before its list is
    // checked.
    client_.Frames(10);
    EXPECT_TRUE(backend_.Requests().empty());
}

// Follows the whole path: the notice asks for a name, the advertisement holds the flow, the post
// renames the profile, and a login then replaces the ticket "old" with "fresh".
TEST_F(NicknameTest, ASuccessRenamesTheProfileAtOnceAndFetchesAFreshTicket) {
    SignedIn();
    backend_.Reply("/account/nickname", R"({"id":3,"code":0,"sucess":2,"msg":"renamed"})");
    backend_.Reply("/account/login", R"({"userName":"Kael","ticket":"fresh"})");
    // The login address and form are wired only in this test, because a successful rename is what
    // sets off the new login.
    client_.social->loginUrl = backend_.Url("/account/login");
    client_.social->loginForm = PHPForm({{"userId", ""}, {"gameId", "1"}});
    FakeInterstitial ad;
    nickname_->interstitial = &ad;

    nickname_->RequestChangeNickname();
    EXPECT_EQ(notice_.title, "nickname");
    EXPECT_EQ(notice_.text, "Choose a new nickname");
    EXPECT_TRUE(notice_.HasClose());
    // Against the input settings (12, 3) from SetUp, the two letters of "Ka" are refused and the
    // four of "Kael" accepted.
    EXPECT_FALSE(notice_.Enter("Ka"));
    ASSERT_TRUE(notice_.Enter("Kael"));
    EXPECT_EQ(nickname_->targetName, "Kael");
    // Nothing is posted while the advertisement runs.
    client_.Frames(10);
    EXPECT_EQ(ad.shown, 1);
    EXPECT_TRUE(backend_.Requests().empty());
    ad.Finish();

    ASSERT_TRUE(client_.RunUntil([&] { return notice_.title == "sucess"; }));
    EXPECT_EQ(notice_.text, "Sucess! Reconnect on server to apply changes!");
    EXPECT_TRUE(notice_.HasClose());
    EXPECT_EQ(client_.social->Name(), "Kael");
    const auto sent = backend_.RequestsTo("/account/nickname");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Field("name"), "Kael");
    EXPECT_EQ(sent[0].Field("userId"), client_.SignInService().UserId());
    EXPECT_TRUE(sent[0].SignedFor("nickname", web_test::Now()));
    // Waiting for the new ticket also guarantees that a login request was recorded, so taking
    // element 0 on the next line is valid.
    ASSERT_TRUE(client_.RunUntil([&] { return client_.social->SessionTicket() == "fresh"; }));
    EXPECT_TRUE(backend_.RequestsTo("/account/login")[0].SignedFor("login", web_test::Now()));
}

// Only code 2, the taken name, has a text of its own. A 401 with code 4, an empty 503 and a 200
// that is not JSON share the general text, and after each of them the profile must still be "Kai".
TEST_F(NicknameTest, RefusalsExplainThemselves) {
    SignedIn();
    struct Case {
        std::string reply;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {R"({"id":0,"code":2,"sucess":1,"msg":"name already registered"})", 200, "Name already registred! Try another one"},
        {R"({"id":0,"code":4,"sucess":1,"msg":"bad signature"})", 401, "Error, try again later!"},
        {"", 503, "Error, try again later!"},
        {"garbage", 200, "Error, try again later!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        backend_.ReplyOnce("/account/nickname", c.reply, c.status);
        nickname_->RequestChangeNickname();
        ASSERT_TRUE(notice_.Enter("Other"));  // no interstitial wired: the request goes at once
        ASSERT_TRUE(client_.RunUntil([&] { return notice_.title == "error"; }));
        EXPECT_EQ(notice_.text, c.text);
        EXPECT_EQ(client_.social->Name(), "Kai");
        notice_.PressClose();
        // The wait above looks for the title "error", so the title is cleared to keep this case's
        // notice from ending the next case's wait.
        notice_.title.clear();
    }
}

// Sets up a global and a character ranking that share one interpreter, each with three rows and
// three selector buttons. The character ranking gets its choice through a callback that reads
// selected_ at the time of the call, so a test can go from no selection to a character after the
// wiring is done.
class RankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* obj = client_.engine.CreateObject("Ranking");
        engine::Engine::BuildScope scope(client_.engine);
        php_ = obj->AddComponent<PHPInterpreter>();
        global_ = obj->AddComponent<GlobalRanking>();
        Wire(*global_);
        global_->window = &window_;
        character_ = obj->AddComponent<CharacterRanking>();
        Wire(*character_);
        hero_.id = "hero01";
        hero_.name = "Ember";
        character_->selectedCharacter = [this] { return selected_; };
    }
    void Wire(BaseGlobalRanking& ranking) {
        ranking._interpreter = php_;
        // The first three fields start empty and the ranking fills them for each request; only
        // gameId is sent as written here.
        ranking.Form = PHPForm({{"ref", ""}, {"uniqueId", ""}, {"rankType", ""}, {"gameId", "1"}});
        ranking.Url = backend_.Url("/ranking/list");
        for (int i = 0; i < 3; ++i)
            ranking._ui.slotData.push_back(client_.engine.CreateObject("row")->AddComponent<GlobalRankingSlot>());
        ranking._ui.buttonData.resize(3);
    }
    static std::vector<std::string> Rows(const BaseGlobalRanking& r) {
        std::vector<std::string> out;
        // Gives each row as position, name and score joined by bars, so a blank row reads "||".
        for (auto* s : r._ui.slotData) out.push_back(s->indexText.Text() + "|" + s->userName.Text() + "|" + s->userScore.Text());
        return out;
    }
    // True only if all the buttons are on. A false result therefore shows that at least one is
    // off, not that they all are.
    static bool ButtonsEnabled(const BaseGlobalRanking& r) {
        for (const auto& b : r._ui.buttonData)
            if (!b.Get()) return false;
        return true;
    }
    // Runs frames until the HTTP client has no request pending. This also holds at once when
    // nothing was posted, which the period test needs for the ids that send no request.
    bool Delivered() {
        return client_.RunUntil([&] { return client_.engine.Get<engine::HttpClient>()->Pending() == 0; });
    }

    ScratchFolder folder_;
    FakeBackend backend_;
    WebClient client_{folder_.path()};
    FakeWindow window_;
    PHPInterpreter* php_ = nullptr;
    GlobalRanking* global_ = nullptr;
    CharacterRanking* character_ = nullptr;
    Character hero_;
    const Character* selected_ = nullptr;
};

// Two entries leave the third row blank, four entries lose the last one because there are just
// three rows, and an empty table blanks them all. The cases share one window, so the last one also
// shows that the rows filled by the case before are cleared. The score "007" stays text and keeps
// its zeros, while the "<" in a name is escaped so that it cannot open a markup tag.
TEST_F(RankingTest, TablesFillTheRowsInOrderAndBlankTheRest) {
    struct Case {
        const char* reply;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {R"([{"UserId":"u1","Score":"30","Name":"Ann"},{"UserId":"u2","Score":"007","Name":"<b>Bo"}])",
         {"1|Ann|30", "2|&lt;b>Bo|007", "||"}},
        {R"([{"Name":"a","Score":"4"},{"Name":"b","Score":"3"},{"Name":"c","Score":"2"},{"Name":"d","Score":"1"}])",
         {"1|a|4", "2|b|3", "3|c|2"}},
        {"[]", {"||", "||", "||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        backend_.ReplyOnce("/ranking/list", c.reply);
        global_->Open();
        EXPECT_EQ(global_->_ui.tittleText.Text(), "Global daily Ranking");
        // No frame has run since Open, so the buttons must go off within that call; they come back
        // on once the table has arrived.
        EXPECT_FALSE(ButtonsEnabled(*global_));
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(Rows(*global_), c.rows);
        EXPECT_TRUE(ButtonsEnabled(*global_));
    }
    EXPECT_EQ(window_.opened, 3);
    const auto sent = backend_.RequestsTo("/ranking/list");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Field("ref"), "get");
    EXPECT_EQ(sent[0].Field("uniqueId"), "global");
    EXPECT_EQ(sent[0].Field("rankType"), "daily");
    // A table request names no user, so it goes unsigned; the marker stands for a field that was
    // not sent.
    EXPECT_EQ(sent[0].Field("signature"), "<absent>");
    global_->Close();
    EXPECT_EQ(window_.closed, 1);
}

// Ids 1, 2 and 0 stand for week, month and daily, while 3 and -1 must be ignored. Five calls
// therefore leave three requests, and the title stays that of id 0, the last valid one.
TEST_F(RankingTest, PeriodSelectorsAskForTheirPeriodOnly) {
    backend_.Reply("/ranking/list", "[]");
    for (int id : {1, 2, 0, 3, -1}) {
        global_->SelectRankType(id);
        ASSERT_TRUE(Delivered());
    }
    std::vector<std::string> periods;
    for (const auto& r : backend_.RequestsTo("/ranking/list")) periods.push_back(r.Field("rankType"));
    EXPECT_EQ(periods, (std::vector<std::string>{"week", "month", "daily"}));
    EXPECT_EQ(global_->_ui.tittleText.Text(), "Global daily Ranking");
}

// A good table is loaded first, so that the rows hold "1|a|1" and the buttons are on before the
// failures. Without it, blank rows would prove nothing.
TEST_F(RankingTest, AFailedTableLeavesEmptyRowsAndDisabledSelectors) {
    backend_.ReplyOnce("/ranking/list", R"([{"Name":"a","Score":"1"}])");
    global_->Open();
    ASSERT_TRUE(Delivered());
    for (const char* bad : {"", "{\"not\":\"a table\"}"}) {
        SCOPED_TRACE(bad);
        // Clears the log so that a message from an earlier step cannot satisfy the check at the
        // end of this round.
        engine::LogSink::Current().Clear();
        // The first character tells the cases apart: it is the terminator for the empty text,
        // which goes out with status 503, and a brace for the JSON object, which goes out with 200
        // but is no array. The expected log message is chosen in the same way.
        backend_.ReplyOnce("/ranking/list", bad, *bad ? 200 : 503);
        global_->SelectRankType(1);
        ASSERT_TRUE(Delivered());
        EXPECT_EQ(Rows(*global_), (std::vector<std::string>{"||", "||", "||"}));
        EXPECT_FALSE(ButtonsEnabled(*global_));
        EXPECT_TRUE(engine::LogSink::Current().Contains(*bad ? "not a ranking table" : "Result null"));
    }
}

TEST_F(RankingTest, AReplyToAnEarlierRequestIsNotShownOverALaterOne) {
    // While the path is held, the test decides which of the two requests is answered first.
    backend_.Hold("/ranking/list");
    // Replies go out in the order the server handles the requests: the later request first.
    backend_.ReplyOnce("/ranking/list", R"([{"Name":"month","Score":"2"}])");
    backend_.ReplyOnce("/ranking/list", R"([{"Name":"daily","Score":"1"}])");
    global_->Open();
    // The daily request must have reached the backend before the month is selected, so that two
    // requests are really under way at once.
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.RequestsTo("/ranking/list").size() == 1; }));
    global_->SelectRankType(2);
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.RequestsTo("/ranking/list").size() == 2; }));
    backend_.ReleaseMatching("/ranking/list", "rankType=month");
    ASSERT_TRUE(client_.RunUntil([&] { return Rows(*global_)[0] == "1|month|2"; }));
    // The older reply now arrives after the newer one. If it were shown, the first row would turn
    // into "1|daily|1".
    backend_.ReleaseMatching("/ranking/list", "rankType=daily");
    ASSERT_TRUE(Delivered());
    EXPECT_EQ(Rows(*global_)[0], "1|month|2");
    EXPECT_EQ(global_->_ui.tittleText.Text(), "Global month Ranking");
}

// The title uses the name of the character and the request uses its id, so the two must not be
// mixed up.
TEST_F(RankingTest, TheCharacterWindowAsksForTheSelectedCharacter) {
    backend_.Reply("/ranking/list", R"([{"Name":"a","Score":"9"}])");
    character_->Open();  // nothing selected: nothing asked
    client_.Frames(5);
    EXPECT_TRUE(backend_.Requests().empty());
    selected_ = &hero_;
    character_->Open();
    EXPECT_EQ(character_->_ui.tittleText.Text(), "Ranking for Ember");
    ASSERT_TRUE(Delivered());
    const auto sent = backend_.RequestsTo("/ranking/list");
    // One request in total also shows that the first Open, with nothing selected, did not post
    // later on.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Field("uniqueId"), "hero01");
    EXPECT_EQ(sent[0].Field("rankType"), "daily");
    EXPECT_EQ(Rows(*character_)[0], "1|a|9");
}

// Wires an upload with a factor of 2 and lets the backend answer "saved" unless a test replaces
// the reply. The server key is made anew for each test, and the receipts are signed with it.
class ScoreUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* obj = client_.engine.CreateObject("Arena");
        insert_ = obj->AddComponent<GlobalRankingInsert>();
        insert_->_php = obj->AddComponent<PHPInterpreter>();
        insert_->form = PHPForm({{"score", "0"}, {"userId", ""}, {"uniqueId", ""}, {"receipt", ""}, {"gameId", "1"}});
        insert_->url = backend_.Url("/ranking/score");
        // Each kill adds the factor to the score, so two kills count 4 here.
        insert_->factor = 2;
        hero_.id = "hero01";
        backend_.Reply("/ranking/score", R"({"id":1,"code":0,"sucess":2,"msg":"saved"})");
    }

    /// A receipt of the game server for a visit of the signed-in player (the client reads it but
    /// leaves checking its signature to the backend).
    std::string Receipt(int kills, const std::string& visit = "0123456789abcdef0123456789abcdef") {
        return engine::signin::EncodeReceipt({client_.SignInService().UserId(), visit, kills, 0, 1, 2}, serverKey_);
    }
    void SignedIn() {
        ASSERT_TRUE(client_.SignIn());
        client_.social->Register(GlobalUserInfo("Kai"), client_.SignInService().UserId());
    }
    /// A new arena (or menu) with its own upload, as each scene builds one.
    GlobalRankingInsert* NewInsert() {
        // Unlike SetUp this sets no factor, so the component keeps its default.
        auto* obj = client_.engine.CreateObject("Scene");
        auto* insert = obj->AddComponent<GlobalRankingInsert>();
        insert->_php = obj->AddComponent<PHPInterpreter>();
        insert->form = PHPForm({{"score", "0"}, {"userId", ""}, {"uniqueId", ""}, {"receipt", ""}, {"gameId", "1"}});
        insert->url = backend_.Url("/ranking/score");
        return insert;
    }

    ScratchFolder folder_;
    FakeBackend backend_;
    WebClient client_{folder_.path()};
    GlobalRankingInsert* insert_ = nullptr;
    Character hero_;
    engine::signin::KeyPair serverKey_ = engine::signin::KeyPair::Generate();
};

// Passes the conditions for an upload one after the other: first the profile is missing, then the
// score is too low, and only then do a sufficient score and a receipt let one request through.
TEST_F(ScoreUploadTest, AVisitUploadsItsCountOnceWhenWorthIt) {
    ASSERT_TRUE(client_.SignIn());
    // No profile user id yet: nothing is sent.
    insert_->Increase();
    insert_->SaveScore(hero_);
    client_.Frames(10);
    EXPECT_TRUE(backend_.Requests().empty());

    client_.social->Register(GlobalUserInfo("Kai"), client_.SignInService().UserId());
    // With a factor of 1 the two kills below raise the score from 1 to 3, the same count the
    // receipt states.
    insert_->factor = 1;
    insert_->score = 1;  // below 2: nothing is sent
    insert_->SaveScore(hero_);
    client_.Frames(10);
    EXPECT_TRUE(backend_.Requests().empty());

    insert_->Increase();
    insert_->Increase();
    EXPECT_EQ(insert_->score.Value(), 3);
    insert_->SetReceipt(Receipt(3));
    insert_->SaveScore(hero_);
    insert_->SaveScore(hero_);  // the same visit is not uploaded twice
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.RequestsTo("/ranking/score").size() == 1; }));
    // Twenty more frames give a second upload of the same visit time to show before the requests
    // are counted.
    client_.Frames(20);
    const auto sent = backend_.RequestsTo("/ranking/score");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Field("score"), "3");
    EXPECT_EQ(sent[0].Field("uniqueId"), "hero01");
    EXPECT_EQ(sent[0].Field("userId"), client_.SignInService().UserId());
    // The receipt is encoded again here, so the comparison relies on equal input giving equal
    // text.
    EXPECT_EQ(sent[0].Field("receipt"), Receipt(3));
    EXPECT_TRUE(sent[0].SignedFor("score", web_test::Now()));
    EXPECT_TRUE(client_.RunUntil([] { return PendingScores::Queued().empty(); })) << "the backend took it";
}

TEST_F(ScoreUploadTest, TheUploadSurvivesLeavingTheArena) {
    ASSERT_TRUE(client_.SignIn());
    client_.social->Register(GlobalUserInfo("Kai"), client_.SignInService().UserId());
    insert_->score = 5;
    insert_->SetReceipt(Receipt(5));
    insert_->SaveScore(hero_);
    client_.engine.LoadScene("Game");  // leaving the match ends the arena scene in this frame
    client_.Frames(1);
    ASSERT_EQ(client_.ActiveScene(), "Game");
    // The arena scene and its upload component have ended, so from here on the test looks only at
    // the backend.
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.RequestsTo("/ranking/score").size() == 1; }));
    EXPECT_EQ(backend_.RequestsTo("/ranking/score")[0].Field("score"), "5");
}

TEST_F(ScoreUploadTest, NoWayOutOfAMatchLosesTheScore) {
    SignedIn();
    // A lost connection or a quit ends the arena scene without the pause menu: the visit is kept
    // and the next scene's upload (the menu's) sends it.
    insert_->Increase();
    insert_->Increase();
    insert_->SetReceipt(Receipt(2, "00000000000000000000000000000001"));
    // Destroys the arena object without calling SaveScore, so the visit must get into the queue by
    // itself.
    client_.engine.Destroy(&insert_->gameObject());
    client_.Frames(2);
    EXPECT_TRUE(backend_.RequestsTo("/ranking/score").empty());
    ASSERT_EQ(PendingScores::Queued().size(), 1u);
    // Nothing is called on this component: being there while frames run must be enough to send the
    // queued visit.
    GlobalRankingInsert* menu = NewInsert();
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.RequestsTo("/ranking/score").size() == 1; }));
    EXPECT_EQ(backend_.RequestsTo("/ranking/score")[0].Field("score"), "4") << "two kills, 2 each";
    ASSERT_TRUE(client_.RunUntil([&] { return PendingScores::Queued().empty(); }));

    // A visit whose upload got no answer stays queued and goes again at the next start.
    backend_.Reply("/ranking/score", "");
    GlobalRankingInsert* arena = NewInsert();
    client_.Frames(2);
    arena->Increase();
    arena->Increase();
    arena->Increase();
    // A visit id of its own keeps this receipt apart from the one uploaded above.
    arena->SetReceipt(Receipt(3, "00000000000000000000000000000002"));
    arena->SaveScore(hero_);
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.RequestsTo("/ranking/score").size() == 2; }));
    client_.Frames(5);
    // The empty reply does not count as an answer, so the visit must still be queued although its
    // request reached the backend.
    ASSERT_EQ(PendingScores::Queued().size(), 1u);
    backend_.Reply("/ranking/score", R"({"id":0,"code":3,"sucess":1,"msg":"receipt already used"})");
    client_.Frames(1);
    (void)menu;
    client_.engine.LoadScene("Game");
    NewInsert();
    client_.Frames(1);
    // The last try was only moments ago, so a new scene must not post the visit again yet and the
    // count stays at two.
    EXPECT_TRUE(backend_.RequestsTo("/ranking/score").size() == 2) << "one try per visit every 30 s";
}

// SIGKILL ends a process without destructors or exit handlers, so only what Increase and
// SetReceipt have already stored in the folder can reach the next start.
TEST(ScoreUploadAfterAKill, AVisitAKilledGameLeftIsUploadedAtTheNextStart) {
    ScratchFolder folder;
    std::string userId;
    {
        // The block closes this client before the child opens the same folder. The user id is kept
        // for the receipt and to check later that the next start signs in as the same player.
        WebClient first(folder.path());
        ASSERT_TRUE(first.SignIn());
        userId = first.SignInService().UserId();
    }
    // Made in the parent so that the uploaded receipt can be compared with it; the child gets its
    // copy through the fork.
    const std::string receipt = engine::signin::EncodeReceipt(
        {userId, "00000000000000000000000000000003", 4, 1, 1, 2}, engine::signin::KeyPair::Generate());
    // A match in another process counts four kills and gets its receipt, and is killed at once.
    const pid_t child = fork();
    if (child == 0) {
        auto opened = engine::PrefsDatabase::Open(folder.path());
        // The child leaves with _exit so that it never runs the parent's remaining tests or exit
        // handlers. Code 3 means the database did not open, and code 4 that the signal did not end
        // the process.
        if (!opened.database) _exit(3);
        engine::PrefsDatabase::SetCurrent(opened.database.get());
        engine::Engine e;
        GlobalRankingInsert* insert = e.CreateObject("Arena")->AddComponent<GlobalRankingInsert>();
        for (int i = 0; i < 4; ++i) insert->Increase();
        insert->SetReceipt(receipt);
        raise(SIGKILL);
        _exit(4);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // Waits until the child is gone before the folder is opened again, then makes sure that it
    // died from the signal and not through one of its exit codes.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // The next start of the game, signed in as the same player.
    FakeBackend backend;
    backend.Reply("/ranking/score", R"({"id":1,"code":0,"sucess":2,"msg":"saved"})");
    WebClient next(folder.path());
    ASSERT_TRUE(next.SignIn());
    ASSERT_EQ(next.SignInService().UserId(), userId);
    next.social->Register(GlobalUserInfo("Kai"), userId);
    auto* obj = next.engine.CreateObject("Menu");
    // This component gets no kills, receipt or SaveScore call, so whatever it uploads comes from
    // the folder.
    auto* menu = obj->AddComponent<GlobalRankingInsert>();
    menu->_php = obj->AddComponent<PHPInterpreter>();
    menu->form = PHPForm({{"score", "0"}, {"userId", ""}, {"uniqueId", ""}, {"receipt", ""}, {"gameId", "1"}});
    menu->url = backend.Url("/ranking/score");
    ASSERT_TRUE(next.RunUntil([&] { return backend.RequestsTo("/ranking/score").size() == 1; }));
    const auto sent = backend.RequestsTo("/ranking/score")[0];
    // The child counted four kills without setting a factor, which makes 4.
    EXPECT_EQ(sent.Field("score"), "4");
    EXPECT_EQ(sent.Field("receipt"), receipt);
    ASSERT_TRUE(next.RunUntil([&] { return PendingScores::Queued().empty(); }));
}

}  // namespace
