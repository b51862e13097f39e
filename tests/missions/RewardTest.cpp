// The reward kinds: what each grants and where it is stored, the order of grant and callback, forms
// that are never taken away, the character store's refresh, and rewards that cannot be granted.
#include "MissionTestSupport.hpp"
#include "economy/StoreHooks.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {
using namespace mission_test;
using arena::CoinType;
using engine::GuardedPrefs;

using RewardTest = EconomyFixture;

// Parses single rewards from JSON, grants them and reads the outcome from the preferences, the
// coin manager and the log. A parsed reward receives a callback and the services it may need, here
// the fixture's coin manager. RewardGrantTest runs each GrantCase in a fixed order: prepare the
// preferences, grant, and evaluate the row's check inside the callback. The remaining tests cover
// the store refresh, a failed grant and the reward seen as a list entry.
std::shared_ptr<arena::BaseReward> Reward(const std::string& json) {
    const engine::Json doc = engine::Json::parse(json);
    return arena::ParseReward(engine::JsonReader(doc, "rewards.json"));
}

struct GrantCase {
    const char* name;
    const char* reward;
    // Empty when the row needs no earlier state. The test checks for that, since calling an empty
    // std::function throws.
    std::function<void()> before;
    // Runs inside the reward's callback, so it sees the state at that moment and not after Reward
    // has returned.
    std::function<bool(const arena::CoinManager&)> granted;
};

class RewardGrantTest : public RewardTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(RewardGrantTest, GrantsBeforeTheCallbackRuns) {
    const GrantCase& c = GetParam();
    if (c.before) c.before();
    const auto reward = Reward(c.reward);
    // Starts as false, so a callback that never runs fails the test as well.
    bool grantedWhenCalledBack = false;
    reward->Reward([&] { grantedWhenCalledBack = c.granted(*coins_); }, arena::RewardServices{coins_});
    EXPECT_TRUE(grantedWhenCalledBack);
    EXPECT_FALSE(log_.Contains("could not be granted"));
}

// FormBelowTheOwnedOne owns form 2, is granted form 1 and must still hold 2. Items add up instead:
// 4 becomes 5, and a missing count becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RewardGrantTest,
    ::testing::Values(
        GrantCase{
            "Character",
            R"({"kind":"CharacterReward","name":"n","id":"08"})",
            {},
            [](const arena::CoinManager&) { return GuardedPrefs::GetBool("PersonagemLiberado08", false); }},
        GrantCase{"Form",
                  R"({"kind":"TransformationReward","name":"n","id":"02","transformation":2})",
                  {},
                  [](const arena::CoinManager&) { return GuardedPrefs::GetInt("Transformacao02", 0) == 2; }},
        GrantCase{"FormBelowTheOwnedOne",
                  R"({"kind":"TransformationReward","name":"n","id":"02","transformation":1})",
                  [] { GuardedPrefs::SetInt("Transformacao02", 2); },
                  [](const arena::CoinManager&) { return GuardedPrefs::GetInt("Transformacao02", 0) == 2; }},
        GrantCase{"Coins", R"({"kind":"DiamondReward","name":"n","coinType":2,"value":7})",
                  [] { GuardedPrefs::SetInt("rb4242Red", 3); },
                  [](const arena::CoinManager& coins) {
                      // The 3 written to the preferences beforehand is not added in: the manager's
                      // balance and the stored number must both end at 7, not 10.
                      return coins.Get(CoinType::Red) == 7 && GuardedPrefs::GetInt("rb4242Red", 0) == 7;
                  }},
        GrantCase{"Item", R"({"kind":"BeanReward","name":"n","itemId":3})",
                  [] { GuardedPrefs::SetInt("ItemPurchased3", 4); },
                  [](const arena::CoinManager&) { return GuardedPrefs::GetInt("ItemPurchased3", 0) == 5; }},
        GrantCase{"ItemFromNothing",
                  R"({"kind":"BeanReward","name":"n","itemId":0})",
                  {},
                  [](const arena::CoinManager&) { return GuardedPrefs::GetInt("ItemPurchased0", 0) == 1; }}),
    [](const ::testing::TestParamInfo<GrantCase>& info) { return info.param.name; });

TEST_F(RewardTest, AFormRewardRefreshesTheCharacterStoreWhileItsScreenExists) {
    engine::GameObject* store = engine_.CreateObject("character store");
    int refreshes = 0;
    arena::CharacterStoreHook::SetOnFinishMission(store, [&] {
        EXPECT_EQ(GuardedPrefs::GetInt("Transformacao05", 0), 3)
            << "the store re-reads a form already stored";
        ++refreshes;
    });
    const auto reward = Reward(R"({"kind":"TransformationReward","name":"n","id":"05","transformation":3})");
    // No callback is passed here; the grant and the store refresh must work without one.
    reward->Reward({}, {coins_});
    EXPECT_EQ(refreshes, 1);
    engine_.DestroyImmediate(store);
    // The hook is still registered, but its object is gone, so the count must stay at 1.
    reward->Reward({}, {coins_});
    EXPECT_EQ(refreshes, 1);
    // The hook holds a reference to the local counter, so it is removed before the test ends.
    arena::CharacterStoreHook::Clear(store);
}

TEST_F(RewardTest, ACoinRewardInACurrencyWithoutABalanceIsLoggedAndStillCallsBack) {
    // A separate manager with no currencies set up, so the grant has no balance to add to.
    arena::CoinManager noCurrencies;
    bool calledBack = false;
    Reward(R"({"kind":"DiamondReward","name":"lost","coinType":4,"value":9})")
        ->Reward([&] { calledBack = true; }, {&noCurrencies});
    // The callback runs after a failed grant too, so whoever waits for it can go on.
    EXPECT_TRUE(calledBack);
    EXPECT_TRUE(log_.Contains("Coin not found"));
    EXPECT_TRUE(log_.Contains("reward \"lost\" could not be granted"));
}

TEST_F(RewardTest, RewardsAreListEntriesWithTheirIconAndText) {
    const auto reward = Reward(
        R"({"kind":"BeanReward","name":"pod","icon":"icon:item/healing-pod","description":"a pod","itemId":0})");
    // Read through the ISlot interface, as a list would that does not know the kind of reward.
    const arena::ISlot& slot = *reward;
    EXPECT_EQ(slot.Icon(), "icon:item/healing-pod");
    EXPECT_EQ(slot.Description(), "a pod");
    EXPECT_EQ(reward->name, "pod");
}

}  // namespace
