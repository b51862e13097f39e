// The roulette: the draw follows the authored weights, a spin lands on the drawn slot after its
// laps and grants the prize at once, and nothing can interrupt a spin.
#include <gtest/gtest.h>

#include <map>

#include "EconomyTestSupport.hpp"
#include "economy/RewardedVideo.hpp"
#include "platform/core/Engine.hpp"
#include "rewards/RouletteMotor.hpp"

namespace {
using namespace arena;
using economy_test::AddFourCurrencies;

/// Rewarded videos that are always ready and are watched to the end when the test says so.
class Videos : public IRewardedVideo {
public:
    bool IsRewardLoaded() const override { return ready; }
    // Keeps the callback instead of calling it, which lets a test stand between the start of a
    // video and its end. Dropping the stored callback plays a video that was closed early.
    void ShowRewarded(std::function<void()> finish) override {
        ++shown;
        pending = std::move(finish);
    }
    void WatchToTheEnd() {
        // The callback is taken out and the field cleared before the call, so a callback that
        // starts another video can store a new one without losing it, and a second call here does
        // nothing.
        auto f = std::move(pending);
        pending = nullptr;
        if (f) f();
    }
    bool ready = true;
    int shown = 0;
    std::function<void()> pending;
};

// The value doubles as the prize's identity in these tests, and the name follows from it: 3 gives
// "3 gold".
std::shared_ptr<BaseReward> Gold(int value) {
    auto r = std::make_shared<DiamondReward>();
    r->name = std::to_string(value) + " gold";
    r->description = r->name;
    r->coinType = CoinType::Yellow;
    r->value = value;
    return r;
}

// The prize at position i pays i + 1, so {5, 1, 1} gives 1 gold with weight 5, then 2 gold and 3
// gold with weight 1 each. A test can thus get back from an amount to the authored position.
RouletteObject Wheel(const std::vector<int>& weights) {
    RouletteObject w;
    w.name = "test";
    for (size_t i = 0; i < weights.size(); ++i) w.prizeData.emplace_back(Gold(static_cast<int>(i) + 1), weights[i]);
    return w;
}

class RouletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service is registered globally but points to a fixture member, so TearDown has to
        // clear it before that member is destroyed.
        RewardedVideo::SetService(&videos);
        auto* holder = e.CreateObject("Roulette");
        coins = holder->AddComponent<CoinManager>();
        AddFourCurrencies(*coins);
        coins->Load("4242");
        motor = holder->AddComponent<RouletteMotor>();
        for (size_t i = 0; i < kRouletteSlots; ++i) motor->ui.slot.push_back(holder->AddComponent<RouletteSlot>());
        // A short step time keeps a whole spin well within the frame limit of RunSpin.
        motor->delay = 0.05f;
        motor->coinManager = coins;
        menu = holder->AddComponent<RoulleteMenu>();
        menu->motor = motor;
    }
    void TearDown() override { RewardedVideo::SetService(nullptr); }

    /// The slots highlighted from now until the spin ends, in order.
    std::vector<int> RunSpin() {
        // Ticks at 60 frames a second and notes the highlighted slot just when it changes, since
        // one slot stays lit for several frames; a negative lastSlot, meaning none, is skipped.
        // The limit of 20000 frames ends the loop if the wheel never stops, and the caller then
        // sees Spinning still true.
        std::vector<int> path;
        for (int frame = 0; frame < 20000 && motor->Spinning(); ++frame) {
            e.Tick(1.0 / 60.0);
            if (motor->ui.lastSlot >= 0 && (path.empty() || path.back() != motor->ui.lastSlot))
                path.push_back(motor->ui.lastSlot);
        }
        return path;
    }

    test_support::QuietLog log;
    test_support::ScratchPrefs prefs;
    Videos videos;
    // Declared after the log, the prefs and the videos, so it is destroyed before them and its
    // components can still reach them while they go.
    engine::Engine e;
    CoinManager* coins = nullptr;
    RouletteMotor* motor = nullptr;
    RoulleteMenu* menu = nullptr;
};

// The seed is fixed, so a run gives the same draws each time. Draws are counted by prize value and
// not by slot, which keeps the check free of where Configure placed a prize. The tolerance is
// absolute: in {1, 1, 2} the last prize has 2 / 4 = 0.5, so a share from 0.48 to 0.52 passes.
TEST_F(RouletteTest, TenThousandSeededDrawsFollowTheWeightsWithinTwoPercent) {
    const std::vector<std::vector<int>> wheels = {{1, 1, 2}, {30, 20, 10, 14, 12, 8, 5, 1}, {25, 20, 16, 14, 10, 8, 5, 2}};
    for (const auto& weights : wheels) {
        const RouletteObject wheel = Wheel(weights);
        motor->SeedDraws(20270102);
        ASSERT_TRUE(motor->Configure(wheel));
        int total = 0;
        for (int w : weights) total += w;
        std::map<int, int> drawn;  // prize value (its authored position + 1) -> draws
        constexpr int kDraws = 10000;
        for (int i = 0; i < kDraws; ++i) {
            const int slot = motor->DrawPrize();
            // A refused draw gives -1, which must not reach the index below.
            ASSERT_GE(slot, 0);
            ++drawn[static_cast<const DiamondReward&>(*motor->prizeData[static_cast<size_t>(slot)].prize).value];
        }
        for (size_t p = 0; p < weights.size(); ++p) {
            // A prize that was never drawn has no entry yet; the lookup then adds one with 0.
            const double share = static_cast<double>(drawn[static_cast<int>(p) + 1]) / kDraws;
            EXPECT_NEAR(share, static_cast<double>(weights[p]) / total, 0.02) << "prize " << p;
        }
    }
}

// One bad weight spoils the whole wheel: {1, 0, 2} is refused although two of its prizes could be
// drawn. After a refusal the motor must stay harmless, with no draw and no spin.
TEST_F(RouletteTest, AWheelWithoutPositiveWeightsOrWithMorePrizesThanSlotsIsRefused) {
    for (const auto& weights : {std::vector<int>{1, 0, 2}, std::vector<int>{3, -1}, std::vector<int>(9, 1),
                                std::vector<int>{}}) {
        EXPECT_FALSE(motor->Configure(Wheel(weights)));
        EXPECT_EQ(motor->DrawPrize(), -1);
        motor->StartRoulette();
        EXPECT_FALSE(motor->Spinning());
    }
}

TEST_F(RouletteTest, ASpinIsPaidByAVideoGrantsAtOnceAndStopsOnTheDrawnSlot) {
    menu->data = {nullptr};
    const RouletteObject wheel = Wheel({5, 1, 1, 1, 1, 1, 1, 1});
    menu->data = {&wheel};
    menu->OnChoice(0);
    ASSERT_TRUE(menu->rouletteChoosed);

    // No video ready: no spin.
    videos.ready = false;
    menu->Spin();
    EXPECT_EQ(motor->ui.feedbackText.Text(), "Video not avaiable!");
    EXPECT_EQ(videos.shown, 0);
    // A video closed early never finishes: no spin either.
    videos.ready = true;
    menu->Spin();
    EXPECT_EQ(videos.shown, 1);
    // Forgetting the callback is the early close: the video was shown, but its end is never
    // reported.
    videos.pending = nullptr;
    e.Tick(1.0 / 60.0);
    EXPECT_FALSE(motor->Spinning());

    for (int spin = 0; spin < 3; ++spin) {
        SCOPED_TRACE(spin);
        // The first spin starts from slot 0, and a later one from where the wheel last stopped, so
        // three rounds cover both cases.
        const int startSlot = motor->initialized ? motor->lastIndex : 0;
        const int gold = coins->Get(CoinType::Yellow);
        menu->Spin();
        // The spin begins inside this callback, not in the call to Spin, which just shows the
        // video.
        videos.WatchToTheEnd();
        ASSERT_TRUE(motor->Spinning());
        ASSERT_TRUE(motor->reward);
        const int prize = static_cast<const DiamondReward&>(*motor->reward).value;
        EXPECT_EQ(coins->Get(CoinType::Yellow), gold + prize) << "granted when the spin starts";
        // Drawn before the wheel moves, so it can be noted now and compared with where the wheel
        // stops.
        const int target = motor->nextIndex;

        // Neither closing nor another roulette nor another spin interrupts it.
        menu->Close();
        menu->OnChoice(0);
        menu->Spin();
        EXPECT_EQ(motor->roulletPrize.size(), 12u);
        // Videos are still ready, so a Spin that was not refused would have raised the count. One
        // abandoned video and one for each round so far make 2 + spin.
        EXPECT_EQ(videos.shown, 2 + spin);

        const std::vector<int> path = RunSpin();
        EXPECT_FALSE(motor->Spinning());
        // Laps from the start slot that end on the last slot, then slot 0 up to the target.
        const int laps = motor->initialWhirls * static_cast<int>(kRouletteSlots) - startSlot;
        // For example, 3 whirls of 8 slots from slot 2 give 3 * 8 - 2 = 22 steps that end on slot
        // 7. A target of 5 adds slots 0 to 5, which is 6 more, so 28 in all.
        ASSERT_EQ(path.size(), static_cast<size_t>(laps + target + 1));
        EXPECT_EQ(path.front(), startSlot);
        EXPECT_EQ(path[static_cast<size_t>(laps - 1)], static_cast<int>(kRouletteSlots) - 1);
        EXPECT_EQ(path.back(), target);
        // Compares the shared pointers, so it has to be the very reward that was granted and not
        // one with an equal amount.
        EXPECT_EQ(motor->prizeData[static_cast<size_t>(target)].prize, motor->reward);
        EXPECT_EQ(motor->ui.slot[static_cast<size_t>(target)]->backgroundAlpha, 1.0f);
        EXPECT_EQ(motor->ui.feedbackText.Text(), "Prize: " + motor->reward->Description());
        EXPECT_EQ(motor->lastIndex, target);
    }
}

}  // namespace
