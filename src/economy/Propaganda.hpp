#pragma once
// Advertising for the whole game: the top banner, interstitials at a few pauses and rewarded videos
// paid for with in-game rewards, over the engine's advertising service.
#include <cstdint>
#include <functional>
#include <string>

#include "economy/RewardedVideo.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The registry's advertising component (`StaticComponents.propaganda`). Before its first frame it
/// initialises the engine's advertising service with the game configuration's application key for
/// every format, listens to it, and becomes the rewarded-video service of this engine. Only one
/// finish event and one interstitial callback are remembered at a time; each runs at most once.
class Propaganda : public engine::Component,
                   public IRewardedVideo,
                   public IInterstitial,
                   public engine::AdListener {
public:
    /// Not used.
    static constexpr int COUNT_TO_SHOW_ADS = 1;
    /// Not used.
    std::int32_t current = 0;
    /// Picture shown in place of a currency icon on things paid with a video (authored).
    std::string advertisingIcon;
    /// Not used (the key comes from the game configuration).
    std::string appKey;
    /// Runs when the rewarded video being shown was watched to its end.
    std::function<void()> finishEvent;
    /// Runs when the interstitial being shown ends (closed or failed).
    std::function<void()> interstitialCallback;

    /// The registry's advertising component of the calling engine, or null.
    static Propaganda* Registered();

    const std::string& AdvertisingIcon() const { return advertisingIcon; }
    /// Shows or hides the top banner.
    void IsShowBanner(bool show);
    /// A rewarded video is ready to show.
    bool IsRewardLoaded() const override;
    /// Remembers `finishEvent` and shows a rewarded video; a video closed early or failing grants nothing.
    void ShowRewarded(std::function<void()> finishEvent) override;
    /// Remembers `callback` and shows an interstitial when one is ready; otherwise runs it at once.
    /// Always true.
    bool ShowInterstitial(Action callback) override;

    void Start() override;
    void OnDestroy() override;

    // ---- service notifications ----
    void OnRewardedVideoFinished() override;
    void OnInterstitialClosed() override;
    void OnInterstitialLoadFailed(const std::string& reason) override;
    void OnInterstitialShowFailed(const std::string& reason) override;

private:
    engine::AdNetwork* Service() const;
    void RunInterstitialCallback();
};

}  // namespace arena

namespace arena {

/// Hides the top banner on a screen that must not show it (before its first frame).
class HideBanner : public engine::Component {
public:
    void Start() override {
        if (Propaganda* ads = Propaganda::Registered()) ads->IsShowBanner(false);
    }
};

}  // namespace arena
