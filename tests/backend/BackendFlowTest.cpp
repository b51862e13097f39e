// Every operation of the real arena-backend program, with replies compared exactly.

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "BackendFixture.hpp"
#include "platform/signin/SessionTicket.hpp"

namespace arena::backend::testing {
namespace {

using Json = nlohmann::json;

// Gives these tests their own suite name for the instantiation at the end. Each test gets a fresh
// database and backend process from the fixture, which is why exact ids such as 1 can be expected
// in replies.
class BackendFlowTest : public BackendTest {};

// A redirect replaces the answer of /version alone; /version/number keeps giving the published
// number, and clearing the redirect brings that number back on both.
TEST_P(BackendFlowTest, VersionChecksFollowWhatIsPublished) {
    auto loader = client_->Get("/version");
    // A result without a reply is false, and reading its status would dereference nothing, so this
    // has to stop the test first.
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->status, 503);
    EXPECT_EQ(loader->body, "");
    EXPECT_EQ(ErrorCodeOf(loader), 10);

    // The command writes to the database while the backend is running, and the next request
    // already sees the change without a restart.
    Admin({"version", "publish", "7"});
    EXPECT_EQ(client_->Get("/version")->body, "7");
    EXPECT_EQ(client_->Get("/version/number")->body, "7");

    Admin({"version", "redirect", "https://play.example.com/arena"});
    EXPECT_EQ(client_->Get("/version")->body, "https://play.example.com/arena");
    EXPECT_EQ(client_->Get("/version/number")->body, "7");

    Admin({"version", "clear-redirect"});
    EXPECT_EQ(client_->Get("/version")->body, "7");
    // Calls the command directly because Admin() expects exit code 0, and this address has to be
    // refused. The --db option that Admin() would append is therefore given by hand.
    EXPECT_NE(RunBackendCommand({"version", "redirect", "https://example.org/x", "--db", db_->Url()}), 0);
    EXPECT_EQ(client_->Get("/health")->body, "ok");
}

TEST_P(BackendFlowTest, RegistrationLoginAndNickname) {
    const Device kaio, other;
    // An unknown account is no HTTP error: the status is 200 and the body is the JSON word null,
    // so the reason travels in the X-Arena-Error header.
    auto unknown = Login(kaio);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 200);
    EXPECT_EQ(unknown->body, "null");
    EXPECT_EQ(unknown->get_header_value("X-Arena-Error"), "5 no account");

    EXPECT_EQ(Register(kaio, "Kaio")->body, R"({"id":1,"code":0,"sucess":2,"msg":"registered"})");
    // The device already has an account, so code 6 comes back although the name is free. Code 2
    // below is the other case: a new device asking for a name that differs from a taken one in
    // letter case alone.
    EXPECT_EQ(Register(kaio, "Kaio2")->body,
              R"({"id":0,"code":6,"sucess":1,"msg":"account already registered"})");
    EXPECT_EQ(Register(other, "KAIO")->body,
              R"({"id":0,"code":2,"sucess":1,"msg":"name already registered"})");
    const auto refused = Register(other, "ab");
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(Json::parse(refused->body)["code"], 3);
    EXPECT_EQ(Json::parse(refused->body)["sucess"], 1);

    auto login = Login(kaio);
    ASSERT_EQ(login->status, 200);
    // The expected text stops at the ticket's opening quote, because the ticket differs from run
    // to run and is checked by its signature further down.
    const std::string prefix =
        R"({"userName":"Kaio","clanName":"","userP":0,"clanId":0,"clanColor":0,"userRank":0,"ticket":")";
    EXPECT_EQ(login->body.substr(0, prefix.size()), prefix);
    // Values that are not set must be sent as "" or 0, like the clan fields above, and not as
    // null.
    EXPECT_EQ(login->body.find("null"), std::string::npos);

    // The ticket verifies with the key the public-key command prints.
    std::string publicKey;
    ASSERT_EQ(RunBackendCommand({"public-key", "--signing-key", db_->Folder() + "/signing.key"}, &publicKey),
              0);
    // Drops the line end that the command prints after the key, leaving the bare hex text for
    // FromHex.
    publicKey.pop_back();
    const auto backendKey = signin::PublicKey::FromHex(publicKey);
    ASSERT_TRUE(backendKey.has_value());
    const std::string ticketText = Json::parse(login->body)["ticket"];
    const auto ticket = signin::VerifyTicket(ticketText, *backendKey, now_);
    ASSERT_EQ(ticket.status, signin::TicketCheck::kOk);
    EXPECT_EQ(ticket.ticket.userId, kaio.UserId());
    EXPECT_EQ(ticket.ticket.name, "Kaio");
    EXPECT_EQ(ticket.ticket.privilege, 0);
    // Twelve hours counted from the test clock, not the machine's: issued at 12:00 UTC on 29 May,
    // the ticket expires at 00:00 on 30 May.
    EXPECT_EQ(ticket.ticket.expiry, now_ + 12 * 3600);

    Admin({"accounts", "privilege", kaio.UserId(), "55"});
    // A ticket carries the privilege held when it was issued, so a new login is needed before 55
    // shows up in the reply and in the ticket.
    login = Login(kaio);
    EXPECT_EQ(Json::parse(login->body)["userP"], 55);
    EXPECT_EQ(signin::VerifyTicket(Json::parse(login->body)["ticket"].get<std::string>(), *backendKey, now_)
                  .ticket.privilege,
              55);

    // This device was refused twice above; that it can register now shows that a refusal leaves no
    // account behind.
    ASSERT_EQ(Register(other, "Ryn")->status, 200);
    const auto rename = [&](const std::string& name) {
        return Post("/account/nickname",
                    Signed(kaio, "nickname", {{"userId", kaio.UserId()}, {"name", name}}));
    };
    EXPECT_EQ(rename("ryn")->body, R"({"id":0,"code":2,"sucess":1,"msg":"name already registered"})");
    EXPECT_EQ(rename("Kai O")->body, R"({"id":1,"code":0,"sucess":2,"msg":"renamed"})");
    EXPECT_EQ(Json::parse(Login(kaio)->body)["userName"], "Kai O");
    EXPECT_EQ(rename("a<b>c")->status, 400);

    const std::string list = Admin({"accounts", "list"});
    EXPECT_NE(list.find(kaio.UserId() + "\tKai O\t55"), std::string::npos) << list;
    // The row ends at the tab before the creation time, so that column is not compared. The 0 and
    // "-" stand for having no clan.
    const std::string row = "1\t" + kaio.UserId() + "\tKai O\t" + kaio.key.Public().Hex() + "\t55\t0\t-\t";
    for (const std::string& shown : {Admin({"accounts", "find", "KAI O"}), Admin({"accounts", "show", kaio.UserId()})}) {
        // rfind with start position 0 can match at the beginning alone, which makes this a
        // starts-with check.
        EXPECT_EQ(shown.rfind("ID\tUSER_ID\tNAME\tPUBLIC_KEY\tPRIVILEGE\tCLAN_ID\tCLAN\tCREATED\n" + row, 0), 0u)
            << shown;
    }
}

// The quote, semicolon and dashes must come back unchanged from each place that stores or reads
// the name: registration, login and the ranking.
TEST_P(BackendFlowTest, SqlTextInNamesIsJustText) {
    const Device device;
    const std::string name = "a';DROP TABLE x;--";
    ASSERT_EQ(Register(device, name)->body, R"({"id":1,"code":0,"sucess":2,"msg":"registered"})");
    EXPECT_EQ(Json::parse(Login(device)->body)["userName"], name);
    ASSERT_EQ(Score(device, "kaio", 3)->status, 200);
    EXPECT_EQ(Json::parse(Ranking("global", "daily")->body)[0]["Name"], name);
}

TEST_P(BackendFlowTest, DailyRewardOncePerUtcDay) {
    const Device device;
    // Asked before registering on purpose: the account check refuses the claim with code 5, and
    // this attempt does not use up the day, as the first claim below still succeeds.
    EXPECT_EQ(Daily(device)->body, R"({"id":0,"code":5,"sucess":1,"msg":"no account"})");
    ASSERT_EQ(Register(device, "Kaio")->status, 200);

    EXPECT_EQ(Daily(device)->body, R"({"id":1,"code":0,"sucess":2,"msg":"day1"})");
    const std::string already = R"({"id":0,"code":1,"sucess":1,"msg":"reward already delivered today"})";
    EXPECT_EQ(Daily(device)->body, already);
    // The last second of the day of the first claim. One second later, at midnight UTC, a claim
    // succeeds although just 12 hours have passed since noon, so the calendar day counts and not a
    // 24 hour wait.
    SetTime(UtcTime(2024, 5, 29, 23, 59, 59));
    EXPECT_EQ(Daily(device)->body, already);
    SetTime(UtcTime(2024, 5, 30));
    EXPECT_EQ(Daily(device)->body, R"({"id":2,"code":0,"sucess":2,"msg":"day2"})");

    Admin({"daily-packs", "set", "coins-small", "hero-shard"});
    SetTime(UtcTime(2024, 6, 10, 8));
    // The id counts claims, not days, so it goes on to 3 after an eleven day gap. With two packs
    // set, the third claim gets the first one, which fits (3 - 1) % 2 = 0.
    EXPECT_EQ(Daily(device)->body, R"({"id":3,"code":0,"sucess":2,"msg":"coins-small"})");
}

TEST_P(BackendFlowTest, ADailyClaimWhoseAnswerWasLostIsAnsweredAgainUntilTheClientHasIt) {
    const Device device;
    ASSERT_EQ(Register(device, "Kaio")->status, 200);
    // The received field tells the backend the id of the last reward the client has. While it is
    // lower than the id of today's claim, the same answer is repeated; once it has caught up, the
    // claim is refused as already delivered.
    auto daily = [&](const std::string& received) {
        signin::Form fields;
        fields.emplace_back("userId", device.UserId());
        fields.emplace_back("received", received);
        return Post("/rewards/daily", Signed(device, "daily", std::move(fields)));
    };
    const std::string first = R"({"id":1,"code":0,"sucess":2,"msg":"day1"})";
    const std::string already = R"({"id":0,"code":1,"sucess":1,"msg":"reward already delivered today"})";
    // The first answer never reached the client: it still says it has received nothing.
    EXPECT_EQ(daily("0")->body, first);
    EXPECT_EQ(daily("0")->body, first);
    EXPECT_EQ(daily("1")->body, already);
    EXPECT_EQ(Daily(device)->body, already) << "a client that does not say is refused as before";
    // The next day's claim is a new one; a client that got it is refused the same day.
    SetTime(UtcTime(2024, 5, 30, 10));
    // The client holds reward 1, so the new day grants reward 2. Sending 1 again means that answer
    // was lost and repeats it, and sending 2 confirms it and is refused.
    EXPECT_EQ(daily("1")->body, R"({"id":2,"code":0,"sucess":2,"msg":"day2"})");
    EXPECT_EQ(daily("1")->body, R"({"id":2,"code":0,"sucess":2,"msg":"day2"})");
    EXPECT_EQ(daily("2")->body, already);
    // The forms are properly signed, so it is the value that gets refused: it has to be a whole
    // number of zero or more.
    for (const char* bad : {"-1", "x", "", "1 OR 1=1"}) {
        auto reply = daily(bad);
        EXPECT_EQ(reply->status, 400) << bad;
        EXPECT_EQ(Json::parse(reply->body)["code"], 3) << bad;
    }
}

TEST_P(BackendFlowTest, ConcurrentDailyRequestsGrantOnce) {
    const Device device;
    ASSERT_EQ(Register(device, "Kaio")->status, 200);
    constexpr int kRequests = 24;
    // The forms are signed before the threads start, which keeps that work out of the race and
    // lets the requests reach the backend close together.
    std::vector<signin::Form> forms;
    for (int i = 0; i < kRequests; ++i) forms.push_back(DailyForm(device));
    std::atomic<int> granted{0}, refused{0}, other{0};
    // Holds the threads back until all of them exist; without it the first could finish its
    // request before the last was created.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
        threads.emplace_back([&, i] {
            // Each thread has a client of its own, since requests sharing one connection would
            // queue up behind each other instead of overlapping.
            auto client = backend_->Client();
            while (!go.load()) std::this_thread::yield();
            auto reply = client->Post("/rewards/daily", signin::EncodeFormBody(forms[i]),
                                      "application/x-www-form-urlencoded");
            if (!reply) {
                // An ASSERT here would merely leave the lambda, so the failure is recorded and
                // also counted, which keeps the three totals adding up to the number of requests.
                ADD_FAILURE() << "no reply: " << httplib::to_string(reply.error());
                other.fetch_add(1);
                return;
            }
            const Json json = Json::parse(reply->body);
            if (json["sucess"] == 2) {
                granted.fetch_add(1);
            } else if (json["code"] == 1) {
                refused.fetch_add(1);
            } else {
                ADD_FAILURE() << reply->status << " " << reply->body;
                other.fetch_add(1);
            }
        });
    }
    go.store(true);
    // The counters are final once all threads have been joined. One grant and 23 refusals make up
    // the 24 requests, and the backend's log is printed if some other answer turned up.
    for (auto& t : threads) t.join();
    EXPECT_EQ(granted.load(), 1);
    EXPECT_EQ(refused.load(), kRequests - 1);
    EXPECT_EQ(other.load(), 0) << backend_->Log();
}

TEST_P(BackendFlowTest, RedeemCodes) {
    Admin({"codes", "create", "summer-24", "--coins", "2:250"});
    Admin({"codes", "create", "HERO", "--character", "kaio", "--max-uses", "1"});
    Admin({"codes", "create", "LATE", "--coins", "1:5", "--expires", std::to_string(now_ + 3600)});
    // The form names no player and carries no signature, so uses are counted per code: the same
    // caller can redeem an unlimited code twice.
    const auto redeem = [&](const std::string& code) {
        return Post("/rewards/code", {{"code", code}, {"gameId", "1"}})->body;
    };
    // The result field is a string that holds JSON itself, hence the escaped quotes. The outer
    // type tells coins (1), a character (2) or a refusal (0), while the inner type is the coin
    // type, so "2:250" gives 250 of type 2.
    EXPECT_EQ(redeem("summer-24"), R"({"type":1,"result":"{\"value\":\"250\",\"type\":2}"})");
    EXPECT_EQ(redeem("SUMMER-24"), R"({"type":1,"result":"{\"value\":\"250\",\"type\":2}"})");
    EXPECT_EQ(redeem("HERO"), R"({"type":2,"result":"{\"value\":\"kaio\"}"})");
    EXPECT_EQ(redeem("HERO"), R"({"type":0,"result":"{\"value\":\"code used up\"}"})");
    EXPECT_EQ(redeem("LATE"), R"({"type":1,"result":"{\"value\":\"5\",\"type\":1}"})");
    // The clock has not moved since the code was created, so this lands exactly on its expiry
    // time, and that second already counts as expired.
    SetTime(now_ + 3600);
    EXPECT_EQ(redeem("LATE"), R"({"type":0,"result":"{\"value\":\"code expired\"}"})");
    EXPECT_EQ(redeem("NOPE"), R"({"type":0,"result":"{\"value\":\"code not found\"}"})");
    const auto malformed = Post("/rewards/code", {{"code", "x' OR 1=1 --"}, {"gameId", "1"}});
    EXPECT_EQ(malformed->status, 400);
    EXPECT_EQ(Json::parse(malformed->body)["type"], 0);

    const std::string list = Admin({"codes", "list"});
    // The code was created in lower case and is listed in upper case, with both spellings counted
    // together as 2 uses. HERO stays at 1 of 1, so its refused second attempt was not counted.
    EXPECT_NE(list.find("SUMMER-24\t250 of coin type 2\t2\tunlimited"), std::string::npos) << list;
    EXPECT_NE(list.find("HERO\tcharacter kaio\t1\t1"), std::string::npos) << list;
}

TEST_P(BackendFlowTest, RankingPeriodsFollowTheUtcCalendar) {
    const Device ace, bee;
    ASSERT_EQ(Register(ace, "Ace")->status, 200);
    ASSERT_EQ(Register(bee, "Bee")->status, 200);
    SetTime(UtcTime(2024, 5, 29, 23, 59, 59));  // a Wednesday
    EXPECT_EQ(Score(ace, "kaio", 10)->body, R"({"id":1,"code":0,"sucess":2,"msg":"saved"})");
    ASSERT_EQ(Score(bee, "ryn", 25)->status, 200);
    ASSERT_EQ(Score(ace, "kaio", 5)->status, 200);

    // Scores add up: Ace's 10 and 5 make 15, placed below Bee's 25. They are sent as strings, as
    // the quotes show.
    const std::string both = "[{\"UserId\":\"" + bee.UserId() +
                             "\",\"Score\":\"25\",\"Name\":\"Bee\"},{\"UserId\":\"" + ace.UserId() +
                             "\",\"Score\":\"15\",\"Name\":\"Ace\"}]";
    const std::string kaioOnly = "[{\"UserId\":\"" + ace.UserId() + "\",\"Score\":\"15\",\"Name\":\"Ace\"}]";
    EXPECT_EQ(Ranking("global", "daily")->body, both);
    // A character's board holds the scores made with that character, so Bee, who scored with ryn,
    // is missing here but present on the global board.
    EXPECT_EQ(Ranking("kaio", "week")->body, kaioOnly);
    EXPECT_EQ(Ranking("unknown-hero", "month")->body, "[]");
    EXPECT_EQ(Json::parse(Login(ace)->body)["userRank"], 2);
    EXPECT_EQ(Json::parse(Login(bee)->body)["userRank"], 1);

    struct Step {
        std::int64_t at;
        bool daily, week, month;
    };
    // The clock moves forward from Wednesday 29 May. That week runs from Monday 27 May to Sunday 2
    // June, so on 1 June the month board is already empty while the week board still shows both
    // players.
    const Step steps[] = {
        {UtcTime(2024, 5, 30), false, true, true},  // next day
        {UtcTime(2024, 6, 1), false, true, false},  // next month, same week
        {UtcTime(2024, 6, 2, 23, 59, 59), false, true, false},
        {UtcTime(2024, 6, 3), false, false, false},  // Monday: new week
    };
    for (const auto& step : steps) {
        SetTime(step.at);
        EXPECT_EQ(Ranking("global", "daily")->body, step.daily ? both : "[]") << FormatUtc(step.at);
        EXPECT_EQ(Ranking("global", "week")->body, step.week ? both : "[]") << FormatUtc(step.at);
        EXPECT_EQ(Ranking("global", "month")->body, step.month ? both : "[]") << FormatUtc(step.at);
    }
    // By now all three periods have rolled over, and rank 0 means the player is not placed.
    EXPECT_EQ(Json::parse(Login(ace)->body)["userRank"], 0);
}

TEST_P(BackendFlowTest, RankingReplyIsCappedAndOrdered) {
    std::vector<Device> devices(5);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        ASSERT_EQ(Register(devices[i], "Player" + std::to_string(i))->status, 200);
        ASSERT_EQ(Score(devices[i], "kaio", static_cast<int>(10 * (i + 1)))->status, 200);
    }
    // Restarts the backend over the same database, so the stored scores remain. The list replaces
    // Start's default options, which is why the rate option is repeated.
    Start({"--rate", "0", "--ranking-size", "3"});
    const Json table = Json::parse(Ranking("kaio", "daily")->body);
    // The scores are 10 to 50, so a limit of three keeps Player4 with 50, Player3 with 40 and
    // Player2 with 30. The size is asserted before the rows are indexed.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0]["Name"], "Player4");
    EXPECT_EQ(table[0]["Score"], "50");
    EXPECT_EQ(table[2]["Name"], "Player2");
}

TEST_P(BackendFlowTest, ScoresCountOnlyAsFarAsTheGameServersReceiptsGo) {
    const Device ace, bee;
    ASSERT_EQ(Register(ace, "Ace")->status, 200);
    ASSERT_EQ(Register(bee, "Bee")->status, 200);
    // Gives "no reply" for a failed request, where reading the body would dereference an empty
    // result.
    auto msg = [](const httplib::Result& r) { return r ? Json::parse(r->body)["msg"].get<std::string>() : "no reply"; };
    // Reads the top row of the global board, or "0" when it is empty. In this test just Ace's
    // uploads get saved, so that row is his total.
    auto total = [&] {
        const Json t = Json::parse(Ranking("global", "daily")->body);
        return t.empty() ? std::string("0") : t[0]["Score"].get<std::string>();
    };
    // A fixed visit id lets several receipts belong to one visit. Without it, Receipt() numbers a
    // new visit on each call.
    const std::string visit = "0123456789abcdef0123456789abcdef";
    // Inflated: a claim of 10 on a receipt of 3 kills counts 3.
    const std::string three = Receipt(ace, 3, visit);
    EXPECT_EQ(msg(Score(ace, "kaio", 10, three)), "saved");
    EXPECT_EQ(total(), "3");
    // Replayed: the same receipt, or an earlier one of the visit, adds nothing.
    EXPECT_EQ(msg(Score(ace, "kaio", 3, three)), "receipt already used");
    // The visit has already paid for 3 kills, so a receipt showing 2 has nothing left to add.
    EXPECT_EQ(msg(Score(ace, "kaio", 2, Receipt(ace, 2, visit))), "receipt already used");
    // A later receipt of the same visit counts only its new kills.
    EXPECT_EQ(msg(Score(ace, "kaio", 5, Receipt(ace, 5, visit))), "saved");
    // The later receipt states 5 kills in all, of which 3 were paid before: 3 + (5 - 3) = 5, not
    // 8.
    EXPECT_EQ(total(), "5");
    // Forged: signed by a key the backend does not trust, or edited after signing.
    const signin::KeyPair forger = signin::KeyPair::Generate();
    EXPECT_EQ(msg(Score(ace, "kaio", 9, Receipt(ace, 9, "", &forger))), "receipt not signed by a trusted game server");
    const std::string nine = Receipt(ace, 900);
    // Joins the contents of the 900 kill receipt to the signature of the 3 kill one. Both were
    // made with the trusted key, so what fails is that this signature does not belong to these
    // contents.
    const std::string edited = nine.substr(0, nine.find('.')) + three.substr(three.find('.'));
    EXPECT_EQ(msg(Score(ace, "kaio", 900, edited)), "receipt not signed by a trusted game server");
    EXPECT_EQ(msg(Score(ace, "kaio", 5, "not a receipt")), "receipt malformed");
    // Foreign: another player's receipt does not pay this one.
    EXPECT_EQ(msg(Score(bee, "kaio", 4, Receipt(ace, 4))), "receipt of another player");
    // None of the refused uploads changed the total.
    EXPECT_EQ(total(), "5");
    EXPECT_EQ(Ranking("kaio", "daily")->body.find(bee.UserId()), std::string::npos);
}

TEST_P(BackendFlowTest, ScoreUploadsAreValidated) {
    const Device device, stranger;
    ASSERT_EQ(Register(device, "Kaio")->status, 200);
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"0", "kaio"},   {"-1", "kaio"},  {"abc", "kaio"}, {"1001", "kaio"}, {"", "kaio"},
        {"1.5", "kaio"}, {"5", "global"}, {"5", "a b"},    {"5", ""},        {"5", "x';--"}};
    for (const auto& [score, character] : bad) {
        const auto reply =
            Post("/ranking/score",
                 Signed(device, "score",
                        {{"score", score}, {"userId", device.UserId()}, {"uniqueId", character}}));
        EXPECT_EQ(reply->status, 400) << score << " " << character;
        EXPECT_EQ(Json::parse(reply->body)["code"], 3) << score << " " << character;
    }
    // The signature and the receipt are valid here; what is missing is an account for this device.
    EXPECT_EQ(Score(stranger, "kaio", 5)->body, R"({"id":0,"code":5,"sucess":1,"msg":"no account"})");
    EXPECT_EQ(Ranking("global", "daily")->body, "[]");
    const auto bare = Post("/ranking/score", Signed(device, "score",
                                                   {{"score", "5"}, {"userId", device.UserId()}, {"uniqueId", "kaio"}}));
    EXPECT_EQ(bare->status, 400) << "a score without a receipt";
    for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
             {"ref", "set"}, {"rankType", "year"}, {"uniqueId", "a b"}}) {
        // Built anew on each turn, so that a single field differs from a valid request and the
        // refusal can be put down to that field.
        signin::Form form = {{"ref", "get"}, {"uniqueId", "global"}, {"rankType", "daily"}, {"gameId", "1"}};
        signin::SetField(form, field, value);
        const auto reply = Post("/ranking/list", form);
        EXPECT_EQ(reply->status, 400) << field;
        // A refused ranking request has an empty body, so its code is read from the header, unlike
        // the score upload, which puts the code in its JSON.
        EXPECT_EQ(reply->body, "") << field;
        EXPECT_EQ(ErrorCodeOf(reply), 3) << field;
    }
}

TEST_P(BackendFlowTest, ClanMembershipAndLeaving) {
    const Device device;
    ASSERT_EQ(Register(device, "Kaio")->status, 200);
    const std::string created = Admin({"clans", "create", "Storm", "--color", "3"});
    ASSERT_EQ(created.rfind("created clan ", 0), 0u) << created;
    // "created clan " is 13 characters long, so the id starts at position 13 and runs up to the
    // next space. The assertion above makes sure that the prefix is there.
    const std::string clanId = created.substr(13, created.find(' ', 13) - 13);
    Admin({"clans", "assign", device.UserId(), clanId});
    const Json info = Json::parse(Login(device)->body);
    EXPECT_EQ(info["clanName"], "Storm");
    EXPECT_EQ(info["clanId"], std::stoi(clanId));
    EXPECT_EQ(info["clanColor"], 3);

    const auto leave = [&] {
        // The last argument leaves gameId out of the signed form, and the player is named by
        // playerID here instead of userId.
        return Post("/Others/abandonarCla.php?",
                    Signed(device, "clan-leave", {{"playerID", device.UserId()}}, false));
    };
    EXPECT_EQ(leave()->body, R"({"id":0,"code":0,"sucess":2,"msg":"left clan"})");
    EXPECT_EQ(leave()->body, R"({"id":0,"code":7,"sucess":1,"msg":"not in a clan"})");
    EXPECT_EQ(Json::parse(Login(device)->body)["clanName"], "");
    // Sent when the player has already left the clan, so a 401 rather than the "not in a clan"
    // answer shows that the signature is checked first. The path also works without the trailing
    // question mark.
    const auto unsigned_ = Post("/Others/abandonarCla.php", {{"playerID", device.UserId()}});
    EXPECT_EQ(unsigned_->status, 401);
}

// Each value becomes GetParam(), which picks the database engine, and the lambda uses it as the
// test's suffix. The PostgreSQL runs are skipped when no database for them is available.
INSTANTIATE_TEST_SUITE_P(Engines, BackendFlowTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace arena::backend::testing
