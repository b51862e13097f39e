// The request runner against an in-process backend: forms are taken when the request starts,
// replies reach the callback once (empty when none arrived), callbacks die with their owner,
// requests naming a user are signed by the device key, and unsigned forms are never sent.
#include "WebTestSupport.hpp"
#include "web/LeaveCla.hpp"
#include "web/PHPInterpreter.hpp"

namespace {
using namespace arena;
using web_test::FakeBackend;
using web_test::ScratchFolder;
using web_test::WebClient;

// Gives each test one interpreter on a client of its own. folder_ is declared before client_
// because the client is built from its path.
class RequestLayerTest : public ::testing::Test {
protected:
    void SetUp() override { php_ = client_.NewInterpreter(); }

    /// Posts and runs frames until the callback ran; gives the texts it got.
    std::vector<std::string> Post(const PHPForm& form, const std::string& path = "/echo") {
        std::vector<std::string> got;
        php_->Execute(backend_.Url(path), form, [&](const std::string& t) { got.push_back(t); });
        // EXPECT is used because an ASSERT cannot return from a function that gives a value.
        EXPECT_TRUE(client_.RunUntil([&] { return !got.empty(); }));
        // Five more frames let a callback that runs twice add a second text, which the comparisons
        // with a one-element list then catch.
        client_.Frames(5);
        return got;
    }

    ScratchFolder folder_;
    FakeBackend backend_;
    WebClient client_{folder_.path()};
    PHPInterpreter* php_ = nullptr;
};

// Of two overrides of the same field the last one wins, and the body keeps the order in which the
// form was written: userId, gameId, name.
TEST_F(RequestLayerTest, TheFormIsTakenWhenTheRequestStarts) {
    backend_.Reply("/echo", "done");
    PHPForm form({{"userId", "u1"}, {"gameId", "1"}, {"name", "authored"}});
    form.OverrideValue("userId", "first");
    form.OverrideValue("userId", "last");
    std::vector<std::string> got;
    php_->Execute(backend_.Url("/echo"), form, [&](const std::string& t) { got.push_back(t); });
    // No frame has run since Execute, so this change shows that the form was copied in the call
    // itself and not when the request was sent.
    form.OverrideValue("name", "changed after the call");
    ASSERT_TRUE(client_.RunUntil([&] { return !got.empty(); }));
    ASSERT_EQ(got, std::vector<std::string>{"done"});
    const auto sent = backend_.RequestsTo("/echo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "userId=last&gameId=1&name=authored");
}

TEST_F(RequestLayerTest, AnEmptyFormPostsAnEmptyBody) {
    backend_.Reply("/echo", "ok");
    EXPECT_EQ(Post(PHPForm{}), std::vector<std::string>{"ok"});
    ASSERT_EQ(backend_.RequestsTo("/echo").size(), 1u);
    EXPECT_EQ(backend_.RequestsTo("/echo")[0].method, "POST");
    EXPECT_EQ(backend_.RequestsTo("/echo")[0].body, "");
}

TEST_F(RequestLayerTest, ErrorRepliesPassTheirBodyAndMissingRepliesGiveOneEmptyText) {
    backend_.Reply("/refused", R"({"id":0,"code":4,"sucess":1,"msg":"bad signature"})", 401);
    EXPECT_EQ(Post(PHPForm{}, "/refused"), std::vector<std::string>{R"({"id":0,"code":4,"sucess":1,"msg":"bad signature"})"});

    http_test::SilentListener silent;
    engine::HttpSettings quick;
    // The short limit keeps the wait for the listener that never answers down to 200 ms.
    quick.requestTimeoutMs = 200;
    engine::HttpClient::Install(client_.engine, quick);
    const std::string closed = "http://127.0.0.1:" + std::to_string(http_test::ClosedPort()) + "/x";
    // A closed port, a silent server and a text that is no address must look the same to the
    // caller: one callback with an empty text.
    for (const std::string& url : {closed, silent.Url("/x"), std::string("not an address")}) {
        SCOPED_TRACE(url);
        std::vector<std::string> got;
        php_->Execute(url, PHPForm({PHPFormParam("a", "b")}), [&](const std::string& t) { got.push_back(t); });
        ASSERT_TRUE(client_.RunUntil([&] { return !got.empty(); }));
        client_.Frames(5);
        EXPECT_EQ(got, std::vector<std::string>{""});
    }
}

TEST_F(RequestLayerTest, ACallbackNeverRunsOnceItsRunnerIsGone) {
    backend_.Reply("/echo", "late");
    bool called = false;
    php_->Execute(backend_.Url("/echo"), PHPForm{}, [&](const std::string&) { called = true; });
    // Destroys the runner right after the call, before a frame has run; php_ must not be used
    // after this.
    client_.engine.Destroy(&php_->gameObject());
    ASSERT_TRUE(client_.RunUntil([&] { return backend_.RequestsTo("/echo").size() == 1; }));
    // The backend has the request by now, so these frames give its reply time to come back and
    // find no callback to run.
    client_.Frames(30);
    EXPECT_FALSE(called);
    // The request itself still went out: an upload started before a scene change is not lost.
    EXPECT_EQ(backend_.RequestsTo("/echo").size(), 1u);
}

TEST_F(RequestLayerTest, AReplyReadyInTheFrameItsRunnerGoesIsDropped) {
    // The outcome is there before the next frame (the address is refused at once), the frame
    // that ends the runner's object: the callback must not run in it.
    bool called = false;
    php_->Execute("not an address", PHPForm{}, [&](const std::string&) { called = true; });
    client_.engine.Destroy(&php_->gameObject());
    client_.Frames(3);
    EXPECT_FALSE(called);
}

// The signature is bound to the operation name, so one made for "login" must fail as "register"
// even with the same fields and time.
TEST_F(RequestLayerTest, SignedRequestsCarryAValidSignatureForTheirOperationOnly) {
    ASSERT_TRUE(client_.SignIn());
    backend_.Reply("/login", "ok");
    std::vector<std::string> got;
    PHPForm form({{"userId", client_.SignInService().UserId()}, {"gameId", "1"}});
    php_->ExecuteSigned(backend_.Url("/login"), form, "login", [&](const std::string& t) { got.push_back(t); });
    ASSERT_TRUE(client_.RunUntil([&] { return !got.empty(); }));
    const auto sent = backend_.RequestsTo("/login");
    ASSERT_EQ(sent.size(), 1u);
    const auto now = web_test::Now();
    EXPECT_TRUE(sent[0].SignedFor("login", now));
    EXPECT_FALSE(sent[0].SignedFor("register", now));
    EXPECT_EQ(sent[0].Field("userId"), client_.SignInService().UserId());
    EXPECT_EQ(sent[0].Field("publicKey"), client_.SignInService().DeviceKey()->Public().Hex());
    // The user id is derived from the public key, so a receiver can check that the two sent fields
    // belong together.
    EXPECT_EQ(engine::signin::UserIdFor(*engine::signin::PublicKey::FromHex(sent[0].Field("publicKey"))),
              sent[0].Field("userId"));
}

// Nobody has signed in and the form has only a userId. The callback must still run once with an
// empty text, or the caller would wait forever.
TEST_F(RequestLayerTest, AFormThatCannotBeSignedIsNotSent) {
    backend_.Reply("/login", "ok");
    std::vector<std::string> got;
    php_->ExecuteSigned(backend_.Url("/login"), PHPForm({PHPFormParam("userId", "u")}), "login", [&](const std::string& t) { got.push_back(t); });
    ASSERT_TRUE(client_.RunUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{""});
    EXPECT_TRUE(backend_.Requests().empty());
}

TEST_F(RequestLayerTest, GameIdComesFromTheWiredSourceWhenThereIsOne) {
    backend_.Reply("/echo", "ok");
    PHPForm form({PHPFormParam("gameId", "1")});
    // Without a source the value written in the form stays.
    ApplyGameId(form);
    EXPECT_EQ(form.GetData("gameId")->Value, "1");
    SetGameIdSource([] { return 42; });
    ApplyGameId(form);
    // The source outlives this test, so it is removed to keep 42 out of later forms; the form
    // already holds its value.
    SetGameIdSource({});
    EXPECT_EQ(form.GetData("gameId")->Value, "42");
}

TEST_F(RequestLayerTest, LeavingAClanPostsTheSignedPlayerIdToItsFixedAddress) {
    ASSERT_TRUE(client_.SignIn());
    auto* leave = client_.engine.CreateObject("clan")->AddComponent<LeaveCla>(backend_.Base() + "/");
    // The base address must end in a slash because the fixed path is appended to it. The backend
    // lists the request under the path without the question mark.
    EXPECT_EQ(leave->url, backend_.Base() + "/Others/abandonarCla.php?");
    backend_.Reply("/Others/abandonarCla.php", R"({"id":0,"code":0,"sucess":2,"msg":"left clan"})");
    leave->TryLeaveCla();  // the public entry point does nothing
    client_.Frames(10);
    EXPECT_TRUE(backend_.Requests().empty());

    std::vector<std::string> got;
    // This method differs from the one above only in its first letter, yet it is the one that
    // posts.
    leave->tryLeaveCla(client_.SignInService().UserId(), [&](const std::string& t) { got.push_back(t); });
    ASSERT_TRUE(client_.RunUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got[0], R"({"id":0,"code":0,"sucess":2,"msg":"left clan"})");
    const auto sent = backend_.RequestsTo("/Others/abandonarCla.php");
    ASSERT_EQ(sent.size(), 1u);
    // The player id travels as playerID here, not as userId, and the request must still be signed.
    EXPECT_EQ(sent[0].Field("playerID"), client_.SignInService().UserId());
    EXPECT_TRUE(sent[0].SignedFor("clan-leave", web_test::Now()));
}

}  // namespace
