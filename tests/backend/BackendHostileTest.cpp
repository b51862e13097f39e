// Hostile and abusive traffic against the real arena-backend program: every request gets an
// error reply, nothing changes, and the backend keeps serving.

#include <signal.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "BackendFixture.hpp"
#include "platform/signin/Encoding.hpp"

namespace arena::backend::testing {
namespace {

using Json = nlohmann::json;

class BackendHostileTest : public BackendTest {
protected:
    httplib::Result Raw(const std::string& path, const std::string& body,
                        const std::string& type = "application/x-www-form-urlencoded") {
        return client_->Post(path.c_str(), body, type.c_str());
    }
};

TEST_P(BackendHostileTest, MalformedAndForgedRequestsAreRefusedAndChangeNothing) {
    const Device owner, intruder;
    ASSERT_EQ(Register(owner, "Owner")->status, 200);

    const auto body = [](const signin::Form& form) { return signin::EncodeFormBody(form); };
    const auto daily = [&](const Device& d) { return DailyForm(d); };
    const std::string replayed =
        body(Signed(intruder, "register", {{"userName", "Intruder"}, {"userId", intruder.UserId()}}));

    struct Case {
        std::string what, path, body, type;
        int status, code;
    };
    std::vector<Case> cases = {
        {"no fields", "/rewards/daily", "", "", 400, 3},
        {"no gameId", "/rewards/daily", "userId=" + owner.UserId(), "", 400, 3},
        {"gameId not a number", "/rewards/daily", "userId=x&gameId=1%20OR%201%3D1", "", 400, 3},
        {"other gameId", "/account/login", "userId=x&gameId=2", "", 400, 3},
        {"unsigned daily claim", "/rewards/daily", "userId=" + owner.UserId() + "&gameId=1", "", 401, 4},
        {"unsigned login", "/account/login", "userId=" + owner.UserId() + "&gameId=1", "", 401, 4},
        {"broken escape", "/account/login", "userId=%zz&gameId=1", "", 400, 3},
        {"repeated field", "/rewards/code", "code=AAA&code=BBB&gameId=1", "", 400, 3},
        {"json body", "/rewards/daily", R"({"userId":"x","gameId":1})", "application/json", 415, 3},
        {"multipart body", "/rewards/code",
         "--x\r\nContent-Disposition: form-data; name=\"code\"\r\n\r\nAAA\r\n--x--\r\n",
         "multipart/form-data; boundary=x", 415, 3},
        {"too many fields", "/rewards/code",
         [] {
             std::string b = "gameId=1";
             for (int i = 0; i < 40; ++i) b += "&f" + std::to_string(i) + "=1";
             return b;
         }(),
         "", 400, 3},
        {"oversize body", "/account/register", "userName=" + std::string(9000, 'a'), "", 413, 9},
        {"NUL in a name", "/account/register",
         body(Signed(intruder, "register",
                     {{"userName", std::string("ab\0cd", 5)}, {"userId", intruder.UserId()}})),
         "", 400, 3},
        {"SQL in the user id", "/rewards/daily", body(Signed(intruder, "daily", {{"userId", "' OR '1'='1"}})),
         "", 401, 4},
        {"someone else's id", "/rewards/daily", body(Signed(intruder, "daily", {{"userId", owner.UserId()}})),
         "", 401, 4},
        {"signed for another operation", "/rewards/daily",
         body(Signed(owner, "login", {{"userId", owner.UserId()}})), "", 401, 4},
        {"signature of another key", "/rewards/daily",
         [&] {
             signin::Form form = daily(owner);
             signin::Form forged = daily(intruder);
             signin::SetField(form, "signature", *signin::FindField(forged, "signature"));
             return body(form);
         }(),
         "", 401, 4},
        {"field changed after signing", "/account/nickname",
         [&] {
             signin::Form form = Signed(owner, "nickname", {{"userId", owner.UserId()}, {"name", "Fine"}});
             signin::SetField(form, "name", "Hijacked");
             return body(form);
         }(),
         "", 401, 4},
        {"signature not hex", "/rewards/daily",
         [&] {
             signin::Form form = daily(owner);
             signin::SetField(form, "signature", std::string(128, 'g'));
             return body(form);
         }(),
         "", 401, 4},
        {"time stamp too old", "/rewards/daily",
         [&] {
             signin::Form form = {{"userId", owner.UserId()}, {"gameId", "1"}};
             signin::SignForm(form, "daily", owner.key, now_ - 301);
             return body(form);
         }(),
         "", 401, 4},
        {"time stamp in the future", "/rewards/daily",
         [&] {
             signin::Form form = {{"userId", owner.UserId()}, {"gameId", "1"}};
             signin::SignForm(form, "daily", owner.key, now_ + 301);
             return body(form);
         }(),
         "", 401, 4},
        {"first use of a signed form", "/account/register", replayed, "", 200, 0},
        {"replayed form", "/account/register", replayed, "", 401, 4},
        {"binary junk", "/rewards/code", std::string("\x00\xff\x01=\x02&\x80", 7), "", 400, 3},
        {"score as text", "/ranking/score",
         body(Signed(owner, "score", {{"score", "ten"}, {"userId", owner.UserId()}, {"uniqueId", "kaio"}})),
         "", 400, 3},
        {"huge score", "/ranking/score",
         body(Signed(owner, "score",
                     {{"score", "99999999999999999999"}, {"userId", owner.UserId()}, {"uniqueId", "kaio"}})),
         "", 400, 3},
    };
    for (const auto& c : cases) {
        const auto reply = Raw(c.path, c.body, c.type.empty() ? "application/x-www-form-urlencoded" : c.type);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what;
        EXPECT_EQ(ErrorCodeOf(reply), c.code) << c.what << ": " << reply->get_header_value("X-Arena-Error");
        if (c.path != "/account/login" && c.status != 200) {
            const Json json = Json::parse(reply->body, nullptr, false);
            ASSERT_FALSE(json.is_discarded()) << c.what << ": " << reply->body;
            if (c.path == "/rewards/code") {
                EXPECT_EQ(json["type"], 0) << c.what;
            } else {
                EXPECT_EQ(json["sucess"], 1) << c.what;
                EXPECT_EQ(json["code"], c.code) << c.what;
            }
        }
    }

    // Oversize and error replies keep the shape of each operation.
    EXPECT_EQ(Raw("/account/login", std::string(9000, 'a'))->body, "");
    EXPECT_EQ(Raw("/ranking/list", std::string(9000, 'a'))->body, "");
    EXPECT_EQ(client_->Get("/account/login")->status, 405);
    EXPECT_EQ(Raw("/nowhere", "a=1")->status, 404);
    EXPECT_EQ(client_->Get("/%2e%2e/%2e%2e/etc/passwd")->status, 404);

    // Nothing changed: only the two real registrations exist, the owner's name and daily reward
    // are untouched, and no score was recorded.
    const std::string accounts = Admin({"accounts", "list"});
    EXPECT_EQ(std::count(accounts.begin(), accounts.end(), '\n'), 3) << accounts;
    EXPECT_EQ(Json::parse(Login(owner)->body)["userName"], "Owner");
    EXPECT_EQ(Daily(owner)->body, R"({"id":1,"code":0,"sucess":2,"msg":"day1"})");
    EXPECT_EQ(Ranking("global", "daily")->body, "[]");
    EXPECT_EQ(client_->Get("/health")->body, "ok");
}

TEST_P(BackendHostileTest, AFloodIsThrottledAndOnlyAcceptedRequestsCount) {
    Start({"--rate", "5", "--burst", "10"});
    const Device device;
    ASSERT_EQ(Register(device, "Flooder")->status, 200);
    int accepted = 0, throttled = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        const auto reply = Score(device, "kaio", 1);
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        if (reply->status == 200) {
            EXPECT_EQ(Json::parse(reply->body)["sucess"], 2);
            ++accepted;
        } else {
            EXPECT_EQ(reply->status, 429);
            EXPECT_EQ(reply->body, R"({"id":0,"code":8,"sucess":1,"msg":"too many requests"})");
            EXPECT_EQ(reply->get_header_value("Retry-After"), "1");
            ++throttled;
        }
    }
    // The bucket admits its burst of 10 plus 5 per second of flooding, and nothing more.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(accepted, 1);
    EXPECT_LE(accepted, 10 + static_cast<int>(5 * seconds) + 1) << seconds << " s";
    EXPECT_EQ(accepted + throttled, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // let the bucket refill
    const auto ranking = Ranking("global", "daily");
    ASSERT_TRUE(ranking) << httplib::to_string(ranking.error());
    const Json table = Json::parse(ranking->body);
    ASSERT_EQ(table.size(), 1u) << ranking->body;
    EXPECT_EQ(table[0]["Score"], std::to_string(accepted));
    const auto health = client_->Get("/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
}

TEST_P(BackendHostileTest, LogsOneLinePerRequestWithoutSecrets) {
    const Device device;
    const signin::Form form =
        Signed(device, "register", {{"userName", "Quiet"}, {"userId", device.UserId()}});
    ASSERT_EQ(Post("/account/register", form)->status, 200);
    const auto login = Login(device);
    ASSERT_EQ(login->status, 200);
    const std::string ticket = Json::parse(login->body)["ticket"];
    client_.reset();
    backend_->Stop(SIGTERM);
    const std::string log = backend_->Log();
    EXPECT_EQ(log.find(*signin::FindField(form, "signature")), std::string::npos);
    EXPECT_EQ(log.find(*signin::FindField(form, "nonce")), std::string::npos);
    EXPECT_EQ(log.find(device.key.Public().Hex()), std::string::npos);
    EXPECT_EQ(log.find(ticket.substr(ticket.find('.') + 1)), std::string::npos);
    EXPECT_EQ(log.find(device.key.SeedHex()), std::string::npos);
    std::ifstream keyFile(db_->Folder() + "/signing.key");
    std::string seed;
    keyFile >> seed;
    ASSERT_EQ(seed.size(), 64u);
    EXPECT_EQ(log.find(seed), std::string::npos);
    EXPECT_NE(log.find(" POST /account/register 200 "), std::string::npos) << log;
    EXPECT_NE(log.find(" POST /account/login 200 "), std::string::npos) << log;
    std::size_t requestLines = 0;
    for (std::size_t at = log.find(" 127.0.0.1 "); at != std::string::npos;
         at = log.find(" 127.0.0.1 ", at + 1)) {
        ++requestLines;
    }
    EXPECT_EQ(requestLines, 2u) << log;
}

TEST_P(BackendHostileTest, RefusesAPortThatIsTaken) {
    BackendProcess second(db_->Url(), db_->Folder(),
                          {"--rate", "0", "--port", std::to_string(backend_->Port())});
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(client_->Get("/health")->status, 200);
}

TEST_P(BackendHostileTest, ShutsDownCleanlyOnSigintAndSigterm) {
    for (const int sig : {SIGINT, SIGTERM}) {
        Start();
        ASSERT_EQ(client_->Get("/health")->status, 200);
        client_.reset();
        EXPECT_EQ(backend_->Stop(sig), 0);
        const std::string log = backend_->Log();
        EXPECT_NE(log.find(sig == SIGINT ? "received SIGINT" : "received SIGTERM"), std::string::npos) << log;
        EXPECT_NE(log.find(" stopped"), std::string::npos) << log;
    }
    struct stat info {};
    ASSERT_EQ(::stat((db_->Folder() + "/signing.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_P(BackendHostileTest, BackendsSharingADatabaseGrantTheDailyRewardOnce) {
    BackendProcess second(db_->Url(), db_->Folder(), {"--rate", "0"});
    ASSERT_TRUE(second.Running());
    second.SetTime(now_);
    const Device device;
    ASSERT_EQ(Register(device, "Twin")->status, 200);
    constexpr int kRequests = 20;
    std::vector<std::string> bodies;
    for (int i = 0; i < kRequests; ++i) {
        bodies.push_back(signin::EncodeFormBody(DailyForm(device)));
    }
    std::atomic<int> granted{0}, answered{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
        threads.emplace_back([&, i] {
            auto client = (i % 2 == 0 ? *backend_ : second).Client();
            while (!go.load()) std::this_thread::yield();
            const auto reply = client->Post("/rewards/daily", bodies[i], "application/x-www-form-urlencoded");
            if (!reply) return;
            answered.fetch_add(1);
            if (Json::parse(reply->body)["sucess"] == 2) granted.fetch_add(1);
        });
    }
    go.store(true);
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered.load(), kRequests);
    EXPECT_EQ(granted.load(), 1);

    // A form accepted by one backend is a replay for the other.
    const std::string once = signin::EncodeFormBody(Signed(device, "login", {{"userId", device.UserId()}}));
    EXPECT_EQ(client_->Post("/account/login", once, "application/x-www-form-urlencoded")->status, 200);
    EXPECT_EQ(second.Client()->Post("/account/login", once, "application/x-www-form-urlencoded")->status,
              401);
}

INSTANTIATE_TEST_SUITE_P(Engines, BackendHostileTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace arena::backend::testing
