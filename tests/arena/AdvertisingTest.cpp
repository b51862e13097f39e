// The advertising component over the simulated network: banner, interstitials and rewarded videos
// with their notifications, and the network's own behaviour.
#include <filesystem>

#include "../remote/MatchFixture.hpp"
#include "economy/RewardedVideo.hpp"

namespace arena::test {
namespace {

// Adds waiting helpers to MatchWorld. Time passes only by running frames, 60 to the second, so the
// waits in the tests are exact frame counts.
class AdvertisingTest : public MatchWorld {
protected:
    // Waits at most 120 frames for both kinds of advert. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void Loaded() {
        ASSERT_TRUE(FramesUntil([&] { return ads->IsInterstitialReady() && ads->IsRewardedVideoAvailable(); }, 120));
        Frame();
    }
    /// Runs frames for `seconds`.
    void Wait(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST_F(AdvertisingTest, ThePropagandaInitialisesTheServiceWithTheGamesKey) {
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_EQ(ads->AppKey(), "test-app-key");
    EXPECT_EQ(ads->Formats(), static_cast<unsigned>(engine::kAdAllFormats));
    // Pointers are compared as the interface type, since a base part may sit at another address
    // than the whole object.
    EXPECT_EQ(ads->Listener(), static_cast<engine::AdListener*>(propaganda));
    EXPECT_EQ(RewardedVideo::Service(), static_cast<IRewardedVideo*>(propaganda));
    ads->Init("other", engine::kAdBanner);
    EXPECT_EQ(ads->AppKey(), "test-app-key") << "initialised once";
}

TEST_F(AdvertisingTest, AnInterstitialRunsItsCallbackOnceWhenItCloses) {
    Loaded();
    int ended = 0;
    EXPECT_TRUE(propaganda->ShowInterstitial([&] { ++ended; }));
    EXPECT_EQ(ads->Panel(), engine::AdPanel::Interstitial);
    // 1.9 seconds are 114 frames and the 0.2 below are 12 more, so the panel has to close between
    // frame 114 and frame 126.
    Wait(1.9f);
    EXPECT_EQ(ended, 0);
    Wait(0.2f);
    EXPECT_EQ(ads->Panel(), engine::AdPanel::None);
    EXPECT_EQ(ended, 1);
    // A late or repeated notification does not run a finished flow again.
    propaganda->OnInterstitialClosed();
    // The closed and the failed notification are both repeated; the count stays at 1 only if the
    // callback was dropped after its first run.
    propaganda->OnInterstitialLoadFailed("late");
    EXPECT_EQ(ended, 1);
}

TEST_F(AdvertisingTest, WithoutAReadyInterstitialTheCallbackRunsAtOnce) {
    int ended = 0;
    // Loaded is left out on purpose, and this line makes sure that the case being tested really
    // holds.
    ASSERT_FALSE(ads->IsInterstitialReady());
    propaganda->ShowInterstitial([&] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ads->Panel(), engine::AdPanel::None);
}

TEST_F(AdvertisingTest, AnInterstitialThatFailsStillLetsTheFlowContinue) {
    Loaded();
    // Set after loading, so an interstitial is ready and the failure comes from showing it.
    ads->settings.failInterstitials = true;
    int ended = 0;
    propaganda->ShowInterstitial([&] { ++ended; });
    EXPECT_EQ(ended, 0) << "the failure arrives as a notification";
    Frame();
    EXPECT_EQ(ended, 1);
}

TEST_F(AdvertisingTest, APanelOutlivesTheStopOfEveryTimedTask) {
    Loaded();
    int ended = 0;
    propaganda->ShowInterstitial([&] { ++ended; });
    Wait(1.0f);
    // Stops the tasks after 60 frames, with the panel still open. The 72 frames that follow go
    // past the two-second mark, so the panel must close without help from a scheduled task.
    e.scheduler().StopAll();  // as when a match is left
    Wait(1.2f);
    EXPECT_EQ(ads->Panel(), engine::AdPanel::None);
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(FramesUntil([&] { return ads->IsInterstitialReady(); }, 60)) << "the next one loads too";
}

TEST_F(AdvertisingTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Loaded();
    int rewards = 0;
    EXPECT_TRUE(RewardedVideo::IsRewardLoaded());
    propaganda->ShowRewarded([&] { ++rewards; });
    EXPECT_EQ(ads->Panel(), engine::AdPanel::RewardedVideo);
    EXPECT_FALSE(propaganda->IsRewardLoaded());
    Wait(1.0f);
    ads->ClosePanel();  // closed early
    // Half a second more, so that a reward wrongly paid after the early close would show up.
    Wait(0.5f);
    EXPECT_EQ(rewards, 0);

    // Each showing uses up the loaded video, so the next one has to be awaited first.
    ASSERT_TRUE(FramesUntil([&] { return propaganda->IsRewardLoaded(); }, 60));
    propaganda->ShowRewarded([&] { ++rewards; });
    Wait(3.1f);
    EXPECT_EQ(rewards, 1);
    ASSERT_TRUE(FramesUntil([&] { return propaganda->IsRewardLoaded(); }, 60));
    // Adding 10 tells the callbacks apart: 1 + 10 is 11, while a second run of the earlier
    // callback would give 2.
    propaganda->ShowRewarded([&] { rewards += 10; });
    Wait(3.1f);
    EXPECT_EQ(rewards, 11) << "two videos in a row pay twice, each its own event";
}

TEST_F(AdvertisingTest, FailingVideosGrantNothing) {
    Loaded();
    ads->settings.failRewardedVideos = true;
    int rewards = 0;
    // Showing still reports true, so the failure can be seen only in the missing reward and the
    // closed panel.
    EXPECT_TRUE(RewardedVideo::ShowRewarded([&] { ++rewards; }));
    // Longer than the 3.1 seconds within which a working video pays in the test above.
    Wait(4.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(ads->Panel(), engine::AdPanel::None);
}

TEST_F(AdvertisingTest, TheBannerIsHiddenWhenTheLocalFighterSpawns) {
    propaganda->IsShowBanner(true);
    EXPECT_TRUE(ads->IsBannerShown());
    // Asking for the local fighter is the only step between the two banner checks, so the change
    // must come from it.
    ASSERT_NE(LocalFighter(), nullptr);
    EXPECT_FALSE(ads->IsBannerShown());
}

TEST_F(AdvertisingTest, AServiceWithoutAKeyShowsNothingAndFlowsGoOn) {
    engine::GameObject* other = e.CreateObject("Other engine's ads");
    auto* bare = other->AddComponent<engine::SimulatedAdNetwork>();
    bare->Init("", engine::kAdAllFormats);
    EXPECT_FALSE(bare->IsInitialized());
    bare->ShowBanner();
    EXPECT_FALSE(bare->IsBannerShown());
    int ended = 0;
    // No frame runs before the check, so the callback has to be called inside ShowInterstitial.
    propaganda->ShowInterstitial([&] { ++ended; });  // the engine's network is now the bare one
    EXPECT_EQ(ended, 1);
}

TEST_F(AdvertisingTest, SettingsAreReadFromTheShippedFile) {
    const engine::AdNetworkSettings s =
        engine::LoadAdNetworkSettings(std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "ads.json");
    EXPECT_GT(s.rewardedSeconds, 0.0f);
    // Guards against shipping a file with the simulated failures switched on.
    EXPECT_TRUE(s.interstitialFill);
    EXPECT_FALSE(s.failRewardedVideos);
}

}  // namespace
}  // namespace arena::test
