// Pure helpers of the backend: periods, validation, rate limiting, caching, replies, options.

#include <gtest/gtest.h>

#include <thread>

#include "CommandLine.hpp"
#include "Periods.hpp"
#include "RankingCache.hpp"
#include "RateLimiter.hpp"
#include "Replies.hpp"
#include "Validation.hpp"

namespace arena::backend {
namespace {

// Each row gives a moment and the three period starts expected for it, all in UTC. The moments sit
// on or next to a boundary, where an error of one second or one day would show.
TEST(Periods, StartsAtUtcMidnightMondayAndFirstOfMonth) {
    struct Case {
        std::int64_t at;
        std::int64_t day, week, month;
    };
    // The last row checks times before zero: the week holding the epoch began on Monday
    // 1969-12-29, which is -259,200. The day of the week therefore has to be worked out correctly
    // for negative results too.
    const Case cases[] = {
        // Wednesday 2024-05-29 23:59:59: week from Monday 05-27, month from 05-01.
        {UtcTime(2024, 5, 29, 23, 59, 59), UtcTime(2024, 5, 29), UtcTime(2024, 5, 27), UtcTime(2024, 5, 1)},
        // One second later it is Thursday.
        {UtcTime(2024, 5, 30), UtcTime(2024, 5, 30), UtcTime(2024, 5, 27), UtcTime(2024, 5, 1)},
        // Saturday 06-01: new month, same week.
        {UtcTime(2024, 6, 1, 12), UtcTime(2024, 6, 1), UtcTime(2024, 5, 27), UtcTime(2024, 6, 1)},
        // Monday 06-03 00:00:00 starts a week.
        {UtcTime(2024, 6, 3), UtcTime(2024, 6, 3), UtcTime(2024, 6, 3), UtcTime(2024, 6, 1)},
        // Sunday 06-02 23:59:59 is still the old week.
        {UtcTime(2024, 6, 2, 23, 59, 59), UtcTime(2024, 6, 2), UtcTime(2024, 5, 27), UtcTime(2024, 6, 1)},
        // Leap day and a year boundary inside an ISO week.
        {UtcTime(2024, 2, 29, 8), UtcTime(2024, 2, 29), UtcTime(2024, 2, 26), UtcTime(2024, 2, 1)},
        {UtcTime(2025, 1, 1, 1), UtcTime(2025, 1, 1), UtcTime(2024, 12, 30), UtcTime(2025, 1, 1)},
        // The epoch was a Thursday.
        {0, 0, UtcTime(1969, 12, 29), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PeriodStart(RankPeriod::kDaily, c.at), c.day) << FormatUtc(c.at);
        EXPECT_EQ(PeriodStart(RankPeriod::kWeek, c.at), c.week) << FormatUtc(c.at);
        EXPECT_EQ(PeriodStart(RankPeriod::kMonth, c.at), c.month) << FormatUtc(c.at);
    }
    // Whole days since the epoch: 86,400 seconds are day 1.
    EXPECT_EQ(UtcDay(UtcTime(1970, 1, 2)), 1);
    EXPECT_EQ(FormatUtc(UtcTime(2024, 5, 29, 23, 59, 59)), "2024-05-29T23:59:59Z");
}

TEST(Periods, RankTypesAreExact) {
    EXPECT_EQ(ParseRankType("daily"), RankPeriod::kDaily);
    EXPECT_EQ(ParseRankType("week"), RankPeriod::kWeek);
    EXPECT_EQ(ParseRankType("month"), RankPeriod::kMonth);
    // No other case, no longer form and no trailing space is accepted.
    for (const char* bad : {"", "Daily", "weekly", "monthly", "day", "daily "}) {
        EXPECT_FALSE(ParseRankType(bad).has_value()) << bad;
    }
}

TEST(Validation, Nicknames) {
    struct Case {
        std::string name;
        bool ok;
    };
    // Length is counted in characters, not bytes: the three CJK characters take nine bytes and
    // pass at the minimum of 3, while "ab" is too short. The maximum is 20. "null" is refused
    // anywhere in the name and in any case. The name with a zero byte needs an explicit length,
    // since a plain literal would end at that byte. The overlong sequence is split into two
    // literals so that "abc" is not read as more hex digits.
    const Case cases[] = {
        {"Kaio", true},
        {"Ryn 2", true},
        {"O'Neil", true},
        {"\xe5\xad\x99\xe6\x82\x9f\xe7\xa9\xba", true},  // three CJK characters
        {"abc", true},
        {std::string(20, 'x'), true},
        {"ab", false},
        {std::string(21, 'x'), false},
        {" Kaio", false},
        {"Kaio ", false},
        {"Ka\nio", false},
        {std::string("Ka\0io", 5), false},
        {"Ka\x7fio", false},
        {"<color=red>x", false},
        {"Nullifier", false},
        {"xNULLx", false},
        {"\xc3\x28\x41\x42", false},  // broken UTF-8
        {"\xc0\xaf"
         "abc",
         false},                     // overlong '/'
        {"\xed\xa0\x80xyz", false},  // surrogate
    };
    for (const auto& c : cases) {
        // The function returns the problem it found, so an empty result means the name is fine.
        // Printable keeps control bytes of a bad name out of the test output.
        EXPECT_EQ(!NicknameProblem(c.name).has_value(), c.ok) << Printable(c.name);
    }
    // Only ASCII letters are lowered. The accented capital keeps its bytes c3 89, although its
    // small form is c3 a9.
    EXPECT_EQ(NameKey("KaIo \xc3\x89"), "kaio \xc3\x89");
}

TEST(Validation, IdsCodesAndNumbers) {
    EXPECT_TRUE(IsCharacterId("kaio_ssj-2.alt"));
    // "global" is well formed but refused, because the rankings use that word for a board of its
    // own next to the characters' boards.
    for (const char* bad : {"", "global", "a b", "a'b", "a;b", "\xc3\xa9"}) {
        EXPECT_FALSE(IsCharacterId(bad)) << bad;
    }
    // One character too many: 65 is over the limit.
    EXPECT_FALSE(IsCharacterId(std::string(65, 'a')));
    // Codes are raised to upper case, so a player may type them in either case even though the
    // store compares them exactly.
    EXPECT_EQ(NormaliseCode("summer-24"), "SUMMER-24");
    // Besides forbidden characters this covers a code that is too short, and one of three accented
    // letters that is long enough but not ASCII.
    for (const char* bad : {"ab", "a b c", "x'--", "CODE;", "\xc3\xa9\xc3\xa9\xc3\xa9"}) {
        EXPECT_FALSE(NormaliseCode(bad).has_value()) << bad;
    }
    struct Number {
        std::string text;
        std::optional<std::int64_t> value;
    };
    // The whole text must be a plain decimal number within the range. Spaces, a plus sign, an
    // exponent or a hex prefix each spoil it. 1001 is just past the upper bound, and the long row
    // does not fit into 64 bits and must be refused, not wrapped.
    const Number numbers[] = {{"12", 12},
                              {"0", 0},
                              {"-3", std::nullopt},
                              {"+3", std::nullopt},
                              {" 3", std::nullopt},
                              {"3 ", std::nullopt},
                              {"1e3", std::nullopt},
                              {"0x10", std::nullopt},
                              {"1001", std::nullopt},
                              {"99999999999999999999999", std::nullopt},
                              {"", std::nullopt}};
    for (const auto& n : numbers) EXPECT_EQ(ParseInteger(n.text, 0, 1000), n.value) << n.text;
    // A minus sign is valid in itself; "-3" failed above only because that range starts at 0.
    EXPECT_EQ(ParseInteger("-3", -5, 5), -3);
}

TEST(Validation, RedirectAddresses) {
    // As with nicknames, an empty result means that the address is accepted.
    EXPECT_FALSE(RedirectProblem("https://play.example.com/arena").has_value());
    for (const char* bad : {"play.example.com", "https://example.org/x", "javascript:alert(1)",
                            "https://exa mple.com", "ftp://example.com"}) {
        EXPECT_TRUE(RedirectProblem(bad).has_value()) << bad;
    }
}

TEST(Validation, PrintableEscapesControlBytes) {
    // The backslash is escaped as well, as \x5c. Otherwise text that merely contains the
    // characters \x0a would look the same as an escaped line break.
    EXPECT_EQ(Printable("a\nb\\c\x1b[2J"), "a\\x0ab\\x5cc\\x1b[2J");
    // The limit applies to the text kept; the three dots come on top of it.
    EXPECT_EQ(Printable(std::string(10, 'x'), 4), "xxxx...");
}

TEST(RateLimiter, AllowsABurstThenTheAverageRate) {
    // Two requests per second on average, with up to three at once.
    RateLimiter limiter(2.0, 3.0);
    // Times are passed in, so the test moves the clock by hand and never sleeps.
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0)) << i;
    EXPECT_FALSE(limiter.Allow("a", t0));
    EXPECT_TRUE(limiter.Allow("b", t0));  // clients are separate
    // 0.4 s at 2 per second gives 0.8 of a request, not yet a whole one. The refusal must not use
    // up that part: 0.1 s later it has grown to 1.0 and the next call passes once.
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(400)));
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
    // A long pause refills only up to the burst.
    const auto later = t0 + std::chrono::seconds(100);
    // The pause would earn about 199 requests, but only 3 are kept.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", later)) << i;
    EXPECT_FALSE(limiter.Allow("a", later));
}

TEST(RateLimiter, ZeroRateMeansUnlimitedAndTheTableStaysBounded) {
    // With a burst of 1, a limiter that took the rate literally would refuse the second call.
    RateLimiter unlimited(0, 1);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(unlimited.Allow("a"));
    RateLimiter small(1.0, 1.0, 32);
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // Far more clients than the 32 given as the third argument arrive at one instant, so nothing
    // refills meanwhile. Each is new and must still be let in: a full table may not turn newcomers
    // away.
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(small.Allow("client" + std::to_string(i), t0));
}

TEST(RankingCache, ServesFreshEntriesAndDropsInvalidatedOnes) {
    RankingCache cache(std::chrono::hours(1));
    // Even a miss hands out a generation. The caller passes it back to Put, which can then tell
    // whether the board changed in between.
    auto miss = cache.Get("global", "daily", 100);
    EXPECT_FALSE(miss.body.has_value());
    cache.Put("global", "daily", 100, "[1]", miss.generation);
    cache.Put("kaio", "daily", 100, "[2]", cache.Get("kaio", "daily", 100).generation);
    EXPECT_EQ(cache.Get("global", "daily", 100).body, "[1]");
    // Board, period and period start together form the key; a difference in one of them is a miss.
    EXPECT_FALSE(cache.Get("global", "daily", 200).body.has_value());
    EXPECT_FALSE(cache.Get("global", "week", 100).body.has_value());
    // Drops the entries of this board only; "kaio" is still served below.
    cache.Invalidate("global");
    EXPECT_FALSE(cache.Get("global", "daily", 100).body.has_value());
    EXPECT_EQ(cache.Get("kaio", "daily", 100).body, "[2]");
}

TEST(RankingCache, RefusesAReplyComputedBeforeAnUpload) {
    RankingCache cache(std::chrono::hours(1));
    const auto lookup = cache.Get("global", "daily", 100);  // a reader starts its query...
    cache.Invalidate("global");                             // ...an upload lands meanwhile...
    // The generation dates from before the invalidation, so the reply is thrown away. Storing it
    // would hide the upload from readers for up to an hour.
    cache.Put("global", "daily", 100, "[stale]", lookup.generation);
    EXPECT_FALSE(cache.Get("global", "daily", 100).body.has_value());
    // A lifetime of zero turns the cache off: what is put in is never served.
    RankingCache off(std::chrono::milliseconds(0));
    off.Put("global", "daily", 100, "[1]", off.Get("global", "daily", 100).generation);
    EXPECT_FALSE(off.Get("global", "daily", 100).body.has_value());
}

TEST(RankingCache, OneReaderRecomputesAnOldReplyWhileOthersGetIt) {
    // The lifetime is short so that the entry is old after the sleep but still held.
    RankingCache cache(std::chrono::milliseconds(1));
    cache.Put("global", "daily", 100, "[old]", cache.Get("global", "daily", 100).generation);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // let it grow old
    // An empty body tells exactly one caller to recompute. Without this, every reader arriving at
    // that moment would run the same query.
    EXPECT_FALSE(cache.Get("global", "daily", 100).body.has_value());  // this reader recomputes...
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Get("global", "daily", 100).body, "[old]");  // ...the others need not
    }
}

// Bodies are compared character for character, so the order of the keys, the spelling "sucess" and
// the choice between number and string are all fixed here. Changing one of them changes what
// clients receive.
TEST(Replies, ExactShapes) {
    EXPECT_EQ(MessageReply(kMessageSuccess, 4, 0, "day1").body,
              R"({"id":4,"code":0,"sucess":2,"msg":"day1"})");
    const Reply taken = ErrorReply(ReplyKind::kMessage, ErrorCode::kNameTaken, "name taken");
    // Errors of this kind travel inside the body with status 200. A failed login is the opposite:
    // status 401 and no body.
    EXPECT_EQ(taken.status, 200);
    EXPECT_EQ(taken.body, R"({"id":0,"code":2,"sucess":1,"msg":"name taken"})");
    EXPECT_EQ(taken.error, "2 name taken");
    const Reply login = ErrorReply(ReplyKind::kLogin, ErrorCode::kAuthFailed, "bad");
    EXPECT_EQ(login.status, 401);
    EXPECT_EQ(login.body, "");
    // The result field is a string that itself contains JSON, which is why its quotes are escaped.
    // A client has to parse it a second time.
    EXPECT_EQ(ErrorReply(ReplyKind::kReward, ErrorCode::kUnknownCode, "code not found").body,
              R"({"type":0,"result":"{\"value\":\"code not found\"}"})");
    RedeemCode coins{"C", RewardKind::kMoney, 3, 250, "", 0, 0, 0, 0};
    // The amount is sent as a string and the coin type as a number. The outer type is 1 for money,
    // 2 for a character and 0 for an error.
    EXPECT_EQ(RewardReply(coins).body, R"({"type":1,"result":"{\"value\":\"250\",\"type\":3}"})");
    RedeemCode hero{"H", RewardKind::kCharacter, 0, 0, "kaio", 0, 0, 0, 0};
    EXPECT_EQ(RewardReply(hero).body, R"({"type":2,"result":"{\"value\":\"kaio\"}"})");
    EXPECT_EQ(RankingJson({{"u1", 35, "A\"b"}, {"u2", 3, "C"}}),
              R"([{"UserId":"u1","Score":"35","Name":"A\"b"},{"UserId":"u2","Score":"3","Name":"C"}])");
    // No entries give an empty array, never an empty body or null.
    EXPECT_EQ(RankingJson({}), "[]");
    Account account;
    account.name = "Kaio";
    account.clanName = "Storm";
    account.privilege = 55;
    account.clanId = 3;
    account.clanColor = 2;
    // The rank and the ticket are passed in separately because the account does not hold them. The
    // privilege goes out as userP.
    EXPECT_EQ(LoginReply(account, 7, "ab.cd").body,
              R"({"userName":"Kaio","clanName":"Storm","userP":55,"clanId":3,"clanColor":2,)"
              R"("userRank":7,"ticket":"ab.cd"})");
}

TEST(CommandLine, ParsesOptionsAndRefusesMistakes) {
    // An option with a value name, such as PORT, needs a value; one with an empty name is a plain
    // flag. The last two numbers allow between 0 and 1 positional arguments.
    const CommandSpec spec{"x", "y", {{"port", "PORT", ""}, {"quiet", "", ""}}, 0, 1};
    std::string error;
    auto parsed = ParseArgs(spec, {"--port", "80", "file", "--quiet"}, &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_EQ(parsed->Get("port"), "80");
    EXPECT_TRUE(parsed->Has("quiet"));
    EXPECT_EQ(parsed->positionals, std::vector<std::string>{"file"});
    EXPECT_EQ(ParseArgs(spec, {"--port=81"}, &error)->Get("port"), "81");
    // After a bare "--" everything is positional, even text that looks like an option.
    EXPECT_TRUE(ParseArgs(spec, {"--", "--port"}, &error)->positionals[0] == "--port");
    // Help wins over other mistakes: three positionals would otherwise be refused.
    EXPECT_TRUE(ParseArgs(spec, {"--help", "a", "b", "c"}, &error)->help);
    // In order: unknown option, missing value, option given twice, value for a flag, one
    // positional too many, and a single dash.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"}, {"--port"}, {"--port", "1", "--port", "2"}, {"--quiet=1"}, {"a", "b"}, {"-x"}};
    for (const auto& args : bad) {
        EXPECT_FALSE(ParseArgs(spec, args, &error).has_value()) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace arena::backend
