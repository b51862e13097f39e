// The balance service: loading every currency, lookups, adding and spending, and change notification.
#include "EconomyTestSupport.hpp"
#include "economy/EconomyLoader.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace economy_test;
using arena::CoinManager;
using arena::CoinType;

using CoinManagerTest = EconomyFixture;

TEST_F(CoinManagerTest, LoadReadsEveryBalanceWithTheInstallKey) {
    // Written before Load under the keys for install key 77. Red gets no entry, so it must come
    // out as 0.
    engine::GuardedPrefs::SetInt("ya77Yellow", 5);
    engine::GuardedPrefs::SetInt("gr77Green", 8);
    coins_->Load("77");
    EXPECT_EQ(coins_->Get(CoinType::Yellow), 5);
    EXPECT_EQ(coins_->Get(CoinType::Red), 0);
    EXPECT_EQ(coins_->Get(CoinType::Green), 8);
    for (const arena::CoinData& coin : coins_->Data()) EXPECT_EQ(coin.Key(), "77");
}

TEST_F(CoinManagerTest, GetDataGivesTheFirstEntryOfTheTypeOrNone) {
    // Without currencies, GetData gives null while Get gives 0, so only GetData can tell a missing
    // currency from an empty balance.
    CoinManager empty;
    EXPECT_EQ(empty.GetData(CoinType::Yellow), nullptr);
    EXPECT_EQ(empty.Get(CoinType::Yellow), 0);
    // A second entry of the same type is kept but stays hidden from the lookup, which returns the
    // one added first.
    coins_->AddCurrency(arena::CoinData("Second gold", CoinType::Yellow, {9, "zz", "x", {}}));
    ASSERT_NE(coins_->GetData(CoinType::Yellow), nullptr);
    EXPECT_EQ(coins_->GetData(CoinType::Yellow)->Name(), "Gold");
}

TEST_F(CoinManagerTest, AddAndSpendKeepTheBalanceAndStorageTogether) {
    EXPECT_TRUE(coins_->Add(CoinType::Blue, 30));
    // A negative amount is refused, so Add cannot be used to take money away.
    EXPECT_FALSE(coins_->Add(CoinType::Blue, -1));
    // Spending is all or nothing: 31 from 30 fails and leaves the 30 untouched, while spending
    // exactly 30 succeeds.
    EXPECT_FALSE(coins_->Spend(CoinType::Blue, 31));
    EXPECT_EQ(coins_->Get(CoinType::Blue), 30);
    EXPECT_TRUE(coins_->Spend(CoinType::Blue, 30));
    EXPECT_EQ(coins_->Get(CoinType::Blue), 0);
    // The default of -1 separates a stored 0 from a key that was never written.
    EXPECT_EQ(engine::GuardedPrefs::GetInt("bl4242Blue", -1), 0);

    CoinManager noCurrencies;
    EXPECT_FALSE(noCurrencies.Add(CoinType::Red, 1));
    // Even an amount of 0 fails when the currency does not exist.
    EXPECT_FALSE(noCurrencies.Spend(CoinType::Red, 0));
}

TEST_F(CoinManagerTest, ListenersHearEveryChangeUntilTheirOwnerIsGone) {
    engine::GameObject* listenerObject = engine_.CreateObject("listener");
    std::vector<std::pair<CoinType, int>> heard, heardForever;
    // This subscription ends with its owner object. The one with a null owner below lasts until it
    // is removed by the number Subscribe returned.
    coins_->Subscribe(listenerObject, [&](CoinType t, int v) { heard.emplace_back(t, v); });
    const int forever =
        coins_->Subscribe(nullptr, [&](CoinType t, int v) { heardForever.emplace_back(t, v); });

    coins_->Add(CoinType::Red, 3);
    // Changes the balance on the currency itself, bypassing the manager, and the listeners must
    // still hear it.
    coins_->GetData(CoinType::Green)->SetValue(12);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(CoinType::Red, 3));
    EXPECT_EQ(heard[1], std::make_pair(CoinType::Green, 12));

    engine_.DestroyImmediate(listenerObject);
    coins_->Add(CoinType::Red, 1);
    EXPECT_EQ(heard.size(), 2u);
    // The three changes are Red, Green and Red again; the owned listener missed the last one
    // because its object was already destroyed.
    EXPECT_EQ(heardForever.size(), 3u);

    coins_->Unsubscribe(forever);
    coins_->Add(CoinType::Red, 1);
    EXPECT_EQ(heardForever.size(), 3u);
}

TEST_F(CoinManagerTest, ConfigureTakesTheAuthoredCurrencies) {
    arena::EconomyData economy;
    // Red is listed before Yellow to show that the manager keeps the authored order and does not
    // sort by type.
    economy.currencies.push_back({CoinType::Red, "Ember", {2, "em", "coin_ember", {}}, 0});
    economy.currencies.push_back({CoinType::Yellow, "Sun", {1, "sn", "coin_sun", {}}, 20});
    CoinManager coins;
    coins.Configure(economy);
    coins.Load("5");
    ASSERT_EQ(coins.Data().size(), 2u);
    EXPECT_EQ(coins.Data()[0].Name(), "Ember");
    EXPECT_EQ(coins.GetData(CoinType::Yellow)->StorageKey(), "sn5Yellow");
    // Nothing is stored under "sn5Yellow", so the authored start value of 20 applies.
    EXPECT_EQ(coins.Get(CoinType::Yellow), 20);
}

}  // namespace
