// The coin purchase path: exact and short balances, the order of payment and callbacks, the store
// scene's balance display, and refused purchases.
#include "EconomyTestSupport.hpp"
#include "core/SceneRegistries.hpp"
#include "economy/GlobalPurchaseHandler.hpp"
#include "economy/LojaHUD.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace economy_test;
using arena::CoinType;
using arena::GlobalPurchaseData;

/// A store that records what the purchase path told it, and the balance it saw at that moment.
class RecordingStore : public arena::IGlobalPurchase {
public:
    // Keeps a reference, so the coin manager must outlive the store. The tests create the store as
    // a local variable while the fixture owns the manager.
    explicit RecordingStore(arena::CoinManager& coins) : coins_(coins) {}
    // The handler asks for a callback and then runs it. The balance is read inside the returned
    // function, so the event shows the balance when the callback ran: "success:40" for 50 coins
    // and a price of 10 means that payment came first.
    std::function<void()> onPurchaseSucess() override {
        return [this] { events.push_back("success:" + std::to_string(coins_.Get(CoinType::Red))); };
    }
    std::function<void()> onPurchaseFail() override {
        return [this] { events.push_back("fail:" + std::to_string(coins_.Get(CoinType::Red))); };
    }
    std::vector<std::string> events;

private:
    arena::CoinManager& coins_;
};

GlobalPurchaseData Price(CoinType type, int price) {
    GlobalPurchaseData data;
    data.Type = type;
    data.Price = price;
    return data;
}

// Adds a purchase handler that is given its coin manager directly, so these tests need no registry
// to find the balances.
class PurchaseTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        handler_ = engine_.CreateObject("store")->AddComponent<arena::GlobalPurchaseHandler>();
        handler_->coinManager = coins_;
    }
    arena::GlobalPurchaseHandler* handler_ = nullptr;
};

// One row gives the Red balance before the purchase, the price, the expected result, the single
// expected event and the balance afterwards.
struct PurchaseCase {
    int balance;
    int price;
    bool paid;
    const char* event;
    int balanceAfter;
};

class PurchaseOutcomeTest : public PurchaseTest, public ::testing::WithParamInterface<PurchaseCase> {};

// The outcome is checked from four sides: the return value, the callback, the balance in memory
// and the stored preference.
TEST_P(PurchaseOutcomeTest, PaysOnlyWhatTheBalanceCovers) {
    const PurchaseCase& c = GetParam();
    coins_->GetData(CoinType::Red)->SetValue(c.balance);
    RecordingStore store(*coins_);
    EXPECT_EQ(handler_->Purchase(Price(CoinType::Red, c.price), &store), c.paid);
    EXPECT_EQ(handler_->_IPurchase, &store);
    // Comparing the whole list also catches a callback that runs twice, or a success and a failure
    // both being reported.
    EXPECT_EQ(store.events, std::vector<std::string>{c.event});
    EXPECT_EQ(coins_->Get(CoinType::Red), c.balanceAfter);
    // The key joins the prefix "rb", the id "4242" passed to Load and "Red". A missing key would
    // give -1, which matches none of the expected balances, so a balance that was not stored fails
    // the test.
    EXPECT_EQ(engine::GuardedPrefs::GetInt("rb4242Red", -1), c.balanceAfter);
}

// The rows sit around the limit: 10 coins pay a price of 10 and leave 0, while 9 coins do not and
// stay at 9. A price of 0 counts as paid even with an empty balance.
INSTANTIATE_TEST_SUITE_P(Balances, PurchaseOutcomeTest,
                         ::testing::Values(PurchaseCase{10, 10, true, "success:0", 0},
                                           PurchaseCase{9, 10, false, "fail:9", 9},
                                           PurchaseCase{50, 10, true, "success:40", 40},
                                           PurchaseCase{0, 0, true, "success:0", 0},
                                           PurchaseCase{0, 1, false, "fail:0", 0}));

// Both balances start at 100, so taking the 30 from the wrong currency would show up in both
// checks.
TEST_F(PurchaseTest, OtherCurrenciesAreNotTouched) {
    coins_->GetData(CoinType::Red)->SetValue(100);
    coins_->GetData(CoinType::Yellow)->SetValue(100);
    RecordingStore store(*coins_);
    handler_->Purchase(Price(CoinType::Yellow, 30), &store);
    EXPECT_EQ(coins_->Get(CoinType::Yellow), 70);
    EXPECT_EQ(coins_->Get(CoinType::Red), 100);
}

// The "?" texts mark views that have not been written. Starting from 25 Red, a price of 30 fails
// and leaves the mark, a price of 5 shows "20", and the Yellow view keeps its mark throughout.
TEST_F(PurchaseTest, RefreshesTheStoreDisplayOfThatCurrencyAfterASuccess) {
    engine::GameObject* scene = engine_.CreateObject("Loja");
    auto* registry = scene->AddComponent<arena::LojaComponents>();
    auto* hud = scene->AddComponent<arena::LojaHUD>();
    hud->coinManager = coins_;
    hud->followChanges = false;  // only the purchase path refreshes it here
    hud->coinUIData = {{CoinType::Red, "?", {}}, {CoinType::Yellow, "?", {}}};
    // The handler is not handed the display; this registry entry is what leads the purchase path
    // to it.
    registry->lojaHUD = hud;
    coins_->GetData(CoinType::Red)->SetValue(25);
    RecordingStore store(*coins_);

    handler_->Purchase(Price(CoinType::Red, 30), &store);
    EXPECT_EQ(hud->coinUIData[0].text, "?") << "a failed purchase changes no balance to show";
    handler_->Purchase(Price(CoinType::Red, 5), &store);
    EXPECT_EQ(hud->coinUIData[0].text, "20");
    EXPECT_EQ(hud->coinUIData[1].text, "?");

    engine_.DestroyImmediate(scene);  // outside the store scene there is nothing to refresh
    EXPECT_TRUE(handler_->Purchase(Price(CoinType::Red, 5), &store));
    EXPECT_EQ(coins_->Get(CoinType::Red), 15);
}

// Covers a negative price, a null store and an unknown currency. Each returns false before either
// callback runs, unlike a short balance, which does report a failure to the store.
TEST_F(PurchaseTest, MalformedPurchasesAreRefusedWithoutCallbacks) {
    coins_->GetData(CoinType::Red)->SetValue(10);
    RecordingStore store(*coins_);
    EXPECT_FALSE(handler_->Purchase(Price(CoinType::Red, -5), &store));
    EXPECT_TRUE(log_.Contains("negative price"));
    EXPECT_FALSE(handler_->Purchase(Price(CoinType::Red, 1), nullptr));
    // The cast makes a currency value that has no balance in the manager, which must be refused
    // and logged, not dereferenced.
    EXPECT_FALSE(handler_->Purchase(Price(static_cast<CoinType>(9), 1), &store));
    EXPECT_TRUE(log_.Contains("no balance for currency 9"));
    EXPECT_TRUE(store.events.empty());
    EXPECT_EQ(coins_->Get(CoinType::Red), 10);
}

TEST_F(PurchaseTest, UsesTheRegistryBalancesWhenNoneAreSet) {
    handler_->coinManager = nullptr;  // and no registry exists in this test
    RecordingStore store(*coins_);
    // With a coin manager a price of 0 would be paid, so the refusal can only come from the
    // missing balances and not from a short one.
    EXPECT_FALSE(handler_->Purchase(Price(CoinType::Red, 0), &store));
    EXPECT_TRUE(store.events.empty());
}

}  // namespace
