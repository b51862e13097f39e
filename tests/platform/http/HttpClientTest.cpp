// The HTTP client against a loopback server: replies come back on the engine's thread during a
// frame, exactly once; forms are encoded in order; every way of getting no reply gives an empty
// body; limits and cancellation hold.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include "LoopbackServer.hpp"
#include "platform/core/Log.hpp"
#include "platform/http/HttpClient.hpp"

namespace {
using engine::HttpClient;
using engine::HttpOutcome;
using engine::HttpReply;
using http_test::LoopbackServer;
using http_test::SilentListener;
using http_test::TickUntil;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogSink::Current().SetEcho(false);
        auto& s = server_.server();
        s.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
            // Lets a test see that the server has handled a request without running a single frame
            // of the engine.
            ++served_;
            res.set_content("hello", "text/plain");
        });
        s.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("n=" + req.get_param_value("n"), "text/plain");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler writes these fields on a server thread while the test reads them on its
            // own, so both sides take the mutex.
            std::lock_guard lock(mutex_);
            lastBody_ = req.body;
            lastType_ = req.get_header_value("Content-Type");
            lastParams_.clear();
            for (const auto& [k, v] : req.params) lastParams_.emplace_back(k, v);
            res.set_content("got", "text/plain");
        });
        // The digits in the path become the status, so /status/503 answers 503. Only 404 gets a
        // text body here, and 301 also points to /text, so a client that follows it ends with 200
        // and "hello".
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            if (res.status == 404) res.set_content("missing", "text/plain");
            if (res.status == 301) res.set_redirect("/text", 301);
        });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
        // 4096 bytes is four times the maxReplyBytes of 1024 set below, while /exact sends
        // precisely 1024. The two routes stand on either side of the limit.
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1024, 'y'), "text/plain");
        });
        // Starts the serving thread, so the routes have to be registered by now.
        server_.Start();
        // A failed bind leaves no positive port. A fatal failure in SetUp makes the test framework
        // skip the test body, so no test runs against a server that is not there.
        ASSERT_GT(server_.port(), 0);
        settings_.connectTimeoutMs = 2000;
        settings_.requestTimeoutMs = 5000;
        settings_.maxReplyBytes = 1024;
    }

    // Installs with the present settings_ on each call, so a change to settings_ must come before
    // the Client() call that starts the request. Calling it again must not drop requests that are
    // under way: the pending-limit test goes through here three times and expects the first two
    // still to count.
    HttpClient& Client() { return HttpClient::Install(engine_, settings_); }

    /// Runs one request to its end; gives its reply and how many times the callback ran.
    std::optional<HttpReply> Await(std::function<void(HttpClient::Callback)> start, int* calls = nullptr) {
        std::optional<HttpReply> got;
        int count = 0;
        start([&](const HttpReply& r) {
            ++count;
            got = r;
        });
        // TickUntil gives up after 20 seconds of real time by default. The empty optional then
        // fails the caller's ASSERT_TRUE(reply) instead of letting the test hang.
        if (!TickUntil(engine_, [&] { return got.has_value(); })) return std::nullopt;
        engine_.TickFor(0.1);  // a second delivery would show up here
        // Copied only after the extra frames, so a repeated delivery is part of the number the
        // caller sees.
        if (calls) *calls = count;
        return got;
    }

    // The server outlives the engine, whose client closes its kept-alive connections first.
    LoopbackServer server_;
    engine::HttpSettings settings_;
    engine::Engine engine_;
    std::atomic<int> served_{0};
    std::mutex mutex_;
    std::string lastBody_, lastType_;
    std::vector<std::pair<std::string, std::string>> lastParams_;
};

TEST_F(HttpClientTest, GetDeliversBodyOnTheEngineThreadDuringAFrameOnce) {
    std::optional<HttpReply> got;
    std::thread::id callbackThread;
    int calls = 0;
    Client().Get(server_.Url("/text"), [&](const HttpReply& r) {
        ++calls;
        got = r;
        callbackThread = std::this_thread::get_id();
    });
    // Without frames nothing is delivered, however long the reply has been waiting.
    for (int i = 0; i < 5000 && served_ == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The wait above lasts at most about 5 seconds (5000 sleeps of 1 ms). If the server has not
    // been reached by then, the check for an undelivered reply below would prove nothing.
    ASSERT_EQ(served_, 1);
    // The server counts the request before its answer is sent. The pause gives the reply time to
    // reach the client, so that zero calls means "held back" and not "still on its way".
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(TickUntil(engine_, [&] { return got.has_value(); }));
    engine_.TickFor(0.1);
    EXPECT_EQ(calls, 1);
    // Frames are run by this thread, so a callback made from a network thread would show a
    // different id.
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(got->outcome, HttpOutcome::Ok);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello");
    EXPECT_TRUE(got->Arrived());
    EXPECT_EQ(Client().Pending(), 0u);
}

TEST_F(HttpClientTest, PostSendsAUrlEncodedFormInListOrder) {
    struct Case {
        const char* name;
        engine::HttpForm form;
        std::string body;
    };
    // In the second case the value x&y=z+1% becomes x%26y%3Dz%2B1%25: a raw & or = would split the
    // field, and a raw + would be read back as a space. The space in the name is written as %20,
    // not as +. An empty value still keeps its equals sign, as in "n=".
    const std::vector<Case> cases = {
        {"plain", {{"userId", "u1"}, {"gameId", "7"}}, "userId=u1&gameId=7"},
        {"reserved characters", {{"a b", "x&y=z+1%"}, {"n", ""}}, "a%20b=x%26y%3Dz%2B1%25&n="},
        {"utf-8 and quotes", {{"name", "Zé \"<b>\""}}, "name=Z%C3%A9%20%22%3Cb%3E%22"},
        {"order kept", {{"z", "1"}, {"a", "2"}, {"m", "3"}}, "z=1&a=2&m=3"},
        {"empty form", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = Await([&](HttpClient::Callback cb) { Client().PostForm(server_.Url("/form"), c.form, cb); });
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, "got");
        // Held only to the end of this loop round. The /form handler takes the same mutex, so
        // keeping it across the next Await would block the server's answer.
        std::lock_guard lock(mutex_);
        EXPECT_EQ(lastBody_, c.body);
        EXPECT_EQ(lastType_, "application/x-www-form-urlencoded");
        // The server library stores parsed parameters sorted by key, so their sending order is
        // lost. Both sides are compared as multimaps for content, and the order is checked by the
        // raw body above.
        std::multimap<std::string, std::string> expected(c.form.begin(), c.form.end()), seen(lastParams_.begin(), lastParams_.end());
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(HttpClientTest, RepliesWithOtherStatusesKeepTheirBody) {
    struct Case {
        std::string path;
        long redirects;
        HttpOutcome outcome;
        int status;
        std::string body;
    };
    // A 2xx status counts as Ok even without a body, as 204 shows, and the others as HttpError.
    // The two 301 rows differ only in the redirect allowance: with 0 the 301 itself is the final
    // reply, with 2 the client goes on to /text.
    const std::vector<Case> cases = {
        {"/status/404", 0, HttpOutcome::HttpError, 404, "missing"},
        {"/status/503", 0, HttpOutcome::HttpError, 503, ""},
        {"/status/204", 0, HttpOutcome::Ok, 204, ""},
        {"/status/301", 0, HttpOutcome::HttpError, 301, ""},  // redirects are not followed by default
        {"/status/301", 2, HttpOutcome::Ok, 200, "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " redirects " + std::to_string(c.redirects));
        // Has to be set before the lambda below runs, since Client() reads settings_ at that
        // moment.
        settings_.maxRedirects = c.redirects;
        auto reply = Await([&](HttpClient::Callback cb) { Client().Get(server_.Url(c.path), cb); });
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->outcome, c.outcome);
        EXPECT_EQ(reply->status, c.status);
        // The body of an unfollowed redirect is left open. The followed one ends with status 200,
        // so its body is still compared.
        if (c.status != 301) {
            EXPECT_EQ(reply->body, c.body);
        }
        // True for the error statuses too: Arrived tells whether a reply came, not whether it was
        // a success.
        EXPECT_TRUE(reply->Arrived());
    }
}

TEST_F(HttpClientTest, EveryWayOfGettingNoReplyGivesOneCallbackWithAnEmptyBody) {
    // The system completes connections to a listening socket even when nobody accepts them. The
    // request is therefore sent and left waiting, which gives Timeout and not ConnectFailed.
    SilentListener silent;
    const std::string refused = "http://127.0.0.1:" + std::to_string(http_test::ClosedPort()) + "/x";
    struct Case {
        const char* name;
        std::string url;
        long maxRedirects;
        HttpOutcome outcome;
    };
    // The last row starts from a valid http address and needs a redirect allowance above 0;
    // without it the redirect reply itself would be the result, as with /status/301. The target of
    // a redirect is thus held to the same address rule as the first address.
    const std::vector<Case> cases = {
        {"connection refused", refused, 0, HttpOutcome::ConnectFailed},
        {"no answer", silent.Url("/x"), 0, HttpOutcome::Timeout},
        {"reply too large", server_.Url("/big"), 0, HttpOutcome::TooLarge},
        {"file address", "file:///etc/passwd", 0, HttpOutcome::InvalidAddress},
        {"ftp address", "ftp://127.0.0.1/x", 0, HttpOutcome::InvalidAddress},
        {"no host", "http:///x", 0, HttpOutcome::InvalidAddress},
        {"space inside", "http://127.0.0.1/a b", 0, HttpOutcome::InvalidAddress},
        {"redirect to ftp", server_.Url("/to-ftp"), 3, HttpOutcome::InvalidAddress},
    };
    // Replaces the 5000 ms from SetUp so that the silent server costs only 0.3 seconds.
    settings_.requestTimeoutMs = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.maxRedirects = c.maxRedirects;
        int calls = 0;
        auto reply = Await([&](HttpClient::Callback cb) { Client().Get(c.url, cb); }, &calls);
        ASSERT_TRUE(reply);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(reply->outcome, c.outcome) << engine::Describe(reply->outcome) << ": " << reply->error;
        EXPECT_FALSE(reply->Arrived());
        // Holds for /big and /to-ftp as well, although the server did send a status there: an
        // outcome without a usable reply does not pass on parts of one.
        EXPECT_EQ(reply->status, 0);
        EXPECT_EQ(reply->body, "");
        EXPECT_FALSE(reply->error.empty());
    }
}

// The limit is inclusive: 1024 bytes with maxReplyBytes at 1024 pass, and /big shows the refusal
// above it.
TEST_F(HttpClientTest, AReplyOfExactlyTheLimitIsAccepted) {
    auto reply = Await([&](HttpClient::Callback cb) { Client().Get(server_.Url("/exact"), cb); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->outcome, HttpOutcome::Ok);
    EXPECT_EQ(reply->body.size(), 1024u);
}

TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnReply) {
    constexpr int kCount = 24;
    std::map<int, std::string> bodies;
    // The callback copies i, because the loop is over before the first frame delivers anything.
    // The error text is added to a failed reply so that the comparison below shows its cause.
    for (int i = 0; i < kCount; ++i)
        Client().Get(server_.Url("/echo?n=" + std::to_string(i)),
                     [&bodies, i](const HttpReply& r) { bodies[i] = r.body + (r.Arrived() ? "" : r.error); });
    // The map is keyed by request number, so it reaches 24 entries only when each request has
    // called back.
    ASSERT_TRUE(TickUntil(engine_, [&] { return bodies.size() == kCount; }));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(bodies[i], "n=" + std::to_string(i));
}

TEST_F(HttpClientTest, RequestsBeyondThePendingLimitAreRefusedAtOnce) {
    SilentListener silent;
    settings_.maxPending = 2;
    settings_.requestTimeoutMs = 300;
    std::vector<HttpOutcome> outcomes;
    for (int i = 0; i < 3; ++i) Client().Get(silent.Url("/x"), [&](const HttpReply& r) { outcomes.push_back(r.outcome); });
    // The two accepted requests need 300 ms to time out, so after one frame the only outcome can
    // be that of the third request, which found two already pending.
    engine_.Tick(1.0 / 60.0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], HttpOutcome::Refused);
    ASSERT_TRUE(TickUntil(engine_, [&] { return outcomes.size() == 3; }));
    EXPECT_EQ(outcomes[1], HttpOutcome::Timeout);
    EXPECT_EQ(outcomes[2], HttpOutcome::Timeout);
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBack) {
    SilentListener silent;
    settings_.requestTimeoutMs = 200;
    bool cancelledCalled = false;
    // With 200 ms this request would time out long before the second one, which gets 600 ms. If
    // cancelling failed, the flag would be set while Await is still running frames for the second.
    const auto id = Client().Get(silent.Url("/x"), [&](const HttpReply&) { cancelledCalled = true; });
    Client().Cancel(id);
    // A later request with a longer time-out ends after the cancelled one would have.
    settings_.requestTimeoutMs = 600;
    auto reply = Await([&](HttpClient::Callback cb) { Client().Get(silent.Url("/y"), cb); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->outcome, HttpOutcome::Timeout);
    EXPECT_FALSE(cancelledCalled);
    EXPECT_EQ(Client().Pending(), 0u);
}

TEST_F(HttpClientTest, AnEngineGoneWithRequestsInFlightCallsNothing) {
    SilentListener silent;
    // Declared outside the block so that it outlives the engine: a callback made during the
    // engine's destruction would still set it and be noticed.
    bool called = false;
    {
        engine::Engine other;
        // Taken through Of and not through Client(), so the client belongs to `other` and
        // settings_ is not passed to it.
        auto& client = HttpClient::Of(other);
        client.Get(silent.Url("/x"), [&](const HttpReply&) { called = true; });
        client.Get(server_.Url("/text"), [&](const HttpReply&) { called = true; });
        for (int i = 0; i < 5000 && served_ == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine_.MakeCurrent();
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, AThrowingHandlerIsLoggedAndOthersStillRun) {
    int ok = 0;
    Client().Get(server_.Url("/text"), [](const HttpReply&) { throw std::runtime_error("bad reply"); });
    Client().Get(server_.Url("/text"), [&](const HttpReply&) { ++ok; });
    // Both conditions are needed because the two replies may come in either order. Waiting for ok
    // alone could stop before the throwing handler has run. TickUntil catches nothing, so an
    // exception leaving Tick would fail the test here.
    ASSERT_TRUE(TickUntil(engine_, [&] { return ok == 1 && Client().Pending() == 0; }));
    EXPECT_TRUE(engine::LogSink::Current().Contains("bad reply"));
}

}  // namespace
