// The same cases against every storage engine: SQLite always, PostgreSQL when
// ARENA_TEST_PG_URL names a database.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "OpenStore.hpp"
#include "Store.hpp"
#include "TestDatabase.hpp"

namespace arena::backend {
namespace {

using testing::TestDatabase;

// This is 2024-05-29 16:26:40 UTC, a Wednesday. A fixed clock lets every expected time below be
// written as an offset from it.
constexpr std::int64_t kNow = 1'717'000'000;
// Starts of the day, week and month that contain kNow, in the order daily, week, month. The day
// start is kNow less 59,200 seconds, the week start is two days before that (Monday 05-27) and the
// month start is 05-01. The ranking test indexes this array by that order.
const PeriodStarts kStarts = {1'716'940'800, 1'716'768'000, 1'714'521'600};

// The parameter is the engine name, so each TEST_P body runs once per engine on its own new, empty
// database.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The parameter goes straight to Create, which gives null only for an engine that has no
        // database to use.
        db_ = TestDatabase::Create(GetParam());
        // A skip raised in SetUp also keeps the test body from running, so no body has to check
        // store_ for null.
        if (!db_) GTEST_SKIP() << "set " << testing::kPgUrlEnv << " to test PostgreSQL";
        store_ = OpenStore(db_->Url(), 16);
    }

    // Registers an account named after its id.
    void AddAccount(const std::string& userId, const std::string& name = "") {
        // The same text serves as display name and as lookup name, so accounts made here can be
        // found under exactly the name they show.
        const std::string n = name.empty() ? "name-" + userId : name;
        // A failed ASSERT returns from this helper only. The calling test goes on, with the
        // failure already recorded.
        ASSERT_EQ(store_->CreateAccount(userId, "key-" + userId, n, n, kNow, nullptr),
                  CreateAccountResult::kCreated);
    }

    // Declared before store_ on purpose: members are destroyed in reverse order, so the store
    // closes before the database's folder is removed or its schema dropped.
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<Store> store_;
};

// CreateAccount takes the user id, the key, the shown name, the lookup name, the time and an
// optional place for the new numeric id. User id and lookup name must each be unique, and the
// result tells which of the two clashed.
TEST_P(StoreTest, AccountsAreCreatedOnceWithUniqueIdsAndNames) {
    std::int64_t first = 0;
    ASSERT_EQ(store_->CreateAccount("u1", "k1", "Kaio", "kaio", kNow, &first), CreateAccountResult::kCreated);
    std::int64_t second = 0;
    ASSERT_EQ(store_->CreateAccount("u2", "k2", "Ryn", "ryn", kNow + 1, &second),
              CreateAccountResult::kCreated);
    EXPECT_GT(first, 0);
    // Numeric ids grow with each account; later code may rely on the order but not on the ids
    // being consecutive.
    EXPECT_GT(second, first);

    // Only the user id clashes here: key and name are both new.
    EXPECT_EQ(store_->CreateAccount("u1", "k9", "Other", "other", kNow, nullptr),
              CreateAccountResult::kIdTaken);
    // The shown name "KAIO" differs from "Kaio", but both have the lookup name "kaio", and that is
    // the one that has to be unique.
    EXPECT_EQ(store_->CreateAccount("u3", "k3", "KAIO", "kaio", kNow, nullptr),
              CreateAccountResult::kNameTaken);
    // A refused creation must leave no row behind, not even for an id that was free.
    EXPECT_FALSE(store_->FindAccount("u3").has_value());

    const auto account = store_->FindAccount("u1");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->id, first);
    EXPECT_EQ(account->publicKey, "k1");
    EXPECT_EQ(account->name, "Kaio");
    EXPECT_EQ(account->privilege, 0);
    EXPECT_EQ(account->clanId, 0);
    EXPECT_EQ(account->clanName, "");
    EXPECT_EQ(account->createdAt, kNow);
    // The search goes by lookup name: "ryn" finds the account that is shown as "Ryn".
    EXPECT_EQ(store_->FindAccountByName("ryn")->userId, "u2");
    EXPECT_FALSE(store_->FindAccountByName("nobody").has_value());
}

TEST_P(StoreTest, HostileTextIsStoredVerbatim) {
    // One name each for a way that text can be mistaken for SQL: a closing quote with a second
    // statement, quotes and a backslash, pattern wildcards, bytes outside ASCII, and the
    // placeholder forms of both engines.
    const std::string names[] = {"Robert'); DROP TABLE accounts;--", "a\"b\\c", "%_*?",
                                 "\xe5\xad\x99\xe6\x82\x9f\xe7\xa9\xba", "$1 ?1 :x @y"};
    int i = 0;
    for (const auto& name : names) {
        const std::string id = "u" + std::to_string(i++);
        ASSERT_EQ(store_->CreateAccount(id, "k", name, name, kNow, nullptr), CreateAccountResult::kCreated)
            << name;
        EXPECT_EQ(store_->FindAccount(id)->name, name);
        EXPECT_EQ(store_->FindAccountByName(name)->userId, id);
    }
    // The count shows that the accounts table still exists and holds one row per name.
    EXPECT_EQ(store_->ListAccounts(0, 100).size(), std::size(names));
    // Pasted into a query, this id would turn the condition into one that is true for every row.
    // Bound as a value it matches nothing.
    EXPECT_FALSE(store_->FindAccount("u0' OR '1'='1").has_value());
}

TEST_P(StoreTest, RenameRespectsUniqueNames) {
    AddAccount("u1", "alpha");
    AddAccount("u2", "beta");
    struct Case {
        std::string user, name;
        RenameResult expected;
    };
    // The rows share one store and run in order, so each depends on the renames before it. For
    // example, "gamma" is free in the second row and taken by u1 in the fourth.
    const Case cases[] = {
        {"u1", "beta", RenameResult::kNameTaken},
        {"u1", "gamma", RenameResult::kRenamed},
        {"u1", "gamma", RenameResult::kRenamed},  // renaming to its own name is fine
        {"u2", "gamma", RenameResult::kNameTaken},
        {"u2", "alpha", RenameResult::kRenamed},  // freed by u1's rename
        {"nobody", "delta", RenameResult::kNoAccount},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store_->RenameAccount(c.user, c.name, c.name), c.expected) << c.user << " " << c.name;
    }
    // The final names also show that the refused renames changed nothing.
    EXPECT_EQ(store_->FindAccount("u1")->name, "gamma");
    EXPECT_EQ(store_->FindAccount("u2")->name, "alpha");
}

TEST_P(StoreTest, PrivilegeAndListing) {
    for (int i = 0; i < 5; ++i) AddAccount("u" + std::to_string(i));
    EXPECT_TRUE(store_->SetPrivilege("u3", 55));
    // False means that no account matched; a missing account is not created by setting its
    // privilege.
    EXPECT_FALSE(store_->SetPrivilege("missing", 55));
    EXPECT_EQ(store_->FindAccount("u3")->privilege, 55);
    // The arguments are the number of rows to skip and the most to return. Of u0 to u4, (1, 2)
    // gives u1 and u2, and (4, 10) below gives only u4.
    const auto page = store_->ListAccounts(1, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].userId, "u1");
    EXPECT_EQ(page[1].userId, "u2");
    EXPECT_EQ(store_->ListAccounts(4, 10).size(), 1u);
}

TEST_P(StoreTest, NoncesAreUsedOnceUntilTheyExpire) {
    // The last argument is the time at which the record expires. True means the nonce was new and
    // is now recorded; false means it was seen before.
    EXPECT_TRUE(store_->ConsumeNonce("u1", "n1", kNow + 10));
    EXPECT_FALSE(store_->ConsumeNonce("u1", "n1", kNow + 10));
    // Nonces belong to a user, so u2 may use the same text that u1 has already spent.
    EXPECT_TRUE(store_->ConsumeNonce("u2", "n1", kNow + 10));
    EXPECT_TRUE(store_->ConsumeNonce("u1", "n2", kNow + 100));
    // At kNow + 50 the records expiring at kNow + 10 go and the one expiring at kNow + 100 stays.
    store_->PurgeNonces(kNow + 50);
    EXPECT_TRUE(store_->ConsumeNonce("u1", "n1", kNow + 10));    // expired one forgotten
    EXPECT_FALSE(store_->ConsumeNonce("u1", "n2", kNow + 100));  // live one kept
}

TEST_P(StoreTest, ConcurrentNoncesAreEachRecordedOnce) {
    // Every thread records its own nonce and then races the others for a shared one.
    constexpr int kThreads = 16;
    // Counted apart, because the two kinds fail differently: a lost own nonce means a dropped
    // write, while a shared one accepted twice means that check and insert are not one step.
    std::atomic<int> ownFresh{0}, sharedFresh{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs. Everything else is captured by reference, which holds because all threads are
        // joined before these locals go away.
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < 20; ++round) {
                const std::string own = "own-" + std::to_string(i) + "-" + std::to_string(round);
                if (store_->ConsumeNonce("u1", own, kNow)) ownFresh.fetch_add(1);
                if (store_->ConsumeNonce("u1", "shared-" + std::to_string(round), kNow)) {
                    sharedFresh.fetch_add(1);
                }
            }
        });
    }
    // Released only once all threads exist; otherwise the early ones could finish before the late
    // ones start and there would be no race.
    go.store(true);
    for (auto& t : threads) t.join();
    // 16 threads with 20 rounds each make 320 own nonces, all accepted. Each of the 20 shared ones
    // is accepted from exactly one thread.
    EXPECT_EQ(ownFresh.load(), kThreads * 20);
    EXPECT_EQ(sharedFresh.load(), 20);
}

TEST_P(StoreTest, DailyRewardIsClaimedOncePerDay) {
    AddAccount("u1");
    AddAccount("u2");
    // Day number since the epoch, 19872 for kNow. The store is given both this number and the
    // exact time.
    const std::int64_t day = kNow / 86400;
    // The value returned is the number of claims the user made before this one, so a first claim
    // gives 0. An empty result means that the day was already claimed.
    EXPECT_EQ(store_->ClaimDaily("u1", day, kNow), 0);
    EXPECT_EQ(store_->ClaimDaily("u1", day, kNow + 5), std::nullopt);
    EXPECT_EQ(store_->ClaimDaily("u2", day, kNow), 0);
    EXPECT_EQ(store_->ClaimDaily("u1", day + 1, kNow + 86400), 1);
    // Day + 2 was skipped, yet the result goes on from 1 to 2: it counts claims, not consecutive
    // days.
    EXPECT_EQ(store_->ClaimDaily("u1", day + 3, kNow + 3 * 86400), 2);
}

TEST_P(StoreTest, ConcurrentDailyClaimsGrantExactlyOne) {
    AddAccount("u1");
    std::atomic<int> granted{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            // This tests whether the optional holds a value, not the value itself. The winning
            // claim returns 0 and must still count as granted.
            if (store_->ClaimDaily("u1", 20000, kNow)) granted.fetch_add(1);
        });
    }
    go.store(true);
    for (auto& t : threads) t.join();
    EXPECT_EQ(granted.load(), 1);
}

TEST_P(StoreTest, RedeemCodesHonourLimitsAndExpiry) {
    // After the name and kind come coin type, amount, character id, use limit, uses so far, expiry
    // and creation time. A zero limit means unlimited uses and a zero expiry means the code never
    // expires.
    RedeemCode coins{"COINS", RewardKind::kMoney, 2, 250, "", 0, 0, 0, kNow};
    RedeemCode hero{"HERO", RewardKind::kCharacter, 0, 0, "kaio", 1, 0, 0, kNow + 1};
    RedeemCode late{"LATE", RewardKind::kMoney, 1, 5, "", 0, 0, kNow + 100, kNow + 2};
    ASSERT_TRUE(store_->CreateCode(coins));
    ASSERT_TRUE(store_->CreateCode(hero));
    ASSERT_TRUE(store_->CreateCode(late));
    // A code that exists is refused, not overwritten.
    EXPECT_FALSE(store_->CreateCode(coins));

    struct Case {
        std::string code;
        std::int64_t at;
        RedeemResult expected;
    };
    // Run in order, since uses add up between rows. COINS has no limit and works twice, while HERO
    // has a limit of 1 and fails the second time. LATE expires at kNow + 100, so kNow + 99 is the
    // last second that works. Lookup is case-sensitive, so "coins" is unknown.
    const Case cases[] = {
        {"COINS", kNow, RedeemResult::kRedeemed},     {"COINS", kNow, RedeemResult::kRedeemed},
        {"HERO", kNow, RedeemResult::kRedeemed},      {"HERO", kNow, RedeemResult::kUsedUp},
        {"LATE", kNow + 99, RedeemResult::kRedeemed}, {"LATE", kNow + 100, RedeemResult::kExpired},
        {"NOPE", kNow, RedeemResult::kUnknown},       {"coins", kNow, RedeemResult::kUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store_->Redeem(c.code, c.at).result, c.expected) << c.code << " at " << c.at;
    }
    // A refused redemption still returns the code's details, and its use count stays at 1 because
    // refused tries are not counted.
    const RedeemOutcome hero2 = store_->Redeem("HERO", kNow);
    EXPECT_EQ(hero2.code.characterId, "kaio");
    EXPECT_EQ(hero2.code.uses, 1);

    // Listed in the order of creation, which here is also the order of the creation times.
    const auto listed = store_->ListCodes();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].code, "COINS");
    EXPECT_EQ(listed[0].uses, 2);
    EXPECT_EQ(listed[0].coinType, 2);
    EXPECT_EQ(listed[0].amount, 250);
    EXPECT_EQ(listed[2].expiresAt, kNow + 100);
}

TEST_P(StoreTest, ConcurrentRedemptionsStopAtTheLimit) {
    // Limit 5, no uses yet and no expiry. Twelve threads then compete, so seven must be refused.
    ASSERT_TRUE(store_->CreateCode({"FIVE", RewardKind::kMoney, 1, 1, "", 5, 0, 0, kNow}));
    std::atomic<int> granted{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            if (store_->Redeem("FIVE", kNow).result == RedeemResult::kRedeemed) granted.fetch_add(1);
        });
    }
    go.store(true);
    for (auto& t : threads) t.join();
    EXPECT_EQ(granted.load(), 5);
    // The stored count agrees with the grants: the seven refused threads did not push it past the
    // limit.
    EXPECT_EQ(store_->ListCodes()[0].uses, 5);
}

TEST_P(StoreTest, RankingsSumPerBoardAndPeriodAndOrderTies) {
    for (const char* id : {"ua", "ub", "uc", "ud"}) AddAccount(id);
    // ub, uc and ud all reach 30: ub first, then uc and ud in the same second (ordered by id).
    store_->AddScore("ua", {"global", "kaio"}, 10, kStarts, kNow);
    // Each call adds the points to every board named, for all three periods at once. A ranking is
    // therefore addressed by board, period and start of the period.
    store_->AddScore("ub", {"global", "ryn"}, 30, kStarts, kNow + 1);
    store_->AddScore("uc", {"global", "kaio"}, 30, kStarts, kNow + 2);
    store_->AddScore("ud", {"global", "kaio"}, 30, kStarts, kNow + 2);
    // Scores add up instead of keeping the best: 10 + 25 = 35 lifts ua from last place to first.
    store_->AddScore("ua", {"global", "kaio"}, 25, kStarts, kNow + 3);  // ua: 35 in total

    const auto top = store_->TopScores("global", "daily", kStarts[0], 10);
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"ua", 35}, {"ub", 30}, {"uc", 30}, {"ud", 30}};
    ASSERT_EQ(top.size(), expected.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].userId, expected[i].first) << i;
        EXPECT_EQ(top[i].score, expected[i].second) << i;
        EXPECT_EQ(top[i].name, "name-" + expected[i].first);
        // Positions count from 1 and must break ties just as the list does, or a player's rank
        // would disagree with the table: uc is 3 and ud is 4 although both have 30.
        EXPECT_EQ(store_->RankPosition("global", "daily", kStarts[0], top[i].userId),
                  static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(store_->TopScores("global", "daily", kStarts[0], 2).size(), 2u);

    // Only points credited to "kaio" count here, which leaves out ub, who scored on "ryn".
    const auto kaio = store_->TopScores("kaio", "month", kStarts[2], 10);
    ASSERT_EQ(kaio.size(), 3u);
    EXPECT_EQ(kaio[0].userId, "ua");
    EXPECT_EQ(store_->TopScores("ryn", "week", kStarts[1], 10).size(), 1u);
    // A new day begins with an empty board; nothing carries over.
    EXPECT_TRUE(store_->TopScores("global", "daily", kStarts[0] + 86400, 10).empty());
    // The start has to match exactly. kStarts[0] is a Wednesday, and weekly rows are stored under
    // the Monday.
    EXPECT_TRUE(store_->TopScores("global", "week", kStarts[0], 10).empty());
    // Zero stands for not ranked: ua has no points on this board.
    EXPECT_EQ(store_->RankPosition("ryn", "daily", kStarts[0], "ua"), 0);
}

TEST_P(StoreTest, ClansJoinAndLeave) {
    AddAccount("u1");
    // The arguments are name, colour and time; the result is the new clan's id, or empty if the
    // name is taken.
    const auto clan = store_->CreateClan("Storm", 3, kNow);
    ASSERT_TRUE(clan.has_value());
    EXPECT_FALSE(store_->CreateClan("Storm", 1, kNow).has_value());
    EXPECT_EQ(store_->LeaveClan("u1"), LeaveClanResult::kNotInClan);
    // Both the clan and the account have to exist. An unknown one on either side gives false and
    // changes nothing.
    EXPECT_FALSE(store_->SetClan("u1", *clan + 100));
    EXPECT_FALSE(store_->SetClan("nobody", *clan));
    ASSERT_TRUE(store_->SetClan("u1", *clan));
    const auto account = store_->FindAccount("u1");
    EXPECT_EQ(account->clanId, *clan);
    EXPECT_EQ(account->clanName, "Storm");
    EXPECT_EQ(account->clanColor, 3);
    EXPECT_EQ(store_->LeaveClan("u1"), LeaveClanResult::kLeft);
    EXPECT_EQ(store_->LeaveClan("u1"), LeaveClanResult::kNotInClan);
    EXPECT_EQ(store_->LeaveClan("nobody"), LeaveClanResult::kNoAccount);
    EXPECT_EQ(store_->FindAccount("u1")->clanName, "");
    // The clan outlives its last member, and the refused second "Storm" left no row.
    EXPECT_EQ(store_->ListClans().size(), 1u);
}

TEST_P(StoreTest, SettingsAndReopeningKeepData) {
    EXPECT_FALSE(store_->GetSetting("version").has_value());
    store_->SetSetting("version", "7");
    // Setting a key again replaces its value; the read after reopening expects "8".
    store_->SetSetting("version", "8");
    store_->SetSetting("redirect", "https://example.com/get");
    store_->ClearSetting("redirect");
    AddAccount("u1");
    // The old store is closed before the new one opens. Assigning directly would run OpenStore
    // while the first store still had the database open.
    store_.reset();
    store_ = OpenStore(db_->Url(), 4);  // migrations run again and change nothing
    EXPECT_EQ(store_->GetSetting("version"), "8");
    EXPECT_FALSE(store_->GetSetting("redirect").has_value());
    EXPECT_TRUE(store_->FindAccount("u1").has_value());
}

// The strings double as engine names for TestDatabase::Create and as suffixes of the test names,
// where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace arena::backend
