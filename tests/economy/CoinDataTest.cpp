// Balances: their storage keys, write-through persistence across restarts and install keys, the
// text amounts received from the web backend, overflow, and the price comparison.
#include <climits>

#include "EconomyTestSupport.hpp"
#include "economy/CoinData.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace economy_test;
using arena::CoinData;
using arena::CoinType;

// Varies only what the tests care about: the currency, the key prefix and the start value.
CoinData Coin(CoinType type, std::string prefix, int startValue = 0) {
    return CoinData("coin", type, {1, std::move(prefix), "icon", {}}, startValue);
}

// One currency with the complete storage key it must produce for the given install key.
struct KeyCase {
    CoinType type;
    const char* prefix;
    const char* installKey;
    const char* expected;
};

class CoinKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CoinKeyTest, BalanceIsStoredUnderPrefixInstallKeyAndCurrencyName) {
    QuietLog log;
    ScratchPrefs prefs;
    const KeyCase& c = GetParam();
    CoinData coin = Coin(c.type, c.prefix);
    // The install key is part of the storage key, so the balance has to be loaded before
    // StorageKey is asked for.
    coin.Load(c.installKey);
    EXPECT_EQ(coin.StorageKey(), c.expected);
    EXPECT_EQ(coin.Key(), c.installKey);
    coin.SetValue(321);
    // Reads the store directly and with no save in between, so it passes only if SetValue writes
    // through at once.
    EXPECT_EQ(engine::GuardedPrefs::GetInt(c.expected, -1), 321);
}

// The parts are joined without separators: "ya", "12345" and "Yellow" give "ya12345Yellow".
INSTANTIATE_TEST_SUITE_P(AllCurrencies, CoinKeyTest,
                         ::testing::Values(KeyCase{CoinType::Yellow, "ya", "12345", "ya12345Yellow"},
                                           KeyCase{CoinType::Red, "rb", "7", "rb7Red"},
                                           KeyCase{CoinType::Blue, "bl", "99999", "bl99999Blue"},
                                           KeyCase{CoinType::Green, "gr", "10001", "gr10001Green"}));

TEST(CoinDataTest, BalancesSurviveARestartAndANewInstallKeyStartsAtZero) {
    QuietLog log;
    ScratchPrefs prefs;
    {
        CoinData coin = Coin(CoinType::Yellow, "ya");
        coin.Load("111");
        // 0 + 40 - 15 leaves the 25 expected after the restart.
        coin.Increase(40);
        coin.Decrease(15);
    }
    prefs.Reopen();
    CoinData again = Coin(CoinType::Yellow, "ya");
    again.Load("111");
    EXPECT_EQ(again.Value(), 25);
    // Prefix and currency are the same as above, but the key becomes "ya222Yellow", so the 25
    // under "ya111Yellow" is out of its reach.
    CoinData otherInstall = Coin(CoinType::Yellow, "ya");
    otherInstall.Load("222");
    EXPECT_EQ(otherInstall.Value(), 0);
}

TEST(CoinDataTest, CurrenciesWithTheSameInstallKeyNeverShareAKey) {
    QuietLog log;
    ScratchPrefs prefs;
    CoinData gold = Coin(CoinType::Yellow, "ya");
    CoinData ruby = Coin(CoinType::Red, "rb");
    gold.Load("500");
    ruby.Load("500");
    EXPECT_NE(gold.StorageKey(), ruby.StorageKey());
    gold.SetValue(9);
    ruby.SetValue(4);
    // The same two objects are loaded again after the reopening, so the values compared come from
    // the store and not from memory.
    prefs.Reopen();
    gold.Load("500");
    ruby.Load("500");
    EXPECT_EQ(gold.Value(), 9);
    EXPECT_EQ(ruby.Value(), 4);
}

TEST(CoinDataTest, StartValueIsWrittenOnlyWhenNothingIsStored) {
    QuietLog log;
    ScratchPrefs prefs;
    CoinData coin = Coin(CoinType::Blue, "bl", 50);
    coin.Load("1");
    EXPECT_EQ(coin.Value(), 50);
    EXPECT_EQ(engine::GuardedPrefs::GetInt("bl1Blue", -1), 50);
    // Spending everything stores a 0. A stored 0 counts as present, so the second Load must not
    // apply the start value of 50 again.
    coin.Decrease(50);
    coin.Load("1");
    EXPECT_EQ(coin.Value(), 0) << "a spent start balance must not come back";
}

struct TextAmountCase {
    const char* text;
    bool accepted;
    int balanceAfter;  // from 100
};

class CoinTextAmountTest : public ::testing::TestWithParam<TextAmountCase> {};

TEST_P(CoinTextAmountTest, OnlyNonNegativeDecimalIntegersAreAdded) {
    QuietLog log;
    ScratchPrefs prefs;
    CoinData coin = Coin(CoinType::Green, "gr");
    coin.Load("3");
    // From 100, the text "2147483547" lands exactly on INT_MAX, the largest sum that needs no
    // clamping.
    coin.SetValue(100);
    const TextAmountCase& c = GetParam();
    EXPECT_EQ(coin.Increase(std::string_view(c.text)), c.accepted);
    EXPECT_EQ(coin.Value(), c.balanceAfter);
    // A refused text must leave both the balance in memory and the stored one at 100.
    EXPECT_EQ(engine::GuardedPrefs::GetInt("gr3Green", -1), c.balanceAfter);
    if (!c.accepted) {
        EXPECT_TRUE(log.Contains("not a decimal number"));
    }
}

// Leading zeros do not mean octal, so "007" adds 7. A plus sign is accepted, while a minus sign, a
// space, a fraction or trailing letters are not. "2147483648" is one more than an int holds and is
// refused outright, not clamped.
INSTANTIATE_TEST_SUITE_P(Texts, CoinTextAmountTest,
                         ::testing::Values(TextAmountCase{"15", true, 115}, TextAmountCase{"+3", true, 103},
                                           TextAmountCase{"0", true, 100}, TextAmountCase{"007", true, 107},
                                           TextAmountCase{"2147483547", true, INT_MAX},
                                           TextAmountCase{"", false, 100}, TextAmountCase{"abc", false, 100},
                                           TextAmountCase{"12x", false, 100},
                                           TextAmountCase{" 5", false, 100}, TextAmountCase{"-5", false, 100},
                                           TextAmountCase{"1.5", false, 100},
                                           TextAmountCase{"2147483648", false, 100},
                                           TextAmountCase{"99999999999999999999", false, 100}));

TEST(CoinDataTest, ChangesSaturateInsteadOfWrappingAround) {
    QuietLog log;
    ScratchPrefs prefs;
    CoinData coin = Coin(CoinType::Yellow, "ya");
    coin.Load("1");
    // INT_MAX - 1 + 10 would wrap to a negative balance; the result must stop at INT_MAX.
    coin.SetValue(INT_MAX - 1);
    coin.Increase(10);
    EXPECT_EQ(coin.Value(), INT_MAX);
    // The lower end is clamped the same way. It stops at INT_MIN and not at 0, so Decrease itself
    // does not keep a balance from going negative.
    coin.SetValue(INT_MIN + 1);
    coin.Decrease(10);
    EXPECT_EQ(coin.Value(), INT_MIN);
    coin.SetValue(5);
    // An int cannot hold -INT_MIN, so negating the amount and adding it would already overflow.
    // The true result, 5 + 2147483648, is above INT_MAX and is clamped to it.
    coin.Decrease(INT_MIN);  // subtracting the most negative amount must not overflow either
    EXPECT_EQ(coin.Value(), INT_MAX);
}

struct CompareCase {
    int balance;
    int price;
    bool covers;
};

class CoinCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CoinCompareTest, CoversWhenBalanceIsAtLeastThePrice) {
    QuietLog log;
    ScratchPrefs prefs;
    CoinData coin = Coin(CoinType::Red, "rb");
    coin.Load("1");
    coin.SetValue(GetParam().balance);
    bool isShort = GetParam().covers;  // the wrong answer, which Compare must overwrite
    EXPECT_EQ(coin.Compare(isShort, GetParam().price), GetParam().covers);
    // Compare answers twice with opposite meanings: the return value says the balance covers the
    // price, the out-parameter says it falls short.
    EXPECT_EQ(isShort, !GetParam().covers);
}

// Equal amounts count as covered, including 0 against 0. A balance of -3 does not cover even a
// price of 0.
INSTANTIATE_TEST_SUITE_P(Prices, CoinCompareTest,
                         ::testing::Values(CompareCase{10, 10, true}, CompareCase{9, 10, false},
                                           CompareCase{11, 10, true}, CompareCase{0, 0, true},
                                           CompareCase{-3, 0, false}));

}  // namespace
