// The web records and text helpers: authored forms, reply records read from JSON (including
// malformed replies), the login profile, name formatting with escaping, and the authored
// web.json.
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/render/RichText.hpp"
#include "web/GlobalUserInfo.hpp"
#include "web/PHPData.hpp"
#include "web/PHPForm.hpp"
#include "web/SocialManager.hpp"
#include "web/WebConfig.hpp"
#include "web/WebText.hpp"

namespace {
using namespace arena;

// The log sink is shared by the whole process, so it is emptied before each test; otherwise a
// Contains check could pass on a line left by an earlier one. The aliases below reuse this fixture
// while giving each group of tests its own suite name.
class QuietTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogSink::Current().SetEcho(false);
        engine::LogSink::Current().Clear();
    }
};

using PHPFormTest = QuietTest;

// The second override of userId wins, names are matched by exact case, and a name the form does
// not have is logged and adds no field. The count therefore stays at three after four calls.
TEST_F(PHPFormTest, OverridesChangeOnlyExistingFieldsAndKeepTheOrder) {
    PHPForm form({{"userId", "a"}, {"gameId", "1"}, {"extra", "kept"}});
    form.OverrideValue("userId", "first");
    form.OverrideValue("userId", "second");
    form.OverrideValue("UserId", "wrong case");
    form.OverrideValue("missing", "x");
    const engine::HttpForm expected = {{"userId", "second"}, {"gameId", "1"}, {"extra", "kept"}};
    EXPECT_EQ(form.ToHttpForm(), expected);
    EXPECT_EQ(form.Data().size(), 3u);
    ASSERT_NE(form.GetData("gameId"), nullptr);
    EXPECT_EQ(form.GetData("gameId")->Value, "1");
    EXPECT_EQ(form.GetData("GAMEID"), nullptr);
    EXPECT_TRUE(engine::LogSink::Current().Contains("param not found"));
}

// Duplicate names are allowed in a form built directly, and an override stops at the first match:
// a=1, a=2 becomes a=x, a=2.
TEST_F(PHPFormTest, TheFirstOfTwoFieldsOfOneNameIsTheOneOverridden) {
    PHPForm form({{"a", "1"}, {"a", "2"}});
    form.OverrideValue("a", "x");
    const engine::HttpForm expected = {{"a", "x"}, {"a", "2"}};
    EXPECT_EQ(form.ToHttpForm(), expected);
}

using PHPDataTest = QuietTest;

TEST_F(PHPDataTest, MessageRepliesReadUnderTheirShortKeys) {
    struct Case {
        const char* json;
        int id, code, type;
        const char* message;
    };
    // The outcome is read from the key spelled "sucess" and is separate from "code". A whole
    // number written as 2.0 is accepted as 2, while 99999999999 does not fit an int and leaves id
    // at 0. Text that is not a JSON object gives a record of defaults, not an exception.
    const Case cases[] = {
        {R"({"id":7,"code":0,"sucess":2,"msg":"ok"})", 7, 0, 2, "ok"},
        {R"({"sucess":1,"code":2})", 0, 2, 1, ""},
        {R"({"code":2,"msg":"no outcome"})", 0, 2, 0, "no outcome"},
        {R"({"sucess":"2","code":"2","msg":5})", 0, 0, 0, ""},  // wrong types keep the defaults
        {R"({"sucess":2.0,"id":99999999999})", 0, 0, 2, ""},    // out of range keeps the default
        {R"([1,2])", 0, 0, 0, ""},
        {"not json", 0, 0, 0, ""},
        {"", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const PHPData d = PHPData::FromJson(c.json);
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(static_cast<int>(d.type), c.type);
        EXPECT_EQ(d.message, c.message);
    }
    // Ties the number to the enumerator: outcome 1 is Error, whatever the code says.
    EXPECT_EQ(PHPData::FromJson(R"({"sucess":1,"code":2})").type, PHPMessageType::Error);
}

TEST_F(PHPDataTest, RewardRepliesCarryAnInnerRecord) {
    // The result field is a string that itself holds JSON, hence the escaped quotes. Reading takes
    // two steps: the outer record gives the type and the text, then the record class matching that
    // type parses the text. Here outer type 1 is money, and inner type 3 is the Blue coin.
    const PHPRewardData money = PHPRewardData::FromJson(R"({"type":1,"result":"{\"value\":\"50\",\"type\":3}"})");
    EXPECT_EQ(money.type, RewardType::money);
    const PHPCoinData coins = PHPCoinData::FromJson(money.result);
    EXPECT_EQ(coins.value, "50");
    EXPECT_EQ(coins.type, CoinType::Blue);

    const PHPRewardData character = PHPRewardData::FromJson(R"({"type":2,"result":"{\"value\":\"hero01\"}"})");
    EXPECT_EQ(character.type, RewardType::character);
    EXPECT_EQ(PHPSingleData::FromJson(character.result).value, "hero01");

    // An unreadable reply turns into the error type, so a caller can tell it from a real reward by
    // the type alone.
    EXPECT_EQ(PHPRewardData::FromJson("garbage").type, RewardType::error);
    // A number where text is expected is taken over as its text, unlike the message field of
    // PHPData, where the number 5 leaves the default.
    EXPECT_EQ(PHPCoinData::FromJson(R"({"value":12})").value, "12");
}

TEST_F(PHPDataTest, RankingTablesReadRowsInOrderAndRefuseNonArrays) {
    std::vector<PHPRankingData> rows;
    // Four elements give three rows: the bare 7 is skipped, the numeric score 12 becomes "12", and
    // the row with only a name keeps empty strings for the rest.
    ASSERT_TRUE(PHPRankingData::ListFromJson(
        R"([{"UserId":"u1","Score":"30","Name":"Ann"},7,{"UserId":"u2","Score":12,"Name":"Bo"},{"Name":"C"}])", rows));
    const std::vector<PHPRankingData> expected = {{"u1", "30", "Ann"}, {"u2", "12", "Bo"}, {"", "", "C"}};
    EXPECT_EQ(rows, expected);
    // The rows still hold the three entries from above when the first bad text is read, so finding
    // them empty shows that a failed read clears the list and leaves no stale ranking.
    for (const char* bad : {"", "null", R"({"UserId":"u1"})", "[", "\"text\""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PHPRankingData::ListFromJson(bad, rows));
        EXPECT_TRUE(rows.empty());
    }
    std::string big = "[";
    // Builds five rows more than the limit, with a comma before each row but the first. Reading
    // still succeeds and keeps kMaxRows rows; the surplus is dropped.
    for (size_t i = 0; i < PHPRankingData::kMaxRows + 5; ++i) big += std::string(i ? "," : "") + R"({"Name":"x"})";
    ASSERT_TRUE(PHPRankingData::ListFromJson(big + "]", rows));
    EXPECT_EQ(rows.size(), PHPRankingData::kMaxRows);
}

using GlobalUserInfoTest = QuietTest;

TEST_F(GlobalUserInfoTest, LoginRepliesBecomeProfiles) {
    // A ranking of -5 is what a profile reports when no rank was given, with or without a name.
    EXPECT_EQ(GlobalUserInfo().UserRanking(), -5);
    EXPECT_EQ(GlobalUserInfo("Kai").UserRanking(), -5);
    EXPECT_EQ(GlobalUserInfo("Kai").userName.Get(), "Kai");

    auto info = GlobalUserInfo::FromJson(
        R"({"userName":"Kai","clanName":"Storm","userP":2,"clanId":4,"clanColor":3,"userRank":17,"ticket":"ab.cd"})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->userName.Get(), "Kai");
    EXPECT_EQ(info->clanName.Get(), "Storm");
    EXPECT_EQ(info->userP, 2);
    EXPECT_EQ(info->clanId, 4);
    EXPECT_EQ(info->clanColor, 3);
    EXPECT_EQ(info->UserRanking(), 17);
    EXPECT_EQ(info->ticket, "ab.cd");

    // Only the name is required. A field of the wrong type, such as the text "high" for userP,
    // falls back to its default without spoiling the rest of the profile.
    auto sparse = GlobalUserInfo::FromJson(R"({"userName":"Kai","userP":"high"})");
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->userP, 0);
    EXPECT_EQ(sparse->UserRanking(), -5);
    EXPECT_EQ(sparse->ticket, "");

    // Without a userName that is a string there is no profile at all, even if the text is valid
    // JSON.
    for (const char* bad : {"", "[]", "{}", R"({"userName":5})", "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(GlobalUserInfo::FromJson(bad));
    }
    // One character over the limit: the ticket is dropped whole, not cut short, since part of a
    // ticket would be of no use. The login itself still counts.
    const std::string longTicket(GlobalUserInfo::kMaxTicketLength + 1, 'a');
    auto withLong = GlobalUserInfo::FromJson(R"({"userName":"K","ticket":")" + longTicket + "\"}");
    ASSERT_TRUE(withLong);
    EXPECT_EQ(withLong->ticket, "");
}

TEST(WebTextTest, LettersAreCodePoints) {
    EXPECT_EQ(LetterCount(""), 0u);
    EXPECT_EQ(LetterCount("abc"), 3u);
    // Three bytes but two letters, because é takes two bytes in UTF-8. Counting bytes would make
    // the nickname limits stricter for accented and Asian names.
    EXPECT_EQ(LetterCount("Zé"), 2u);
    EXPECT_EQ(LetterCount("日本"), 2u);
    EXPECT_EQ(LetterCount("\xF0\x9F\x98\x80"), 1u);
    EXPECT_EQ(LetterCount("\xC3"), 1u);  // a broken sequence still counts
    EXPECT_TRUE(LengthWithin("abc", 3, 12));
    EXPECT_FALSE(LengthWithin("ab", 3, 12));
    // Both limits are inclusive: three letters, nine bytes long, fit a range of exactly 3 to 3.
    EXPECT_TRUE(LengthWithin("日本語", 3, 3));
    EXPECT_FALSE(LengthWithin("abcd", 3, 3));
}

TEST(WebTextTest, VersionRepliesAreStrictDecimalNumbers) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Whitespace around the number is tolerated, as in " 12\n", but a plus sign, a decimal point,
    // a leading letter or a second number is refused. A value too large for an int gives no result
    // instead of a wrapped one.
    const Case cases[] = {{"7", 7},          {" 12\n", 12},  {"-3", -3},         {"0", 0},  {"", std::nullopt},
                          {"+4", std::nullopt}, {"4.0", std::nullopt}, {"v4", std::nullopt}, {"4 5", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseVersionNumber(c.text), c.value);
    }
}

class SocialManagerTest : public QuietTest {
protected:
    engine::Engine engine_;
    // Must stay below engine_, because members are initialised in order of declaration and this
    // one is created through the engine.
    SocialManager* social_ = engine_.CreateObject("social")->AddComponent<SocialManager>();
};

TEST_F(SocialManagerTest, NamesAreColouredByTeamTagAndColourInThatOrder) {
    social_->colorHex = [](int id) { return id == 3 ? std::string("#FF8800") : std::string("#FFFFFF"); };
    struct Case {
        const char* name;
        const char* tag;
        int color;
        bool shadow;
        const char* team;
        const char* expected;
    };
    // Team "NT" and an empty tag each leave their part out. T1 is drawn in #BFFF00 and T2 in red,
    // the tag in white, and the name in the colour looked up by id, so id 3 gives #FF8800 and id 1
    // gives #FFFFFF. The shadow flag turns each part black, whatever the team or the id.
    const Case cases[] = {
        {"Kai", "WAR", 3, false, "T1", "<color=#BFFF00>[T1]</color><color=white>[WAR]</color><color=#FF8800>Kai</color>"},
        {"Kai", "", 3, false, "NT", "<color=#FF8800>Kai</color>"},
        {"Kai", "", 1, false, "T2", "<color=red>[T2]</color><color=#FFFFFF>Kai</color>"},
        {"Kai", "WAR", 3, true, "T2", "<color=black>[T2]</color><color=black>[WAR]</color><color=black>Kai</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(social_->UserName(c.name, c.tag, c.color, c.shadow, c.team), c.expected);
    }
}

TEST_F(SocialManagerTest, PlayerWrittenPartsCannotAddTags) {
    social_->colorHex = [](int) { return std::string("#FF8800"); };
    // Escaping replaces & and < but leaves > alone, since a tag cannot start without <. The
    // ampersand matters too: the typed text "&lt;" becomes "&amp;lt;", so the label shows the four
    // characters typed and not a bracket.
    const std::string name = social_->UserName("<color=red>X</color>", "</color>&lt;", 0, false, "<T1>");
    EXPECT_EQ(name, "<color=red>[&lt;T1>]</color><color=white>[&lt;/color>&amp;lt;]</color>"
                    "<color=#FF8800>&lt;color=red>X&lt;/color></color>");
    // What the label shows is exactly what the players wrote, in the three colours only.
    const auto runs = engine::ParseRichText(name, engine::Color::White());
    // Parsing the result back gives one run for each of team, tag and name; a tag that slipped
    // through would split or recolour a run.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "[<T1>]");
    EXPECT_EQ(runs[1].text, "[</color>&lt;]");
    EXPECT_EQ(runs[2].text, "<color=red>X</color>");
    // A colour table entry that is not a colour cannot inject either.
    social_->colorHex = [](int id) {
        return id == 1 ? std::string("FF0000") : id == 2 ? std::string("red><b") : std::string("yellow");
    };
    EXPECT_EQ(social_->UserName("A", "", 1, false, "NT"), "<color=#FF0000>A</color>");
    EXPECT_EQ(social_->UserName("A", "", 2, false, "NT"), "<color=white>A</color>");
    EXPECT_EQ(social_->UserName("A", "", 3, false, "NT"), "<color=yellow>A</color>");
}

TEST_F(SocialManagerTest, ProfilesComeFromLoginOrOfflineAndKeepTheUserId) {
    // Before any registration there is no profile, and the ticket reads as empty, so callers must
    // check Info for null but may ask for the ticket freely.
    EXPECT_EQ(social_->Info(), nullptr);
    EXPECT_EQ(social_->SessionTicket(), "");
    social_->OverrideNickname("nobody");  // no profile: ignored
    EXPECT_EQ(social_->Info(), nullptr);

    auto info = GlobalUserInfo::FromJson(R"({"userName":"Kai","userRank":4,"ticket":"t1"})");
    ASSERT_TRUE(info);
    // The user id is handed over separately because the login reply does not supply it; the ticket
    // comes from the reply.
    social_->Register(*info, "u0123");
    EXPECT_EQ(social_->Name(), "Kai");
    EXPECT_EQ(social_->UserId(), "u0123");
    EXPECT_EQ(social_->SessionTicket(), "t1");
    // Only the name changes; the ranking of 4 from the login stays.
    social_->OverrideNickname("Kael");
    EXPECT_EQ(social_->Name(), "Kael");
    EXPECT_EQ(social_->Info()->UserRanking(), 4);

    // Replaces the whole profile: the ranking returns to -5 and the earlier ticket is gone, so an
    // offline player does not carry an old session. The user id is kept outside the profile and
    // survives.
    social_->RegisterWithoutLogin("Offline");
    EXPECT_EQ(social_->Name(), "Offline");
    EXPECT_EQ(social_->Info()->UserRanking(), -5);
    EXPECT_EQ(social_->SessionTicket(), "");
    EXPECT_EQ(social_->UserId(), "u0123");
}

class WebConfigTest : public QuietTest {
protected:
    // Reads the file again on each call, so a test may edit its copy without affecting another
    // case.
    engine::Json Authored() { return engine::LoadJsonFile(std::string(ARENA_SOURCE_DIR) + "/data/web.json"); }
};

TEST_F(WebConfigTest, TheAuthoredFileLoadsWithEveryRequest) {
    const WebConfig c = WebConfig::Load(std::string(ARENA_SOURCE_DIR) + "/data/web.json");
    // Walks the loader's own list of required requests and fields, so an entry added there is
    // checked here without changing the test.
    for (const auto& [name, fields] : WebConfig::RequiredRequests()) {
        SCOPED_TRACE(name);
        const WebRequestConfig& r = c.Request(name);
        for (const auto& f : fields) EXPECT_NE(r.form.GetData(f), nullptr) << f;
    }
    EXPECT_EQ(c.Request("login").operation, "login");
    // The operation may be empty for this request, though not for all: scoreUpload without one is
    // refused in the faults test below.
    EXPECT_EQ(c.Request("rankingList").operation, "");
    EXPECT_GE(c.outdatedFeedback.size(), 1u);
    EXPECT_LE(c.nicknameLimits.minLetters, c.nicknameLimits.maxLetters);
    // An unknown request name throws instead of returning an empty request.
    EXPECT_THROW(c.Request("nope"), engine::DataError);
}

TEST_F(WebConfigTest, AddressesJoinTheBaseOnce) {
    WebConfig c = WebConfig::FromJson(Authored(), "web.json");
    // The base ends in a slash on purpose. Joined with "/account/login" it must give one slash and
    // not two, and "version" without a slash must work as well. A full address is returned as it
    // is, without the base.
    c.baseAddress = "http://127.0.0.1:9000/";
    EXPECT_EQ(c.Url("/account/login"), "http://127.0.0.1:9000/account/login");
    EXPECT_EQ(c.Url("version"), "http://127.0.0.1:9000/version");
    EXPECT_EQ(c.Url("https://other.example.com/v"), "https://other.example.com/v");
    EXPECT_EQ(c.RequestUrl("nickname"), "http://127.0.0.1:9000/account/nickname");
}

TEST_F(WebConfigTest, AuthoringFaultsNameTheirPlace) {
    struct Case {
        const char* name;
        std::function<void(engine::Json&)> edit;
        const char* path;
    };
    // Each edit breaks one rule in an otherwise valid file. The login form is replaced by one
    // holding only gameId, so its other required fields are absent; redeem gets a second "code";
    // and a maxLetters of 1 is a fault only because the authored minimum is higher.
    const std::vector<Case> cases = {
        {"base not http", [](engine::Json& j) { j["baseAddress"] = "ftp://x"; }, "$.baseAddress"},
        {"request missing", [](engine::Json& j) { j["requests"].erase("nickname"); }, "$.requests.nickname"},
        {"field missing",
         [](engine::Json& j) { j["requests"]["login"]["form"] = engine::Json::parse(R"([{"Param":"gameId"}])"); },
         "$.requests.login.form"},
        {"unsigned user request", [](engine::Json& j) { j["requests"]["scoreUpload"].erase("operation"); },
         "$.requests.scoreUpload"},
        {"duplicate field",
         [](engine::Json& j) { j["requests"]["redeem"]["form"].push_back(engine::Json::parse(R"({"Param":"code"})")); },
         "$.requests.redeem.form"},
        {"limits reversed", [](engine::Json& j) { j["nicknameLimits"]["maxLetters"] = 1; }, "$.nicknameLimits.maxLetters"},
        {"timeout zero", [](engine::Json& j) { j["http"]["requestTimeoutMs"] = 0; }, "$.http.requestTimeoutMs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Json j = Authored();
        c.edit(j);
        try {
            WebConfig::FromJson(j, "web.json");
            // Reached only if the broken file was accepted. An exception of another type is not
            // caught here and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(e.file(), "web.json");
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: a reported path that goes deeper than the expected one, such as an index below
            // $.requests.redeem.form, still passes.
            EXPECT_EQ(e.path().rfind(c.path, 0), 0u) << e.path();
        }
    }
}

}  // namespace
